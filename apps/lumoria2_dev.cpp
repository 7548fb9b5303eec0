// lumoria2-dev: the developer program that lumoria2 runs for the commands
// linked with the plug-in's objects (developer_commands.h), with the same
// arguments as lumoria2 itself. It exports the plug-in's entry points, so
// the stand-in host finds them by name in it.
#include <cstdio>
#include <string>
#include <vector>

#include "developer_commands.h"
#include "tool_files.h"

namespace {

int runCommand(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!isDeveloperCommand(args)) {
        std::fprintf(stderr, "lumoria2: %s is run by lumoria2 for these commands:\n%s%s%s%s",
                     kDeveloperProgram, pathCommandUsage(), projectCommandUsage(), showCommandUsage(),
                     storyboardCommandUsage());
        return 2;
    }
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "path") return runPathCommand(rest);
    if (command == "project") return runProjectCommand(rest);
    if (command == "settings") return runSettingsCommand(rest);
    if (command == "storyboard") return runStoryboardCommand(rest);
    return runShowCommand(args);
}

}  // namespace

int main(int argc, char** argv) {
    guardOutputs();
    return runGuarded("lumoria2", [&] { return runCommand(argc, argv); }, stderr);
}
