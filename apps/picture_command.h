// `lumoria2 picture` and `lumoria2 render`: one photo as an element, through
// the plug-in's exports as a host renders it, written as PNG.
#pragma once

#include <string>
#include <vector>

struct PluginLibrary;

// Runs the command on a loaded plug-in with the arguments after its name.
// 0 on success; 2 with a one-line error on stderr for bad options or an
// unreadable photo; 1 when the plug-in gives no picture or the file cannot be written.
int runPictureCommand(PluginLibrary& plugin, const std::vector<std::string>& args, bool render);

// The usage lines of both commands.
const char* pictureCommandUsage();
