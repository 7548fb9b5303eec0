// An element's source picture: the photo of a photo scene, the reference
// frame of a video scene used as a still, or the frame of a played video
// that belongs to an output field. Every result is a new image the caller owns.
#pragma once

#include <cstdint>

#include "lumoria2/entry/host_entries.h"  // scaleCallback: found at start-up, on first need otherwise

struct Element;
struct GuiImage;
struct Image;

// The still picture (photo, or reference frame of a video scene), cached by uid.
Image* elementStillPicture(const Element* element);
// For ELEM_VIDEO the frame holding field `field` (the clip repeats); for
// other kinds the still picture, uncached.
Image* elementFieldPicture(const Element* element, int32_t field);
// For camera-path rendering: a photo scaled by num/den, a video frame at width x height.
Image* cameraSourcePicture(const Element* element, int32_t field, int32_t num, int32_t den, int32_t width,
                           int32_t height);
// The still picture of the element with that uid, cropped and turned by its
// quarter turns and fine angle (no levels, no mirroring). Null when no
// element has the uid.
Image* adjustedPictureByUid(int32_t uid);
// Fields n and n + 1 of the host's video stream woven into a frame, scaled to width x height.
Image* fetchVideoFrame(int32_t field, int32_t width, int32_t height);
// Field n of the host's video stream at width x height, pixel aspect of the output.
Image* fetchVideoField(int32_t field, int32_t width, int32_t height);

// Converts a GUI image's 3-byte YUV pixels to RGB in place, or marks an RGB one as YUV.
void guiImageYuvToRgb(GuiImage* image);

// Frees the cached still picture (shutdown, or when the picture changed).
void stillCacheFree();
// How many times stillCacheFree was called: pictures kept elsewhere that were
// made from element pictures are stale once this number changes.
uint32_t stillCacheGeneration();
// The cached still picture itself (fetched and cached as elementStillPicture
// does), to be read in place: it stays with the cache and is valid until the
// next still picture of another element or stillCacheFree. Null when there
// is none.
const Image* elementStillPictureInPlace(const Element* element);
