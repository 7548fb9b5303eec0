// Which of the main window's element gadgets the selected element allows,
// and the help texts that tell the camera path, render and play buttons
// apart.
#pragma once

#include <cstdint>

struct Element;

struct EnableRules {
    bool cut, include, exclude, duplicate, archive, bin;
    bool turns, mirror, crop, levels, pictureView, pictureEditor;  // turns: both quarter turns
    bool videoToggle, videoPressed;
    bool collageEditor, cameraPath, play, render, duration;
    int32_t cameraPathHelp, renderHelp, playHelp;  // string numbers; 0 keeps the help text
};

// The rules for an element, or for none.
EnableRules enableRulesFor(const Element* element);
