// The lumoria2 tool: loads the plug-in through its exported entry points, as
// a host does, and runs it on the stand-in host.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <vector>

#include "path_command.h"
#include "picture_command.h"
#include "project_command.h"
#include "plugin_loader.h"
#include "show_command.h"
#include "standin/standin.h"

namespace {

void printUsage(FILE* out) {
    std::fputs(
        "usage: lumoria2 <command> [arguments]\n"
        "\n"
        "commands:\n"
        "  info [PLUGIN]   load the plug-in (default: the one built beside this tool),\n"
        "                  print its operator description and version numbers\n"
        "  toolkit-demo [--script FILE] [--window] [--size WxH]\n"
        "                  a window with a gadget of every kind of the stand-in's GUI\n"
        "                  toolkit, echoing every message; driven by an event script,\n"
        "                  or in a desktop window (--window needs a display)\n"
        "  --help          show this text\n",
        out);
    std::fputs(pictureCommandUsage(), out);
    std::fputs(pathCommandUsage(), out);
    std::fputs(projectCommandUsage(), out);
    std::fputs(showCommandUsage(), out);
}

const char* tagName(uintptr_t tag) {
    switch (tag) {
        case 0x4F504500: return "kind and flags";
        case 0x4F504501: return "host value 01";
        case 0x4F504510: return "version ident";
        case 0x4F504503: return "action entry";
        case 0x4F50450D: return "host value 0D";
        case 0x4F50450E: return "host value 0E";
        case 0x4F504504: return "host block";
        case 0x4F50450A: return "host value 0A";
        default: return "unknown tag";
    }
}

int runInfo(const std::string& path) {
    std::string error;
    PluginLibrary plugin;
    if (!loadPlugin(path, plugin, error)) {
        std::fprintf(stderr, "lumoria2: %s\n", error.c_str());
        return 1;
    }
    std::printf("plug-in: %s\n", path.c_str());
    std::printf("operator description:\n");
    for (const OperatorTag* t = plugin.info; t->tag != 0; ++t) {
        std::printf("  0x%08lX  %-15s ", static_cast<unsigned long>(t->tag), tagName(t->tag));
        if (t->tag == 0x4F504510)
            std::printf("\"%s\"\n", reinterpret_cast<const char*>(t->value));
        else if (t->tag == 0x4F504503)
            std::printf("%s\n", t->value == reinterpret_cast<uintptr_t>(plugin.action) ? "OperatorAction" : "(other)");
        else if (t->tag == 0x4F504504) {
            const auto* block = reinterpret_cast<const int16_t*>(t->value);
            for (int i = 0; i < 6; ++i) std::printf("%d%s", block[i], i < 5 ? " " : "\n");
        } else
            std::printf("0x%lX\n", static_cast<unsigned long>(t->value));
    }
    std::printf("version: %d.%d (revision %d, interface %d)\n", plugin.version(0), plugin.version(1),
                plugin.version(-1), plugin.version(2));
    unloadPlugin(plugin);
    return 0;
}

int runToolkitDemo(int argc, char** argv) {
    bool window = false;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--window") {
            window = true;
        } else if (option == "--script" && i + 1 < argc) {
            if (!standinLoadScript(argv[++i])) {
                std::fprintf(stderr, "lumoria2: cannot read the script %s\n", argv[i]);
                return 1;
            }
        } else if (option == "--size" && i + 1 < argc) {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 320 || h < 200) {
                std::fprintf(stderr, "lumoria2: --size takes WIDTHxHEIGHT, at least 320x200\n");
                return 2;
            }
            standinSetScreenSize(w, h);
        } else {
            std::fprintf(stderr, "lumoria2: unknown option '%s'\n", option.c_str());
            return 2;
        }
    }
    if (window && !standinOpenWindow(0, 0)) {
        std::fprintf(stderr, "lumoria2: no window can be opened here (no display, or no SDL2 in this build)\n");
        return 2;
    }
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string command = argv[1];
    if (command == "info") return runInfo(argc > 2 ? argv[2] : defaultPluginPath());
    if (command == "toolkit-demo") return runToolkitDemo(argc, argv);
    // A show file's element is rendered by lumoria2-show; a photo here.
    if (command == "collage" || command == "preview" || (command == "render" && namesShowFile(argc, argv)))
        return execToolProgram("lumoria2-show", argc, argv, 1);
    if (command == "picture" || command == "render") {
        PluginLibrary plugin;
        std::string error;
        if (!loadPlugin(defaultPluginPath(), plugin, error)) {
            std::fprintf(stderr, "lumoria2: %s\n", error.c_str());
            return 1;
        }
        const int result = runPictureCommand(plugin, std::vector<std::string>(argv + 2, argv + argc), command == "render");
        // The host lets go of its records and the frames of rendered clips.
        standinReset();
        unloadPlugin(plugin);
        return result;
    }
    if (command == "path") return execPathCommand(argc, argv);
    if (command == "project") return runProjectCommand(std::vector<std::string>(argv + 2, argv + argc));
    if (command == "settings") return runSettingsCommand(std::vector<std::string>(argv + 2, argv + argc));
    std::fprintf(stderr, "lumoria2: unknown command '%s'\n\n", command.c_str());
    printUsage(stderr);
    return 2;
}
