// The pictures the editor shows of an element: the main preview with its
// column of status icons, and the preview boxes of the levels and picture
// view dialogs.
#pragma once

#include <cstdint>

#include "gui/element_list/list_view.h"

struct Element;

// Shows the element (null: clears) in listView's preview and icon column.
void showInPreview(Element* element);
// Levels preview: the element's picture with the given levels instead of its
// own, in `box`; records no size, draws no excluded mark.
void showInLevelsPreview(Element* element, ScreenRect box, int32_t brightness, int32_t contrast,
                         int32_t saturation, int32_t gamma);
// Picture-view preview: the element's picture in `box`, its size recorded.
void showInPictureView(Element* element, ScreenRect box);
