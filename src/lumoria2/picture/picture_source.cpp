/*
 * Produces the source pictures of elements. Photos are brought to even sides; video is read from
 * the host's stream by field number, two fields to a frame, and scaled to square pixels except on
 * the camera path. Stills go through a one-entry cache from which elementStillPicture hands out
 * copies, while elementFieldPicture and cameraSourcePicture fetch afresh. The cache is keyed by
 * uid alone, so stillCacheFree must run when an element's picture changes under the same uid.
 */
#include "lumoria2/picture/picture_source.h"

#include <algorithm>
#include <cstring>

#include "host_gui.h"
#include "host_image.h"
#include "host_nsl.h"
#include "host_video.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/picture/image_guard.h"
#include "lumoria2/picture/output_fit.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/picture_adjust.h"
#include "project_records.h"

namespace {

// Owns the image. A null image marks the cache as empty, whatever the uid holds.
struct StillCache {
    Image* image = nullptr;
    int32_t uid = 0;
};
StillCache stillCache;
// Counts stillCacheFree calls: pictures made from stills are stale once it moves.
uint32_t stillGeneration = 0;

// Leaves stillGeneration alone: dropping one element's still to make room for another's does not
// make pictures derived from it stale.
void releaseStill() {
    opFreeImage(stillCache.image);
    stillCache = {};
}

// A host that unloads the plug-in without shutting the editor down (it only
// rendered through the exports) still gets the cached picture back.
struct ReleaseAtUnload {
    ~ReleaseAtUnload() {
        opFreeImage(stillCache.image);
        stillCache = {};
    }
} releaseAtUnload;

// Log codes of the three copy cases of makeEvenSize (both odd, width odd, height odd).
struct EvenCodes {
    int32_t both, width, height;
};
constexpr EvenCodes kStillEven = {1768, 1788, 1808};
constexpr EvenCodes kFieldEven = {1925, 1945, 1965};
constexpr EvenCodes kCameraEven = {2055, 2075, 2095};

// Log codes of a video frame brought to square pixels: no frame offset, no
// frame, no square-pixel picture.
struct SquareCodes {
    int32_t offset, fetch, alloc;
};
constexpr SquareCodes kStillSquare = {1829, 1837, 1846};
constexpr SquareCodes kClipSquare = {1888, 1896, 1905};
constexpr SquareCodes kFieldStillSquare = {1980, 1988, 1997};
constexpr int32_t kStillCopy = 1809;  // no memory for the copy of the kept still picture

// Looks for the host's scaler again on each call until one is found; scaleOrBlack is handed
// whatever the search left in scaleCallback.
int32_t scale(const Image* source, Image* target) {
    if (!scaleCallback) findScaleCallback();
    return scaleOrBlack(source, target, scaleCallback);
}

// An even side for a photo's side: one less when odd; a side of one pixel,
// which cannot be cut, is doubled.
int evenSide(int side) { return side == 1 ? 2 : side & ~1; }

// Photos to even width and height, cutting the last column and row (a single
// column or row is repeated instead). Every pixel of the copy is written. The
// photo is consumed.
Image* makeEvenSize(Image* photo, const EvenCodes& codes) {
    const int w = photo->width, h = photo->height;
    if (w % 2 == 0 && h % 2 == 0) return photo;
    // The guard owns the photo from here on, so the failed allocation below frees it just as
    // success does.
    ImageGuard source(photo);
    const int ew = evenSide(w), eh = evenSide(h);
    const int32_t code = (w % 2 && h % 2) ? codes.both : w % 2 ? codes.width : codes.height;
    Image* even = opAllocImage(ew, eh, photo->format, 0);
    if (!even) {
        logError(code);
        return nullptr;
    }
    even->pixelAspect = photo->pixelAspect;
    const auto* in = reinterpret_cast<const uint32_t*>(photo->pixels);
    auto* out = reinterpret_cast<uint32_t*>(even->pixels);
    // Pixels per row that come from the photo: 5 columns become 4 and 4 are kept, while 1 column
    // becomes 2 and 1 is kept, leaving one to fill.
    const int kept = std::min(w, ew);
    // With the width unchanged and no row to add, source and copy have the same row length, so one
    // block copy does it: 640 x 481 becomes 640 x 480 by leaving out the last row.
    if (ew == w && eh <= h) {
        std::memcpy(out, in, size_t(w) * eh * 4);
    } else {
        for (int r = 0; r < eh; ++r) {
            // The row index stops at h - 1, so a photo one row high supplies row 0 for both rows
            // of the copy.
            const uint32_t* from = in + size_t(std::min(r, h - 1)) * w;
            uint32_t* to = out + size_t(r) * ew;
            std::memcpy(to, from, size_t(kept) * 4);
            // Writes something only for a photo one column wide; otherwise kept equals ew and the
            // range is empty.
            std::fill(to + kept, to + ew, from[w - 1]);
        }
    }
    return even;
}

Image* evenPhoto(const Element* element, const EvenCodes& codes) {
    Image* photo = nslGetLumoria(element->avRecord);
    return photo ? makeEvenSize(photo, codes) : nullptr;
}

// Store frame f at output size, then to square pixels.
Image* squareFrame(int32_t frame, const SquareCodes& codes) {
    const OutputFormat& out = outputFormat;
    // The stream counts fields, so store frame 12 is fetched as fields 24 and 25.
    ImageGuard fetched(fetchVideoFrame(2 * frame, out.outputWidth, out.outputFrameHeight));
    if (!fetched.image) {
        logError(codes.fetch);
        return nullptr;
    }
    int32_t w = out.outputWidth, h = out.outputFrameHeight;
    // w and h go in as the output size and come back as the size for pixel aspect 1000, that is,
    // square pixels. The fetched image carries the output's aspect, set by fetchVideoFrame.
    opCalcDims(&w, &h, fetched.image->pixelAspect, out.outputWidth, out.outputFrameHeight, 1000, 4);
    Image* square = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
    if (!square) {
        logError(codes.alloc);
        return nullptr;
    }
    square->pixelAspect = 1000;
    scale(fetched.image, square);
    return square;
}

Image* stillOfVideo(const Element* element, const SquareCodes& codes) {
    const int32_t frame = nslAVRecordGetReferenceFrame(element->avRecord);
    if (frame == -1) {
        logError(codes.offset);
        return nullptr;
    }
    return squareFrame(frame, codes);
}

// Field n of a clip of L frames, wrapped so the clip repeats.
uint32_t wrapField(uint32_t n, int32_t frames) {
    // A clip of 100 frames has 200 fields, so field 450 drops to 250 and then to 50. A zero or
    // negative length counts as no fields, and n is returned as it came.
    const uint32_t fields = 2u * static_cast<uint32_t>(frames > 0 ? frames : 0);
    if (fields == 0) return n;
    while (n > fields - 1) n -= fields;
    return n;
}

// The low bit of the hardware status selects the mode handed to cmGetField; both fields of a frame
// are read with the same one.
int32_t videoStreamMode() { return (zrtlGetHardwareStatus() & 1) ? 2 : 0; }

// Fields n and n + 1 of the stream woven into one frame of the output's size.
Image* streamFrame(CmStream* stream, int32_t n) {
    const int32_t mode = videoStreamMode();
    const OutputFormat& out = outputFormat;
    // A field holds every other line of the frame, hence half the height: a 480-line frame is
    // woven from two fields of 240. Both fields are guarded, so each early return frees what was
    // allocated so far.
    ImageGuard first(opAllocImage(out.outputWidth, out.outputFrameHeight / 2, IMAGE_FORMAT_YUVA, 0));
    if (!first.image) {
        logError(143);
        return nullptr;
    }
    if (cmGetField(stream, first.image, mode, n) == -1) {
        logError(136);
        return nullptr;
    }
    ImageGuard second(opAllocImage(out.outputWidth, out.outputFrameHeight / 2, IMAGE_FORMAT_YUVA, 0));
    if (!second.image) {
        logError(160);
        return nullptr;
    }
    if (cmGetField(stream, second.image, mode, n + 1) == -1) {
        logError(152);
        return nullptr;
    }
    // The first-field status decides the order of weaving: when it is set, field n + 1 is passed
    // ahead of field n.
    return cmGetFirstFieldStatus() ? opMakeFrame(second.image, first.image, 0, 0)
                                   : opMakeFrame(first.image, second.image, 0, 0);
}

}  // namespace

