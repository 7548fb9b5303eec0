// `lumoria2 picture` and `lumoria2 render`: one photo as an element, through
// the plug-in's exports as a host renders it, written as PNG.
#pragma once

#include <string>
#include <vector>

struct PluginLibrary;
struct StandinOutputFormat;

// Reads the host's output format WxH[:ASPECT]: a frame of two fields (16 to
// 8192 pixels, an even height) and the pixel aspect in thousandths (100 to
// 10000, 1067 when left out). False for anything else.
bool readOutputFormat(const std::string& text, StandinOutputFormat& format);

// Runs the command on a loaded plug-in with the arguments after its name.
// 0 on success; 2 with a one-line error on stderr for bad options or an
// unreadable photo; 1 when the plug-in gives no picture or the file cannot be written.
int runPictureCommand(PluginLibrary& plugin, const std::vector<std::string>& args, bool render);

// The usage lines of both commands.
const char* pictureCommandUsage();
