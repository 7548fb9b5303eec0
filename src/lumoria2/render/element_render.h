// An element's moving picture: rendered into the host project through the
// host's element renderer, or played in the host's preview.
#pragma once

#include <cstdint>

struct Element;

// Renders the element into a clip: its renderedRecord, or its camera path's
// rendered clip. `operatorContext` is handed on to the host. The host's
// result: 0, or -1 on failure.
int32_t elementRender(Element* element, int32_t operatorContext);

// Plays a collage element's collage (collage mode) or a single element
// (element mode) in the host's preview. 0, or -1 when there is nothing to
// play or the preview failed.
int32_t collageElementPreview(Element* element);
int32_t elementPreview(Element* element);