// The counter moves even when nothing is cached, because pictures made earlier from a still may be
// kept elsewhere and can notice the change only through this number.
void stillCacheFree() {
    releaseStill();
    ++stillGeneration;
}

// Callers crop, turn or free what they get, so they receive a clone and the cached image stays
// intact. A failed clone is logged and leaves the cache as it was.
Image* elementStillPicture(const Element* element) {
    const Image* still = elementStillPictureInPlace(element);
    if (!still) return nullptr;
    Image* copy = opCloneImage(still, 0);
    if (!copy) logError(kStillCopy);
    return copy;
}

Image* elementFieldPicture(const Element* element, int32_t field) {
    if (!element) return nullptr;
    switch (element->kind) {
        case ELEM_VIDEO: {
            const uint32_t n = wrapField(static_cast<uint32_t>(field), nslGetTrimmedAVRecordLength(element->avRecord));
            // Halving the field number gives the frame within the clip, so fields 50 and 51 both
            // show frame 25. The record then turns that into a frame of the video store, or -1 if
            // there is none.
            const int32_t frame = nslGetVideoFrameOffset(element->avRecord, static_cast<int32_t>(n / 2));
            if (frame == -1) {
                logError(kClipSquare.offset);
                return nullptr;
            }
            return squareFrame(frame, kClipSquare);
        }
        case ELEM_PHOTO: return evenPhoto(element, kFieldEven);
        default: return stillOfVideo(element, kFieldStillSquare);
    }
}

