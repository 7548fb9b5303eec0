// The plug-in's exported entry points, with C linkage and plain names. These
// are the only symbols the library exports.
#pragma once

#include <cstdint>

#include "host_image.h"

struct Element;

#define LUMORIA2_EXPORT extern "C" __attribute__((visibility("default")))

LUMORIA2_EXPORT const OperatorTag* GetOperatorInfo(void);
LUMORIA2_EXPORT int32_t OperatorAction(ActionRecord* action);
LUMORIA2_EXPORT int32_t lumoria2Version(int32_t type);

// Rendering exports: new images the host takes over, or null.
LUMORIA2_EXPORT Image* lumoria2GetFinalField(Element* element, int32_t selector);
LUMORIA2_EXPORT Image* lumoria2GetFinalCollage(Element* element, int32_t unused, int32_t field, int32_t flags);
LUMORIA2_EXPORT Image* lumoria2GetFinalCameraPath(Element* element, int32_t unused, int32_t field, int32_t flags);
LUMORIA2_EXPORT Image* lumoria2GetImageNew(Element* element, int32_t field);
LUMORIA2_EXPORT Image* lumoria2DoPhoto(Element* element, Image* photo);
LUMORIA2_EXPORT int32_t lumoria2CollageHasAnim(Element* element);
LUMORIA2_EXPORT int32_t lumoria2CollageHasFades(Element* element);
