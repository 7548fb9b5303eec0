// `lumoria2 show SHOW.json -o SHOW.mp4`: the whole show made the way a host
// makes it: the show file made into a host project, the plug-in loaded with
// dlopen and its editor run with ACTION_GUI, driven by a script that presses
// Finish (or the user's script, or live in a window); the storyboard the
// editor's finish built is then written as one video.
#pragma once

#include <string>
#include <vector>

inline const char* finishedShowCommandUsage() {
    return "  show PROJECT_DIR|SHOW.json -o OUT.mp4 [--contact-sheet SHEET.png] [--script FILE]\n"
           "       [--window] [--screen WxH] [--output WxH[:ASPECT]] [--project DIR] [--screenshots DIR]\n"
           "                  the editor opened as by edit and its Finish pressed (by the\n"
           "                  script, or by the user with --window): every element in the\n"
           "                  show rendered, the storyboard built with its transitions and\n"
           "                  jingle, and the storyboard written as one interlaced\n"
           "                  H.264/AAC MP4; --contact-sheet also writes one frame of every\n"
           "                  scene and transition. Exit status 0 written, 1 the editor, the\n"
           "                  build or the video failed, 2 bad options\n";
}

// Runs the command from the arguments after `show`, with the plug-in at `pluginPath`.
int runFinishedShowCommand(const std::vector<std::string>& args, const std::string& pluginPath);
