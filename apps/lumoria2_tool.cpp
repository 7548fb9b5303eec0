// The lumoria2 tool: loads the plug-in through its exported entry points, as
// a host does, and runs it on the stand-in host. The commands that link the
// plug-in's objects run in the developer program beside it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line.h"
#include "developer_commands.h"
#include "edit_command.h"
#include "finished_show_command.h"
#include "picture_command.h"
#include "operator.h"
#include "plugin_loader.h"
#include "standin/standin.h"
#include "tool_files.h"

namespace {

constexpr char kInfoUsage[] =
    "  info [PLUGIN]   load the plug-in (default: the one built beside this tool),\n"
    "                  print its operator description and version numbers\n";
constexpr char kToolkitDemoUsage[] =
    "  toolkit-demo [--script FILE] [--window] [--size WxH]\n"
    "                  a window with a gadget of every kind of the stand-in's GUI\n"
    "                  toolkit, echoing every message; driven by an event script,\n"
    "                  or in a desktop window (--window needs a display)\n";

// Writes to the stream given, since the same text is the answer to a help request on stdout and
// part of an error on stderr. The usages after the first three go through fputs, which prints them
// as they are, with no format to keep in step.
void printUsage(FILE* out) {
    std::fprintf(out,
                 "usage: lumoria2 <command> [arguments]\n"
                 "\n"
                 "commands (each also answers COMMAND --help):\n"
                 "%s%s%s"
                 "  --help          show this text\n",
                 kInfoUsage, kToolkitDemoUsage, editCommandUsage());
    std::fputs(pictureCommandUsage(), out);
    std::fputs(pathCommandUsage(), out);
    std::fputs(projectCommandUsage(), out);
    std::fputs(showCommandUsage(), out);
    std::fputs(storyboardCommandUsage(), out);
    std::fputs(finishedShowCommandUsage(), out);
}

// The names are padded to 15 characters in runInfo's listing, so a longer one would push its value
// out of the column.
const char* tagName(uintptr_t tag) {
    switch (tag) {
        case OPTAG_KIND: return "kind and flags";
        case OPTAG_HOST_01: return "host value 01";
        case OPTAG_IDENT: return "version ident";
        case OPTAG_ACTION_ENTRY: return "action entry";
        case OPTAG_HOST_0D: return "host value 0D";
        case OPTAG_HOST_0E: return "host value 0E";
        case OPTAG_HOST_BLOCK: return "host block";
        case OPTAG_HOST_0A: return "host value 0A";
        default: return "unknown tag";
    }
}

// Loads the plug-in at the path and walks its tag list, reading each value by its tag: as text, as
// a function address, as a pointer to numbers, or as a plain number. Returns 1 when the plug-in
// cannot be loaded, else 0.
int runInfo(const std::string& path) {
    std::string error;
    PluginLibrary plugin;
    if (!loadPlugin(path, plugin, error)) {
        std::fprintf(stderr, "lumoria2: %s\n", error.c_str());
        return 1;
    }
    std::printf("plug-in: %s\n", path.c_str());
    std::printf("operator description:\n");
    // The list has no count; OPTAG_END alone stops the walk and is not printed itself.
    for (const OperatorTag* t = plugin.info; t->tag != OPTAG_END; ++t) {
        std::printf("  0x%08lX  %-15s ", static_cast<unsigned long>(t->tag), tagName(t->tag));
        if (t->tag == OPTAG_IDENT)
            std::printf("\"%s\"\n", reinterpret_cast<const char*>(t->value));
        else if (t->tag == OPTAG_ACTION_ENTRY)
            std::printf("%s\n", t->value == reinterpret_cast<uintptr_t>(plugin.action) ? "OperatorAction" : "(other)");
        else if (t->tag == OPTAG_HOST_BLOCK) {
            // The value is the address of 16-bit integers, of which six are read; they go on one
            // line, with a blank after the first five and the line end after the last.
            const auto* block = reinterpret_cast<const int16_t*>(t->value);
            for (int i = 0; i < 6; ++i) std::printf("%d%s", block[i], i < 5 ? " " : "\n");
        } else
            std::printf("0x%lX\n", static_cast<unsigned long>(t->value));
    }
    std::printf("version: %d.%d (revision %d, interface %d)\n", plugin.version(0), plugin.version(1),
                plugin.version(-1), plugin.version(2));
    // The tag list and the texts it points to are the plug-in's, so it is unloaded only after the
    // last of them is printed.
    unloadPlugin(plugin);
    return 0;
}

// The usage of one command, for COMMAND --help; null for no command of the tool.
std::string commandUsage(const std::string& command) {
    // An empty result tells runCommand that the command is not one it can answer --help for, so a
    // new command needs an entry here too.
    if (command == "info") return kInfoUsage;
    if (command == "toolkit-demo") return kToolkitDemoUsage;
    if (command == "edit") return editCommandUsage();
    if (command == "picture") return pictureCommandUsage();
    // render takes either a picture or a show file, handled by different programs, so its help
    // joins both usages.
    if (command == "render") return std::string(pictureCommandUsage()) + showCommandUsage();
    if (command == "path") return pathCommandUsage();
    if (command == "project" || command == "settings") return projectCommandUsage();
    if (command == "collage" || command == "preview") return showCommandUsage();
    if (command == "storyboard") return storyboardCommandUsage();
    if (command == "show") return finishedShowCommandUsage();
    return {};
}

// Reads all options first and applies them to the host afterwards, then runs the demo and reports
// its counts. Status 2 is for refused options, a script that is not a regular file or a window
// that cannot open; 1 is for a script that cannot be read, a demo that does not fit the screen or
// script errors.
int runToolkitDemo(const std::vector<std::string>& args) {
    bool window = false;
    int width = 0, height = 0;
    std::string script;
    const CommandOption options[] = {
        {"--window", false, [&](const std::string&) { return window = true; }},
        textOption("--script", script),
        {"--size", true,
         [&](const std::string& size) {
             char rest = 0;
             // The trailing %c catches leftover text: "640x480" converts 2 items and passes,
             // "640x480p" converts 3 and "640" only 1, and both are refused. Width and height stay
             // 0 when --size is not given, which later means that the screen keeps its size.
             return std::sscanf(size.c_str(), "%dx%d%c", &width, &height, &rest) == 2 && width >= 320 &&
                    width <= 7680 && height >= 200 && height <= 4320;
         },
         "--size takes WIDTHxHEIGHT, from 320x200 to 7680x4320"},
    };
    CommandLineError refused;
    if (!readCommandLine(args, options, [](const std::string&) { return false; }, "toolkit-demo takes no operands",
                         refused)) {
        std::fprintf(stderr, "lumoria2: %s\n", refused.message.c_str());
        return 2;
    }
    // In this order whatever the order of the options: a new screen size starts the input anew.
    if (width) standinSetScreenSize(width, height);
    // With an error code the file test reports a path it cannot examine as false instead of
    // throwing.
    std::error_code ec;
    if (!script.empty() && !std::filesystem::is_regular_file(script, ec)) {
        std::fprintf(stderr, "lumoria2: --script %s: not a regular file\n", script.c_str());
        return 2;
    }
    if (!script.empty() && !standinLoadScript(script)) {
        std::fprintf(stderr, "lumoria2: cannot read the script %s\n", script.c_str());
        return 1;
    }
    if (window && !standinOpenWindow(0, 0)) {
        std::fprintf(stderr, "lumoria2: no window can be opened here (no display, or no SDL2 in this build)\n");
        return 2;
    }
    // A negative count means the demo could not open its window on this screen; the window is
    // closed before either outcome is reported.
    const int received = standinRunToolkitDemo(stdout);
    standinCloseWindow();
    if (received < 0) {
        std::fprintf(stderr, "lumoria2: the demo window does not fit the screen\n");
        return 1;
    }
    std::printf("%d messages, %d close requests after the script ended, %d script errors\n", received,
                standinEmptyScriptCloses(), standinScriptErrors());
    return standinScriptErrors() == 0 ? 0 : 1;
}

// Runs the developer program beside this tool with the same arguments.
// Returns only when it cannot be started: 2 after a one-line error.
int execDeveloperProgram(char** argv) {
    // The folder is joined to the program name with nothing between, so it must end in a slash.
    const std::string folder = executableFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "lumoria2: cannot find the tool's own folder\n");
        return 2;
    }
    std::string program = folder + kDeveloperProgram;
    // Only the program name changes; the other arguments and the null that ends argv pass through.
    // The string is not const because argv holds plain char pointers, and it must live until execv
    // has been called.
    argv[0] = program.data();
    // A successful execv replaces the process without flushing stdio, so buffered output would be
    // lost.
    std::fflush(stdout);
    execv(program.c_str(), argv);
    std::fprintf(stderr, "lumoria2: cannot run %s\n", program.c_str());
    return 2;
}

