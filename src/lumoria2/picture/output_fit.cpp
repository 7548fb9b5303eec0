/*
 * Brings pictures to the size of a target frame by asking opCalcDims for the fitted size and
 * scaling into a new image. fitToFrame and fitToFrameWithOffsets share scaleAndPad, which then
 * sends the image through the host's pad filter, and they differ in who owns the input and what a
 * failure returns. fitScaled stops after the scaling. Failures travel as a PadFailure, which each
 * caller turns into a log number of its own.
 */
#include "lumoria2/picture/output_fit.h"

#include <cmath>
#include <cstdio>

#include "host_image.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/picture/image_guard.h"

namespace {

// One log number per step that can fail; each padded fit has its own set, so the log tells which
// of them failed.
struct FitCodes {
    int32_t alloc, scale, create, put, get;
};
constexpr FitCodes kFitCodes = {2849, 2856, 2917, 2924, 2934};
constexpr FitCodes kOffsetCodes = {2976, 2983, 3045, 3052, 3062};
constexpr int32_t kScaledAlloc = 3091;
constexpr int32_t kScaledScale = 3098;

// Raises an odd size to the next even one: 1079 becomes 1080, 1080 stays.
int32_t evenUp(int32_t v) { return v % 2 ? v + 1 : v; }

// Steps shared by both fits once the fitted size is known: scale, convert to
// the filter's format, pad. On failure `failed` says what went wrong; the
// input picture is never freed here.
enum class PadFailure { None, Alloc, Scale, Create, Put, Get };

Image* scaleAndPad(const Image* picture, int32_t fw, int32_t fh, int32_t W, int32_t H, PadFailure& failed,
                   int32_t* left = nullptr, int32_t* top = nullptr) {
    failed = PadFailure::None;
    Image* scaled = opAllocImage(fw, fh, picture->format, 0);
    if (!scaled) {
        failed = PadFailure::Alloc;
        return nullptr;
    }
    // The fitted size already allows for the pixel aspect, so the new image is marked as having
    // square pixels.
    scaled->pixelAspect = 1000;
    if (scaleOrBlack(picture, scaled) != 0) {
        failed = PadFailure::Scale;
        return scaled;  // black: the caller decides between it and nothing
    }
    ImageGuard converted(opConvertImage(scaled, IMAGE_FORMAT_YUV420, 0));
    if (!converted.image) {
        failed = PadFailure::Create;
        return nullptr;
    }
    // Copied out because the converted image is freed before the offsets are worked out.
    const int32_t cw = converted.image->width, ch = converted.image->height;
    int32_t paddedW, paddedH;
    // The side that already fills the target stays and the other grows to the ratio W / H. For a
    // 1920 x 1080 target, 1440 x 1080 is padded to 1920 wide with x = 240, and 1920 x 800 to 1080
    // high with y = 140. Rounding up to even also repairs a product that falls just below the
    // whole number.
    if (fh == H) {
        paddedW = evenUp(static_cast<int32_t>(std::trunc(static_cast<double>(W) / H * ch)));
        paddedH = ch;
    } else {
        paddedW = cw;
        paddedH = evenUp(static_cast<int32_t>(std::trunc(cw / (static_cast<double>(W) / H))));
    }
    const long x = (paddedW - fw) / 2, y = (paddedH - fh) / 2;
    char description[96];
    // Four numbers of at most 11 characters and 24 characters of fixed text make 68, so the buffer
    // is not overrun or cut.
    std::snprintf(description, sizeof description, "pad=width=%d:height=%d:x=%ld:y=%ld", paddedW, paddedH, x, y);
    const PadFilterSetup setup = {36, cw, ch, 1, 25, 1000, 1000, 0, 0};
    ImpFilter* filter = imp_filter_create(&setup, description);
    if (!filter) {
        failed = PadFailure::Create;
        return nullptr;
    }
    if (imp_filter_put_frame(filter, converted.image, 0) == -1) {
        failed = PadFailure::Put;
        imp_filter_destroy(filter);
        return nullptr;
    }
    converted.reset();
    Image* result = imp_filter_get_frame(filter, 0);
    imp_filter_destroy(filter);
    if (!result) {
        failed = PadFailure::Get;
        return nullptr;
    }
    result = opConvertImage(result, IMAGE_FORMAT_YUVA, 0);
    if (!result) {
        failed = PadFailure::Get;
        return nullptr;
    }
    // Measured on the picture that came back, not on the size asked for.
    if (left) *left = (result->width - cw) / 2;
    if (top) *top = (result->height - ch) / 2;
    return result;
}

int32_t codeOf(const FitCodes& codes, PadFailure failure) {
    switch (failure) {
        case PadFailure::Alloc: return codes.alloc;
        case PadFailure::Scale: return codes.scale;
        case PadFailure::Create: return codes.create;
        case PadFailure::Put: return codes.put;
        // Callers come here only after a failure, so what remains is PadFailure::Get.
        default: return codes.get;
    }
}

}  // namespace

