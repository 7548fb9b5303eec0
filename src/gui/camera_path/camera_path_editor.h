// The camera path editor: a full-screen window over an element's adjusted
// picture with the path drawn on it, a panel that edits the selected key, and
// the adjustment modes that move keys and resize their windows.
#pragma once

#include <cstdint>

struct Element;

// Runs the editor on the element until the user leaves. 1 when the element's
// camera path was created or changed (also when it was created and the
// window then failed to open), else 0. operatorContext goes unchanged to the
// host's element renderer.
int32_t cameraPathEditor(Element* element, int32_t operatorContext);
