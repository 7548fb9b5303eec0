/*
 * Paints marks straight into the pixels of YUVA pictures. A line is a row of squares:
 * drawDashedLineLen steps along it and takes each square's colour from nextDashColour, whose
 * counter and colours live in overlayStyle. drawCameraFrame and drawCollageSelection reset that
 * state once and then draw their four sides in sequence. drawCollageSelection also places the
 * handle icons and records their rectangles in overlayStyle.handleRects.
 */
#include "gui/shell/overlay_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "host_gui.h"
#include "host_image.h"
#include "host_res.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/startup.h"
#include "project_records.h"

OverlayStyle overlayStyle = {};

namespace {

// Must hold before pixels are accessed as 32-bit values; drawSquare and blitKeyed quietly do
// nothing when it does not.
bool drawable(const Image* image) {
    return image && image->pixels && image->format == IMAGE_FORMAT_YUVA && image->width > 0 && image->height > 0;
}

// The colour of the next square: dashColour for dashLength squares, then the other one.
uint32_t nextDashColour(int32_t dashLength) {
    OverlayStyle& s = overlayStyle;
    // The square that causes the swap is not counted. With dashLength 3 after a reset, three
    // squares are white, the fourth turns blue and sets the count to 0, and three more blue ones
    // follow before the next swap.
    if (s.dashCount < dashLength) {
        ++s.dashCount;
    } else {
        std::swap(s.dashColour, s.dashOtherColour);
        s.dashCount = 0;
    }
    return s.dashColour;
}

constexpr int32_t kHandleIconMissing = 3980;
constexpr int16_t kNeverHit = -32000;

void resetDashes() {
    overlayStyle.dashCount = 0;
    overlayStyle.dashColour = vgRGB2YUV(0xFFFFFFFF);       // opaque white
    overlayStyle.dashOtherColour = vgRGB2YUV(0x0000FFFF);  // opaque blue
}

// Blits the icon centred on (x, y) and returns its rectangle; a missing icon
// still gets the rectangle of its nominal size, so the handle can be grabbed.
OverlayRect placeHandle(Image* image, const Image* icon, int32_t x, int32_t y, int32_t size) {
    const int32_t w = icon ? icon->width : size, h = icon ? icon->height : size;
    if (icon) blitKeyed(icon, image, x - w / 2, y - h / 2);
    // Halves are truncated, so an icon 13 wide at x = 100 gives 94 to 106.
    return {static_cast<int16_t>(x - w / 2), static_cast<int16_t>(y - h / 2), static_cast<int16_t>(x + w / 2),
            static_cast<int16_t>(y + h / 2)};
}

}  // namespace

// Tries the host's scaler first and falls back to the catalogue's picture, in which case size has
// no effect.
Image* catalogueIcon(int32_t number, int32_t size) {
    Image* icon = nullptr;
    if (imageCatalogue) {
        if (scaledResImageHook) {
            // catalogue numbers: 29 41 42 64 65 66 69 81 82 83 84 86 87 88 89 90 91 94 95 96
            icon = scaledResImageHook(imageCatalogue, number, size, 0, 4);
            // catalogue numbers: 29 41 42 64 65 66 69 81 82 83 84 86 87 88 89 90 91 94 95 96
        } else if (const Image* own = resGetImage(imageCatalogue, number)) {
            // The caller frees what it gets, so it must be a copy and not the catalogue's own
            // picture.
            icon = opCloneImage(own, 0);
        }
    }
    // Any other format would be rejected by drawable and the icon would not appear.
    if (icon && icon->format != IMAGE_FORMAT_YUVA) icon = opConvertImage(icon, IMAGE_FORMAT_YUVA, 0);
    if (!icon) logError(kHandleIconMissing, MODULE_GUI);
    return icon;
}

void drawSquare(Image* image, int32_t x, int32_t y, int32_t side, uint32_t colour) {
    if (!drawable(image) || side <= 0) return;
    // An even side has no centre pixel and reaches one less to the right and down: side 4 at x =
    // 10 covers 8 to 11, side 5 covers 8 to 12.
    const int32_t d = side / 2, far = side % 2 ? d : d - 1;
    // For a square wholly outside the picture the clipped start lies beyond the clipped end, so
    // the loops do not run.
    const int32_t left = std::max(x - d, 0), right = std::min(x + far, image->width - 1);
    const int32_t top = std::max(y - d, 0), bottom = std::min(y + far, image->height - 1);
    auto* px = reinterpret_cast<uint32_t*>(image->pixels);
    for (int32_t r = top; r <= bottom; ++r)
        for (int32_t c = left; c <= right; ++c) px[static_cast<size_t>(r) * image->width + c] = colour;
}

