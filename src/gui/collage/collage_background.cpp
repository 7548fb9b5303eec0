/*
 * Paints the background of a collage as a new picture, for the final render or for the editor's
 * preview. collageBackground finds the source picture (an element, an image file or none), and
 * collageBackgroundFromPicture hands it to the painter for the collage's fit. The keep and tile
 * painters copy the scaled picture onto a black canvas and lay that over opaque black; the stretch
 * painter scales straight to the canvas size first. Keep and tile also write clamped offsets back
 * into the collage, so painting can change the project's data. Without a picture, or where a
 * painter asks for it, the plain colour is painted instead.
 */
#include "gui/collage/collage_background.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gui/collage/collage_model.h"
#include "gui/collage/collage_render.h"
#include "gui/collage/collage_sources.h"
#include "host_image.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/image_guard.h"
#include "project_records.h"

namespace {

// Log codes of the two painters.
struct Codes {
    int32_t colourCanvas;
    int32_t fileUnreadable;
    int32_t keepCanvas;
    int32_t keepPicture;
    int32_t keepResult;
    int32_t stretchCanvas;
    int32_t stretchResult;
    int32_t tileCanvas;
    int32_t tilePicture;
    int32_t zoomedTile;
    int32_t tileResult;
};
// The numbers are matched to the fields by position, so a field added to Codes needs its number at
// the same place in both rows.
constexpr Codes kRenderCodes = {9008, 9055, 9078, 9124, 9199, 9213, 9223, 9237, 9264, 9293, 9381};
constexpr Codes kPreviewCodes = {9418, 9466, 9490, 9533, 9599, 9614, 9624, 9639, 9666, 9695, 9783};

// A tile below this size would make the tiling loops endless.
constexpr int32_t kMinimumTile = 2;

const Codes& codesOf(CollagePainter painter) { return painter == CollagePainter::Render ? kRenderCodes : kPreviewCodes; }

// Turns pixels back into collage units, s being units per pixel: 101 pixels at 1.5 give 151.5, cut
// to 151 and raised to 152. The upper bound is 32766 because raising 32767 would leave the range
// of int16_t.
int16_t toUnits(int32_t pixels, double s) {
    const double v = std::trunc(pixels * s);
    return static_cast<int16_t>(raiseToEven(static_cast<int32_t>(std::clamp(v, -32768.0, 32766.0))));
}

// A picture side from a double: truncated, at least 2, at most what an image
// holds, raised to even.
int32_t evenSide(double v) {
    // A scale factor made from a side of 0 gives an infinity or a NaN, which must not reach the
    // integer cast.
    if (!std::isfinite(v)) return kMinimumTile;
    return raiseToEven(static_cast<int32_t>(std::clamp(std::trunc(v), double(kMinimumTile), 32766.0)));
}

Image* blackCanvas(int32_t width, int32_t height) {
    Image* canvas = opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0);
    if (!canvas) return nullptr;
    canvas->pixelAspect = 1000;
    gxSetImage(canvas, IMAGE_BLACK, 0);
    return canvas;
}

// The canvas laid over opaque black, so transparent parts show black. The canvas is consumed.
Image* overBlack(Image* canvas, int32_t width, int32_t height, int32_t code) {
    ImageGuard composed(canvas);
    Image* result = blackCanvas(width, height);
    if (!result) {
        logError(code, MODULE_GUI);
        return nullptr;
    }
    fxComposeSP(canvas, result, 0.0, 0.0, 1.0, COMPOSE_OVER_OPAQUE);
    return result;
}

