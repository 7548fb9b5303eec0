// The collage editor: a full-screen window over the preview of one collage
// element's collage, a panel of pages and a main bar, and positioning modes
// that move, resize and turn items and place the background on the preview.
#pragma once

#include <cstdint>

struct Element;

// Runs the editor on the collage element until the user leaves. 1 when the
// collage was changed, else 0 (also when the editor cannot start).
// operatorContext goes unchanged to the host's element renderer. The caller
// applies collageEditorOpenOn first.
int32_t collageEditor(Element* element, int32_t operatorContext);