// Picks the command by its first argument and returns the exit status. The order of the tests
// matters: help is answered before anything is loaded or started, and the developer commands are
// taken out before picture and render.
int runCommand(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        // With no arguments the usage is an error, on stderr with status 2; when asked for it goes
        // to stdout with status 0.
        printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const std::string& command = args[0];
    const std::string usage = commandUsage(command);
    // Help is found anywhere after the command, even where an option would expect its value, and
    // wins over all other arguments.
    for (const std::string& a : rest)
        if (!usage.empty() && (a == "--help" || a == "-h")) {
            std::printf("usage:\n%s", usage.c_str());
            return 0;
        }
    // Only the first argument is used, as the path of the plug-in.
    if (command == "info") return runInfo(!rest.empty() ? rest[0] : defaultPluginPath());
    if (command == "toolkit-demo") return runToolkitDemo(rest);
    if (command == "edit") return runEditCommand(rest, defaultPluginPath());
    if (command == "show") return runFinishedShowCommand(rest, defaultPluginPath());
    // This must come before the render test below: a render of a show file leaves here for the
    // developer program, and other renders fall through to runPictureCommand. It returns only if
    // that program could not be started.
    if (isDeveloperCommand(args)) return execDeveloperProgram(argv);
    if (command == "picture" || command == "render") {
        PluginLibrary plugin;
        std::string error;
        if (!loadPlugin(defaultPluginPath(), plugin, error)) {
            std::fprintf(stderr, "lumoria2: %s\n", error.c_str());
            return 1;
        }
        // The last argument tells the shared function which of the two commands was typed. The
        // result is kept so that the host can be reset and the plug-in unloaded before returning.
        const int result = runPictureCommand(plugin, rest, command == "render");
        // The host lets go of its records and the frames of rendered clips.
        standinReset();
        unloadPlugin(plugin);
        return result;
    }
    std::fprintf(stderr, "lumoria2: unknown command '%s'\n\n", command.c_str());
    printUsage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    guardOutputs();
    return runGuarded("lumoria2", [&] { return runCommand(argc, argv); }, stderr);
}