Image* keepBackground(CollageFill& fill, Image* p, int32_t W, int32_t H, double sx, double sy, CollagePainter painter,
                      bool* paintColour) {
    const Codes& codes = codesOf(painter);
    ImageGuard picture(p);
    ImageGuard canvas(blackCanvas(W, H));
    if (!canvas.image) {
        logError(codes.keepCanvas, MODULE_GUI);
        *paintColour = true;
        return nullptr;
    }
    int32_t pw = evenSide(toPixels(p->width, sx));
    int32_t ph = evenSide(toPixels(p->height, sy));
    double f = 1.0;
    // Render and preview choose the factor differently. If the sides come out as 1440 by 1080 for
    // a 1920 by 1080 canvas, render sees the larger gap in the width and preview sees a width that
    // falls short; both take 1920 / 1440, and the sides become 1920 by 1440.
    if (painter == CollagePainter::Render) {
        opCalcDims(&pw, &ph, p->pixelAspect, W, H, outputFormat.outputPixelAspect, 1);
        f = std::abs(W - pw) > std::abs(H - ph) ? static_cast<double>(W) / pw : static_cast<double>(H) / ph;
    } else {
        opCalcDims(&pw, &ph, p->pixelAspect, W, H, outputFormat.outputPixelAspect, 4);
        f = pw < W ? static_cast<double>(W) / pw : ph < H ? static_cast<double>(H) / ph : 1.0;
    }
    pw = evenSide(pw * f);
    ph = evenSide(ph * f);
    // From here on the picture is the scaled one.
    picture.reset(collageScaledPicture(p, pw, ph, outputFormat.outputPixelAspect));
    const Image* scaled = picture.image;
    if (!scaled) {
        logError(codes.keepPicture, MODULE_GUI);
        *paintColour = true;
        return nullptr;
    }
    int32_t ox = raiseToEven(toPixels(fill.offsetX, sx));
    int32_t oy = raiseToEven(toPixels(fill.offsetY, sy));
    // ex and ey are the pixels beyond the canvas, hence the largest offsets allowed: 1920 by 1440
    // on 1920 by 1080 gives 0 and 360, so an offset of 500 rows becomes 360 and is stored back in
    // collage units.
    const int32_t ex = scaled->width - W, ey = scaled->height - H;
    if (ox < 0) {
        ox = 0;
        fill.offsetX = 0;
    } else if (ox > ex) {
        ox = ex;
        fill.offsetX = toUnits(ex, sx);
    }
    if (oy < 0) {
        oy = 0;
        fill.offsetY = 0;
    } else if (oy > ey) {
        oy = ey;
        fill.offsetY = toUnits(ey, sy);
    }
    // Canvas row i shows scaled row oy + i from column ox. A scaled picture
    // smaller than the canvas (a negative excess) is copied only where it
    // exists; the rest of the canvas stays black.
    const auto* source = reinterpret_cast<const uint32_t*>(scaled->pixels);
    auto* target = reinterpret_cast<uint32_t*>(canvas.image->pixels);
    // x0 + ox is never negative, since x0 is at least -ox, and x1 stops where the scaled row ends.
    // With no columns in common the loop does not run.
    const int32_t x0 = std::max(0, -ox), x1 = std::min(W, scaled->width - ox);
    for (int32_t i = 0; i < H && x1 > x0; ++i) {
        const int32_t row = oy + i;
        if (row < 0 || row >= scaled->height) continue;
        std::memcpy(target + static_cast<size_t>(i) * W + x0,
                    source + static_cast<size_t>(row) * scaled->width + ox + x0,
                    static_cast<size_t>(x1 - x0) * 4);
    }
    // Freed before overBlack allocates the second canvas, so the three pictures are not held at
    // once.
    picture.reset();
    return overBlack(canvas.release(), W, H, codes.keepResult);
}

Image* stretchBackground(Image* p, int32_t W, int32_t H, CollagePainter painter) {
    const Codes& codes = codesOf(painter);
    // The temporary guard lives to the end of this statement, so p is freed only after it has been
    // scaled. A failure here or in overBlack leaves paintColour unset, and collageBackground then
    // returns null instead of painting the colour.
    Image* canvas = collageScaledPicture(ImageGuard(p).image, W, H, 1000);
    if (!canvas) {
        logError(codes.stretchCanvas, MODULE_GUI);
        return nullptr;
    }
    return overBlack(canvas, W, H, codes.stretchResult);
}

Image* tileBackground(CollageFill& fill, Image* p, int32_t W, int32_t H, double sx, double sy, CollagePainter painter,
                      bool* paintColour) {
    const Codes& codes = codesOf(painter);
    // The picture, then the tile scaled from it, then the tile zoomed.
    ImageGuard tile(p);
    ImageGuard canvas(blackCanvas(W, H));
    if (!canvas.image) {
        logError(codes.tileCanvas, MODULE_GUI);
        *paintColour = true;
        return nullptr;
    }
    int32_t tw = p->width, th = p->height;
    opCalcDims(&tw, &th, p->pixelAspect, p->width, p->height, outputFormat.outputPixelAspect, 4);
    tw = std::max(kMinimumTile, raiseToEven(toPixels(tw, sx)));
    th = std::max(kMinimumTile, raiseToEven(toPixels(th, sy)));
    tile.reset(collageScaledPicture(p, tw, th, 1000));
    if (!tile.image) {
        logError(codes.tilePicture, MODULE_GUI);
        *paintColour = true;
        return nullptr;
    }
    // The zoom applies to the tile already scaled, with a 64-bit product against overflow: a side
    // of 300 at zoom 25 gives 75, raised to 76.
    if (fill.zoom != 100) {
        const int64_t zw = static_cast<int64_t>(tw) * fill.zoom / 100, zh = static_cast<int64_t>(th) * fill.zoom / 100;
        const int32_t w = std::max<int32_t>(kMinimumTile, raiseToEven(static_cast<int32_t>(std::min<int64_t>(zw, 32767))));
        const int32_t h = std::max<int32_t>(kMinimumTile, raiseToEven(static_cast<int32_t>(std::min<int64_t>(zh, 32767))));
        tile.reset(collageScaledPicture(tile.image, w, h, 1000));
        if (!tile.image) {
            logError(codes.zoomedTile, MODULE_GUI);
            *paintColour = true;
            return nullptr;
        }
        // The offset limits and the tiling steps below count in zoomed tiles, so the sides must
        // follow.
        tw = w;
        th = h;
    }
    int32_t ox = toPixels(fill.offsetX, sx), oy = toPixels(fill.offsetY, sy);
    if (ox < -tw || ox > tw) {
        ox = std::clamp(ox, -tw, tw);
        fill.offsetX = toUnits(ox, sx);
    }
    if (oy < -th || oy > th) {
        oy = std::clamp(oy, -th, th);
        fill.offsetY = toUnits(oy, sy);
    }
    // One tile is centred on the canvas, moved against the offset, then stepped back until it
    // starts at or before the edge. With W 1000, tw 300 and no offset, x0 goes 350, 50, -250, and
    // tiles are laid at -250, 50, 350, 650 and 950.
    int32_t x0 = raiseToEven((W - tw) / 2 - ox), y0 = raiseToEven((H - th) / 2 - oy);
    while (x0 > 0) x0 -= tw;
    while (y0 > 0) y0 -= th;
    for (int32_t y = y0; y < H - 1; y += th)
        for (int32_t x = x0; x < W - 1; x += tw) tileBlit(tile.image, x, y, canvas.image);
    tile.reset();
    return overBlack(canvas.release(), W, H, codes.tileResult);
}