// num and den apply to photos only, width and height to video only. Video is taken as a single
// field, not woven, and keeps the output's pixel aspect instead of being made square.
Image* cameraSourcePicture(const Element* element, int32_t field, int32_t num, int32_t den, int32_t width,
                           int32_t height) {
    if (!element) return nullptr;
    if (element->kind == ELEM_VIDEO) {
        const uint32_t n = wrapField(static_cast<uint32_t>(field), nslGetTrimmedAVRecordLength(element->avRecord));
        const int32_t frame = nslGetVideoFrameOffset(element->avRecord, static_cast<int32_t>(n / 2));
        if (frame == -1) {
            logError(2032);
            return nullptr;
        }
        Image* picture = fetchVideoField(2 * frame, width, height);
        if (!picture) logError(2040);
        return picture;
    }
    if (element->kind == ELEM_PHOTO) {
        ImageGuard photo(evenPhoto(element, kCameraEven));
        // A zero den is refused before the division below; the guard frees the photo on this
        // return too.
        if (!photo.image || den == 0) return nullptr;
        // Multiplying first keeps the fraction until the end: a third of 1000 is 333, and an odd
        // result is then raised by one, here to 334.
        int32_t w = num * photo.image->width / den, h = num * photo.image->height / den;
        if (w % 2) ++w;
        if (h % 2) ++h;
        Image* scaled = opAllocImage(w, h, photo.image->format, 0);
        if (!scaled) return nullptr;
        scaled->pixelAspect = 1000;
        scaleOrBlack(photo.image, scaled);
        return scaled;
    }
    const int32_t frame = nslAVRecordGetReferenceFrame(element->avRecord);
    if (frame == -1) {
        logError(2130);
        return nullptr;
    }
    Image* picture = fetchVideoField(2 * frame, width, height);
    if (!picture) logError(2138);
    return picture;
}

