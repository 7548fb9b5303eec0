// Pictures the collage compositor takes from the rest of the plug-in and the
// host: element pictures with their adjustments, image files, turns, the
// stamp dimming, the selection marker and scaling. One place, so that the
// compositor reads the same whichever pipeline delivers them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

struct CollageItem;
struct Element;
struct Image;
struct ImageFileRef;

// The element's adjusted picture: for `field` >= 0 the picture of that field
// (a played video advances), for a negative field its still picture. The
// caller owns it; null when there is none.
Image* collageElementPicture(const Element* element, int32_t field);
// The still picture of the element with that uid, cropped and turned (no
// levels, no mirroring), for sizes and fitting. The caller owns it; null
// when there is none.
Image* collageAdjustedPictureByUid(int32_t uid);
// The picture of an image file in format 1 (mode 0 as decoded, 4 with the
// file's opacity); the caller owns it. Null when the file cannot be read.
Image* collageFilePicture(const ImageFileRef* file, int32_t mode);
// The picture turned by `angle` degrees about its centre on a canvas grown to
// hold it (transparent corners); the source is consumed. Null on failure.
Image* collageTurnPicture(Image* picture, double angle);
// Darkens a stamp of an element left out of the show, in place.
void collageDimPicture(Image* picture);
// Draws the editor's selection marker of the item into the picture.
void collageMarkItem(Image* picture, const CollageItem* item);
// New copy of the picture scaled to width x height with that pixel aspect;
// the caller owns it. Null on failure.
Image* collageScaledPicture(const Image* picture, int32_t width, int32_t height, int32_t pixelAspect);

// Pictures kept in plug-in memory between paints, so that what does not
// change from field to field is made once: at most kCollagePictureCacheBytes,
// the least recently used dropped first, all dropped when stillCacheFree
// runs (element pictures may have changed) or collagePictureCacheFree is
// called. A key holds everything that makes its picture.
// A key that could not be built (memory) finds nothing and keeps nothing.
struct CollageKey {
    std::vector<uint8_t> bytes;
    bool usable = true;
    CollageKey& addBytes(const void* data, size_t size);
    template <class T>
        requires std::is_integral_v<T>
    CollageKey& add(T v) {
        return addBytes(&v, sizeof v);
    }
    CollageKey& add(double v);
    // Everything of an element that changes its adjusted picture.
    CollageKey& addElement(const Element* element);
};
// A new copy of the picture kept under the key (square pixels), or null.
Image* collageKeptPicture(const CollageKey& key);
// Keeps a copy of a format-1 picture under the key (nothing when memory is short).
void collageKeepPicture(const CollageKey& key, const Image* picture);
// Marks the start of a paint: pictures used since are not dropped for new
// ones, so that a paint needing more than the store holds keeps a part.
void collageKeptPaintStarts();
void collagePictureCacheFree();
// What the kept pictures hold at most, and how much and how many they hold now.
constexpr size_t kCollagePictureCacheBytes = size_t{64} << 20;
size_t collagePictureCacheBytes();
int32_t collagePictureCacheCount();

// The element's picture for an item of w x h: the same picture as
// collageElementPicture (field as there) scaled to w x h with square pixels,
// prepared without a full-size copy per step: the levels go onto the source's
// crop rows in place, the crop is scaled straight out of the source, and the
// quarter turn, mirror and fine angle work on the picture at about its final
// size. A photo's prepared picture is kept. The caller owns the result; null
// when there is no picture.
Image* collageItemPicture(const Element* element, int32_t field, int32_t w, int32_t h);
// The same picture the slow way: collageElementPicture at full size, then
// scaled to w x h. The reference the prepared pictures are checked against.
Image* collageItemPictureReference(const Element* element, int32_t field, int32_t w, int32_t h);
