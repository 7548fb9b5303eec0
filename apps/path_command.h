// `lumoria2 path`: developer commands on camera path archives. They need the
// plug-in's archive reader and spline path, which the plug-in does not
// export, so they run in the developer program (developer_commands.h).
#pragma once

#include <string>
#include <vector>

// The usage lines of the command.
inline const char* pathCommandUsage() {
    return "  path samples ARCHIVE.lmc --picture WxH [--fps N]\n"
           "                  read a camera path archive for a W x H picture as the plug-in\n"
           "                  does and print every field: index x y width (17 digits)\n"
           "  path plot ARCHIVE.lmc --picture WxH [--fps N] [--over PHOTO] -o PLOT.png\n"
           "                  draw the route, its keys and the window of every 25th field\n"
           "                  over the photo (or a grey canvas), with x, y and the window\n"
           "                  width against time under it (red, green, blue; grey lines\n"
           "                  where holds and travels begin)\n";
}

// Runs the command with the arguments after "path". Exit status: 0 done, 1
// the route fails validation or cannot be sampled, 2 bad options or an
// archive or photo that cannot be read.
int runPathCommand(const std::vector<std::string>& args);
