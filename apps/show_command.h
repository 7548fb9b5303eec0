// `lumoria2 collage`, `lumoria2 render SHOW.json` and `lumoria2 preview`:
// one element of a show file, made into a host project and rendered as the
// host renders it. They run the plug-in's own render of an element and its
// previews, which the plug-in does not export, so they run in the developer
// program (developer_commands.h), linked with the plug-in's objects; there
// the plug-in is made known to the stand-in host by its operator description
// and its exports are found by name in the program, as a host finds them in
// the library it loaded.
#pragma once

#include <string>
#include <vector>

#include "tool_files.h"

inline const char* showCommandUsage() {
    return "  collage SHOW.json --element N [--field F] [--output WxH[:ASPECT]] -o OUT.png\n"
           "                  field F (default 0) of the collage element elements[N] of the\n"
           "                  show, from the export lumoria2GetFinalCollage, as a PNG of\n"
           "                  the output frame\n"
           "  render SHOW.json --element N [--output WxH[:ASPECT]] -o OUT.mp4 [--frames DIR]\n"
           "                  elements[N] rendered by the plug-in's render of an element\n"
           "                  (the host calling back the exports for every field) into an\n"
           "                  H.264 MP4; --frames also writes its frames as PNG files\n"
           "  preview SHOW.json --element N [--output WxH[:ASPECT]] -o OUT.mp4\n"
           "                  elements[N] played in the host's preview (collage, camera\n"
           "                  path or element mode), the preview sent to a video file\n";
}

// True when the arguments of a `render` command name a show file (.json in
// any case) rather than a photo.
inline bool namesShowFile(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (hasExtension(a, ".json")) return true;
    return false;
}

// Runs the command named by args[0] with the arguments after it. Exit
// status: 0 done, 1 the render or the file failed, 2 bad options or a bad
// show file (with the key).
int runShowCommand(const std::vector<std::string>& args);