Image* colourBackground(const Collage* collage, int32_t W, int32_t H, CollagePainter painter) {
    Image* image = opAllocImage(W, H, IMAGE_FORMAT_YUVA, 0);
    if (!image) {
        logError(codesOf(painter).colourCanvas, MODULE_GUI);
        return nullptr;
    }
    image->pixelAspect = 1000;
    gxSetImage(image, collage->background.colour, 0);
    return image;
}

}  // namespace

Image* collageBackgroundFromPicture(Collage* collage, Image* p, int32_t width, int32_t height, double sx, double sy,
                                    CollagePainter painter, bool* paintColour) {
    *paintColour = false;
    CollageFill& fill = collage->background;
    switch (fill.fit) {
        case FIT_KEEP: return keepBackground(fill, p, width, height, sx, sy, painter, paintColour);
        case FIT_STRETCH: return stretchBackground(p, width, height, painter);
        case FIT_TILE: return tileBackground(fill, p, width, height, sx, sy, painter, paintColour);
        default:
            // A fit this system does not know: the plain colour.
            opFreeImage(p);
            *paintColour = true;
            return nullptr;
    }
}

Image* collageBackground(Collage* collage, int32_t width, int32_t height, int32_t fieldNumber, double sx, double sy,
                         CollagePainter painter) {
    if (!collage) return nullptr;
    // This reference sees the offsets change when a painter clamps them, which is why copies are
    // taken before painting to compare with.
    const CollageFill& fill = collage->background;
    Image* p = nullptr;
    // A photo's background is the same in every field: it is kept, by
    // everything that makes it, once painting it leaves the offsets as
    // they are (so that a kept one needs no offsets written back).
    CollageKey key;
    bool keep = false;
    if (fill.fillKind == FILL_ELEMENT) {
        if (const Element* e = elementFindByUid(fill.elementId)) {
            keep = e->kind == ELEM_PHOTO;
            if (keep) {
                // The key has to hold each setting the painted result depends on; one left out
                // would bring back a kept picture made with its old value.
                key.add(uint32_t{0x4241434B}).add(static_cast<int32_t>(painter)).add(width).add(height).add(sx).add(sy);  // "BACK"
                key.add(outputFormat.outputPixelAspect).add(fill.fit).add(fill.zoom).add(fill.offsetX).add(fill.offsetY);
                key.addElement(e);
                if (Image* kept = collageKeptPicture(key)) return kept;
            }
            p = collageElementPicture(e, painter == CollagePainter::Render ? fieldNumber : -1);
        }
    } else if (fill.fillKind == FILL_IMAGE_FILE) {
        p = collageFilePicture(&fill.imageFile, 0);
        if (!p) logError(codesOf(painter).fileUnreadable, MODULE_GUI);
    }
    if (!p) return colourBackground(collage, width, height, painter);
    bool paintColour = false;
    const int16_t offsetX = fill.offsetX, offsetY = fill.offsetY;
    Image* result = collageBackgroundFromPicture(collage, p, width, height, sx, sy, painter, &paintColour);
    if (!result && paintColour) return colourBackground(collage, width, height, painter);
    // The key was built with the offsets before painting. At scale 1, an offset of 500 clamped to
    // 360 is not kept on the first call; the next call starts with 360, changes nothing and is
    // kept.
    if (keep && result && result->pixelAspect == 1000 && fill.offsetX == offsetX && fill.offsetY == offsetY)
        collageKeepPicture(key, result);
    return result;
}