int32_t scaleOrBlack(const Image* source, Image* target, ScaleCallback scaler) {
    if ((scaler ? scaler : opScaleImage)(source, target, 0) == 0) return 0;
    gxSetImage(target, IMAGE_BLACK, 0);
    return -1;
}

Image* fitToFrame(Image* picture, int32_t W, int32_t H, int32_t B) {
    if (!picture) return nullptr;
    const int32_t w = picture->width, h = picture->height, A = picture->pixelAspect;
    int32_t fw = w, fh = h;
    if (A == B && ((w == W) != (h == H))) {
        // Same shape on one side only: always scale and pad, so the other side is padded too.
        if (w == W) fw -= 2;
        else fh -= 2;
        opCalcDims(&fw, &fh, A, W, H, B, 4);
    } else {
        opCalcDims(&fw, &fh, A, W, H, B, 4);
        // Nothing to scale, so the caller gets back the very image it passed in.
        if (fw == w && fh == h) return picture;
    }
    PadFailure failed;
    Image* result = scaleAndPad(picture, fw, fh, W, H, failed);
    if (failed == PadFailure::None) {
        opFreeImage(picture);
        return result;
    }
    logError(codeOf(kFitCodes, failed));
    // scaleAndPad hands out an image here although it failed; it replaces the input, while the
    // other failures keep the input alive.
    if (failed == PadFailure::Scale) {
        opFreeImage(picture);
        return result;
    }
    return picture;
}

Image* fitToFrameWithOffsets(const Image* picture, int32_t W, int32_t H, int32_t B, FitPlacement* placement) {
    if (!picture) return nullptr;
    const int32_t w = picture->width, h = picture->height, A = picture->pixelAspect;
    int32_t fw = w, fh = h;
    opCalcDims(&fw, &fh, A, W, H, B, 4);
    FitPlacement result = {0, 0, 1.0, 1.0};
    if (fw == w && fh == h) {
        if (placement) *placement = result;
        // A copy even when nothing changes, so the caller always has two images to free.
        return opCloneImage(picture, 0);
    }
    // Multiplying a distance in the fitted picture by these leads back to the input: 3840 fitted
    // to 1920 gives 2.0.
    result.scaleX = static_cast<double>(w) / fw;
    result.scaleY = static_cast<double>(h) / fh;
    PadFailure failed;
    Image* fitted = scaleAndPad(picture, fw, fh, W, H, failed, &result.left, &result.top);
    if (failed != PadFailure::None) {
        logError(codeOf(kOffsetCodes, failed));
        // After a failed scale this is the black image, which this function does not pass on.
        opFreeImage(fitted);
        return nullptr;
    }
    if (placement) *placement = result;
    return fitted;
}

Image* fitScaled(Image* picture, int32_t W, int32_t H, int32_t B) {
    if (!picture) return nullptr;
    int32_t fw = picture->width, fh = picture->height;
    opCalcDims(&fw, &fh, picture->pixelAspect, W, H, B, 4);
    Image* scaled = opAllocImage(fw, fh, picture->format, 0);
    if (!scaled) {
        logError(kScaledAlloc);
        return picture;
    }
    // Keeps the input's pixel aspect, where scaleAndPad sets 1000.
    scaled->pixelAspect = picture->pixelAspect;
    if (scaleOrBlack(picture, scaled) != 0) logError(kScaledScale);
    opFreeImage(picture);
    return scaled;
}
