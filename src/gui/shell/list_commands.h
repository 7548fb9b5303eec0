// The commands on the element list: adding scenes, a new collage,
// duplicating, cutting, pasting and moving by drag and drop.
#pragma once

#include <cstdint>

struct GuiMessage;

void addScenesCommand(const GuiMessage& message);
void newCollageCommand(const GuiMessage& message);
void duplicateCommand(const GuiMessage& message);
void cutCommand(const GuiMessage& message);
void pasteCommand(const GuiMessage& message);
void leaveCommand(const GuiMessage& message);
void gridCommand(const GuiMessage& message);
// A drop from the grid: onto the grid it moves item +16 to the gap +24.
void moveCommand(int32_t from, int32_t to);

// The video-options box: 0 with the answers, or -1 when cancelled.
int32_t videoOptionsBox(int32_t* videosAllowed, int32_t* movingVideo);
