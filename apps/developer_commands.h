// The developer program, lumoria2-dev: every command that links the
// plug-in's objects, because it runs functions the plug-in does not export
// (its archive reader and spline path, its element creation and settings
// file, its render of an element and its previews). The lumoria2 tool stays
// a host that only loads the plug-in with dlopen; it runs the program found
// beside itself with its own arguments for these commands.
#pragma once

#include <string>
#include <vector>

#include "path_command.h"
#include "project_command.h"
#include "show_command.h"
#include "storyboard_command.h"

inline constexpr char kDeveloperProgram[] = "lumoria2-dev";

// True when `lumoria2 ARGS` is a command of the developer program: path,
// project, settings, collage, preview, storyboard, and render of a show file.
inline bool isDeveloperCommand(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    const std::string& c = args[0];
    if (c == "render") return namesShowFile({args.begin() + 1, args.end()});
    return c == "path" || c == "project" || c == "settings" || c == "collage" || c == "preview" ||
           c == "storyboard";
}
