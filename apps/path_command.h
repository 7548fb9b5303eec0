// `lumoria2 path`: developer commands on camera path archives. They need the
// plug-in's archive reader and spline path, which the plug-in does not export,
// so they live in their own executable, lumoria2-path, linked with the
// plug-in's objects; the lumoria2 tool stays a host that only loads the
// plug-in through its exports and hands `path` over to that executable.
#pragma once

#include <unistd.h>

#include <climits>
#include <cstdio>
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

// Runs the program `name` from the tool's own folder with the arguments
// from argv[first] on. Returns only when it cannot be started: 2 after a
// one-line error.
inline int execToolProgram(const char* name, int argc, char** argv, int first) {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        std::fprintf(stderr, "lumoria2: cannot find the tool's own folder\n");
        return 2;
    }
    exe[n] = 0;
    std::string program(exe);
    program = program.substr(0, program.rfind('/') + 1) + name;
    std::vector<char*> args;
    args.push_back(program.data());
    for (int i = first; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    std::fflush(stdout);
    execv(program.c_str(), args.data());
    std::fprintf(stderr, "lumoria2: cannot run %s\n", program.c_str());
    return 2;
}

// Runs lumoria2-path with the arguments after "path" (argv[0] is the tool, argv[1] "path").
inline int execPathCommand(int argc, char** argv) { return execToolProgram("lumoria2-path", argc, argv, 2); }
