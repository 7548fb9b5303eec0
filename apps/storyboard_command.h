// `lumoria2 storyboard SHOW.json -o SHOW.mp4`: the whole show made the way
// the editor's finish makes it, without the editor: every element of the
// show file rendered by the plug-in's render of an element, the storyboard
// built by the plug-in's builder with the show's transitions and jingle, and
// the host's storyboard written as one video.
#pragma once

#include <string>
#include <vector>

inline const char* storyboardCommandUsage() {
    return "  storyboard SHOW.json [--output WxH[:ASPECT]] -o OUT.mp4\n"
           "                  every element in the show rendered, put into the host's\n"
           "                  storyboard by the plug-in's storyboard builder (transitions,\n"
           "                  jingle) and the storyboard written as one interlaced H.264/AAC MP4\n";
}

// Exit status: 0 written, 1 a render or the video failed, 2 bad options or a bad show file.
int runStoryboardCommand(const std::vector<std::string>& args);