// Integer line stepping along the longer axis, with both distances doubled so that halves stay
// whole numbers. Squares that fall outside the picture still advance the dash count. Equal end
// points give a single square.
void drawDashedLineLen(Image* image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t side,
                       int32_t dashLength) {
    drawSquare(image, x0, y0, side, nextDashColour(dashLength));
    const int32_t dx = 2 * std::abs(x1 - x0), dy = 2 * std::abs(y1 - y0);
    const int32_t sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    int32_t x = x0, y = y0;
    if (dx >= dy) {
        int32_t error = dy - dx / 2;
        while (x != x1) {
            // On a tie only the rightward direction steps, so a line covers the same points
            // whichever end it starts from. From (0,0) to (4,2) it visits (1,1), (2,1), (3,2),
            // (4,2), and the way back visits the same ones.
            if (error > 0 || (error == 0 && sx > 0)) {
                y += sy;
                error -= dx;
            }
            x += sx;
            error += dy;
            drawSquare(image, x, y, side, nextDashColour(dashLength));
        }
    } else {
        int32_t error = dx - dy / 2;
        while (y != y1) {
            if (error > 0 || (error == 0 && sy > 0)) {
                x += sx;
                error -= dy;
            }
            y += sy;
            error += dx;
            drawSquare(image, x, y, side, nextDashColour(dashLength));
        }
    }
}

void drawDashedLine(Image* image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t side) {
    drawDashedLineLen(image, x0, y0, x1, y1, side, overlayStyle.dashLength);
}

void blitKeyed(const Image* icon, Image* image, int32_t x, int32_t y) {
    if (!drawable(icon) || !drawable(image)) return;
    const auto* src = reinterpret_cast<const uint32_t*>(icon->pixels);
    auto* dst = reinterpret_cast<uint32_t*>(image->pixels);
    for (int32_t r = 0; r < icon->height; ++r) {
        const int32_t ty = y + r;
        if (ty < 0 || ty >= image->height) continue;
        for (int32_t c = 0; c < icon->width; ++c) {
            const int32_t tx = x + c;
            const uint32_t p = src[static_cast<size_t>(r) * icon->width + c];
            // Pixels are copied whole or skipped, without blending: an alpha of 231 replaces the
            // target and 230 leaves it as it was.
            if (tx >= 0 && tx < image->width && (p & 0xFF) > 230) dst[static_cast<size_t>(ty) * image->width + tx] = p;
        }
    }
}

void drawCameraFrame(Image* image, int32_t cx, int32_t cy, int32_t width, int32_t height, double scale) {
    resetDashes();
    // Both sizes shrink with the scale: 0.5 gives squares of 2 and dashes of 10. Below 0.25 the
    // side becomes 0 and drawSquare draws nothing.
    const auto side = static_cast<int32_t>(std::trunc(4 * scale));
    const auto dash = static_cast<int32_t>(std::trunc(20 * scale));
    const int32_t left = cx - width / 2, right = cx + width / 2, top = cy - height / 2, bottom = cy + height / 2;
    // Each side starts where the previous one ended, so the dashes run on around the corners.
    drawDashedLineLen(image, left, top, right, top, side, dash);
    drawDashedLineLen(image, right, top, right, bottom, side, dash);
    drawDashedLineLen(image, right, bottom, left, bottom, side, dash);
    drawDashedLineLen(image, left, bottom, left, top, side, dash);
}

void drawCollageSelection(Image* image, const CollageItem* item) {
    // Without an item the handle rectangles keep their values from the last drawing.
    if (!item) return;
    const int32_t t = overlayStyle.lineThickness, size = t * 6 + 8;
    Image* corner = catalogueIcon(89, size);
    Image* secondCorner = catalogueIcon(90, size);
    Image* turn = catalogueIcon(88, size);
    const int16_t* p = item->screenCorners;  // top left, top right, bottom right, bottom left
    resetDashes();
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        drawDashedLine(image, p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1], t);
    }
    // The handles are placed after the outline so that the icons lie on top of it.
    overlayStyle.handleRects[0] = placeHandle(image, corner, p[0], p[1], size);
    overlayStyle.handleRects[1] = item->itemKind == ITEM_TEXT
                                      ? OverlayRect{kNeverHit, kNeverHit, kNeverHit, kNeverHit}
                                      : placeHandle(image, secondCorner, p[4], p[5], size);
    // The turn handle sits over the middle of the top edge in x, and 12 line thicknesses above the
    // top left corner in y: 36 pixels for a thickness of 3.
    overlayStyle.handleRects[2] = placeHandle(image, turn, p[0] + (p[2] - p[0]) / 2, p[1] - t * 12, size);
    opFreeImage(corner);
    opFreeImage(secondCorner);
    opFreeImage(turn);
}
