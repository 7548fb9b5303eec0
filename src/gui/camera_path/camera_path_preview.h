// The picture a camera path moves over, and playing an element's camera path
// in the host's preview.
#pragma once

#include <cstdint>

struct Collage;
struct Element;
struct Image;

// The pixel aspect the render composes a collage at for its camera path.
constexpr int32_t kCameraRenderCollageAspect = 1000;

// The size a collage is composed at for its camera path: its canvas fitted
// from the output's pixel aspect to `collageAspect`. Its keys are pixels of
// that picture.
void cameraPathCollageSize(const Collage* collage, int32_t collageAspect, int32_t& width, int32_t& height);

// The element's adjusted picture at full size: a collage composed at its size
// fitted from the output's pixel aspect to `collageAspect`, any other
// element's still picture cropped, turned, with its levels, mirrored and
// turned by its fine angle. The caller owns it; null when there is none.
Image* cameraPathPicture(const Element* element, int32_t collageAspect);

// Plays the element's camera path in the host's preview (the whole path).
// 0, or -1 without a camera path, without a picture (logged) or when the
// preview failed.
int32_t cameraPathPreview(Element* element);