Image* adjustedPictureByUid(int32_t uid) {
    const Element* element = elementFindByUid(uid);
    if (!element) return nullptr;
    Image* picture = elementStillPicture(element);
    if (!picture) return nullptr;
    // These steps consume their input, which is why they start from the copy and not from the
    // cached still. The order matters: the crop rectangle refers to the unturned picture.
    picture = cropPicture(picture, element->cropX, element->cropY, element->cropWidth, element->cropHeight);
    if (element->rotation != 0) picture = rotateQuarter(picture, element->rotation);
    if (element->fineAngle != 0.0) picture = rotateFine(picture, element->fineAngle);
    return picture;
}

Image* fetchVideoFrame(int32_t n, int32_t width, int32_t height) {
    CmStream* stream = cmOpen(0, 0);
    if (!stream) {
        logError(125, MODULE_GUI);
        return nullptr;
    }
    ImageGuard frame(streamFrame(stream, n));
    if (!frame.image) return nullptr;
    Image* result = opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0);
    // A failed allocation is returned as null without a log entry here; the woven frame is freed
    // by its guard either way.
    if (result) {
        // The frame is in the output's pixels whatever size it is brought to.
        result->pixelAspect = static_cast<uint16_t>(outputFormat.outputPixelAspect);
        scale(frame.image, result);
    }
    return result;
}

Image* fetchVideoField(int32_t n, int32_t width, int32_t height) {
    CmStream* stream = cmOpen(0, 0);
    if (!stream) {
        logError(230);
        return nullptr;
    }
    const int32_t mode = videoStreamMode();
    ImageGuard field(opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0));
    if (!field.image) return nullptr;
    field.image->pixelAspect = static_cast<uint16_t>(outputFormat.outputPixelAspect);
    if (cmGetField(stream, field.image, mode, n) == -1) {
        logError(242);
        return nullptr;
    }
    // Hands the image over to the caller; on the failed read above the guard still owned it and
    // freed it.
    return field.release();
}

// Works on three bytes per pixel without row padding. The flags are updated together with the
// pixels, so an image left with the RGB flag alone returns at once on a second call and is not
// converted twice.
void guiImageYuvToRgb(GuiImage* image) {
    if (!image) return;
    if (image->flags == GUI_IMAGE_RGB) return;
    if (image->flags & GUI_IMAGE_YUV) {
        const size_t n = static_cast<size_t>(image->width) * image->height;
        uint8_t* p = image->pixels;
        for (size_t i = 0; i < n; ++i, p += 3) {
            // The three bytes fill the upper part of the word, p[2] highest, with 0xFF in the
            // lowest byte. The result is ARGB and is stored back blue first, then green, then red.
            const uint32_t word = (uint32_t{p[2]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[0]} << 8) | 0xFF;
            const uint32_t argb = vgYUV2ARGBExt(word, 1);
            p[0] = argb & 0xFF;
            p[1] = (argb >> 8) & 0xFF;
            p[2] = (argb >> 16) & 0xFF;
        }
        image->flags = (image->flags & ~GUI_IMAGE_YUV) | GUI_IMAGE_RGB;
        return;
    }
    image->flags = (image->flags & ~GUI_IMAGE_RGB) | GUI_IMAGE_YUV;
}

uint32_t stillCacheGeneration() { return stillGeneration; }

const Image* elementStillPictureInPlace(const Element* element) {
    if (!element) return nullptr;
    if (stillCache.image && stillCache.uid == element->uid) return stillCache.image;
    // The old still goes before the new one is fetched, so two are never held at once and pointers
    // to the old one end here, even if the fetch fails.
    releaseStill();
    Image* still = element->kind == ELEM_PHOTO ? evenPhoto(element, kStillEven) : stillOfVideo(element, kStillSquare);
    // A failure is not remembered: the cache stays empty and the next call fetches again.
    if (still) stillCache = {still, element->uid};
    return still;
}
