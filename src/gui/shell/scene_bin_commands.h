// The commands that hand elements to the host project: the bin chooser on the
// selected element (its clip into the scene bin, or its picture exported) and
// the batch chooser on the whole show.
#pragma once

#include <cstdint>

#include "host_types.h"

struct Element;
struct GuiMessage;
struct Image;

void binCommand(const GuiMessage& message);
void batchCommand(const GuiMessage& message);

// Renders every included element that is not rendered yet, in show order; the
// first failure ends the pass. 0, or -1 when the pass stopped.
int32_t renderIncluded(int32_t operatorContext);
// Adds a copy of the element's clip to the host project's scene bin after
// `after`, named after the clip and unique there. The copy, or 0 when the
// element has no clip or the host refused it (logged).
AVRecord addToSceneBin(const Element* element, AVRecord after);
// The picture the element exports: its adjusted still, or a collage at its own
// size. A new picture the caller frees, or null.
Image* exportPicture(const Element* element);
