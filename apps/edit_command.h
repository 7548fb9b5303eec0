// `lumoria2 edit`: the operator's editor opened on a host project, as the host
// opens it: the plug-in loaded with dlopen, its action entry called with
// ACTION_GUI on the stand-in host, headless with an event script or live in a
// desktop window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "command_line.h"

struct PluginLibrary;

inline const char* editCommandUsage() {
    return "  edit PROJECT_DIR|SHOW.json [--script FILE] [--window] [--screen WxH]\n"
           "       [--output WxH[:ASPECT]] [--screenshots DIR] [--project DIR]\n"
           "                  open the editor on a host project (its pictures and videos\n"
           "                  are the scenes; the element list and settings are kept in\n"
           "                  it) or on a show file, first made into a project in DIR\n"
           "                  (default: a new temporary folder, kept and named); driven\n"
           "                  by an event script (its screenshot lines write into the\n"
           "                  --screenshots folder) or in a desktop window. Exit status\n"
           "                  0 when the editor returned 0, 1 when it failed (the codes\n"
           "                  it logged printed), 2 for bad options\n";
}

// Runs the command from the arguments after `edit`, with the plug-in at `pluginPath`.
int runEditCommand(const std::vector<std::string>& args, const std::string& pluginPath);

// A command that runs the editor as `edit` does: its name and usage, options
// of its own read beside edit's, `check` run after the options were read (an
// exit status, 0 to go on), the script run when neither --script nor
// --window is given, and `afterEditor` called when the editor returned 0,
// while the host still holds what the editor made; its exit status is the
// command's.
struct EditorRun {
    std::string name;
    const char* usage;
    std::vector<CommandOption> options;
    std::function<int()> check;
    std::string defaultScript;
    std::function<int()> afterEditor;
};
int runEditorCommand(const std::vector<std::string>& args, const std::string& pluginPath, const EditorRun& run);
