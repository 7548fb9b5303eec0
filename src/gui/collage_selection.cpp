#include "gui/collage_selection.h"

#include "gui/overlay_draw.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_res.h"
#include "lumoria2/host_entries.h"
#include "lumoria2/startup.h"
#include "project_records.h"

namespace {

constexpr int32_t kTurnHandle = 88;
constexpr int32_t kCornerHandle = 89;
constexpr int32_t kSecondCornerHandle = 90;
constexpr int16_t kNeverHit = -32000;

// A catalogue icon at `size` pixels high, scaled by the host when it has the
// scaler, else a copy as the catalogue holds it. The caller owns it; null when missing.
Image* handleIcon(int32_t number, int32_t size) {
    if (!imageCatalogue) return nullptr;
    if (scaledResImageHook) return scaledResImageHook(imageCatalogue, number, size, 0, 4);
    const Image* icon = resGetImage(imageCatalogue, number);
    return icon ? opCloneImage(icon, 0) : nullptr;
}

// Blits the icon centred on (x, y) and returns its rectangle; a missing icon
// still has the rectangle of its intended size.
OverlayRect centredHandle(Image* image, const Image* icon, int32_t x, int32_t y, int32_t size) {
    const int32_t w = icon ? icon->width : size, h = icon ? icon->height : size;
    if (icon) blitKeyed(icon, image, x - w / 2, y - h / 2);
    return {static_cast<int16_t>(x - w / 2), static_cast<int16_t>(y - h / 2), static_cast<int16_t>(x + w / 2),
            static_cast<int16_t>(y + h / 2)};
}

}  // namespace

void drawCollageSelection(Image* image, const CollageItem* item) {
    if (!image || !item) return;
    const int32_t t = overlayStyle.lineThickness;
    const int32_t size = t * 6 + 8;
    Image* corner = handleIcon(kCornerHandle, size);
    Image* secondCorner = handleIcon(kSecondCornerHandle, size);
    Image* turn = handleIcon(kTurnHandle, size);

    const int16_t* p = item->screenCorners;
    const int32_t x1 = p[0], y1 = p[1], x2 = p[2], y2 = p[3], x3 = p[4], y3 = p[5], x4 = p[6], y4 = p[7];
    overlayStyle.dashCount = 0;
    overlayStyle.dashColour = vgRGB2YUV(0xFFFFFFFF);
    overlayStyle.dashOtherColour = vgRGB2YUV(0x0000FFFF);
    drawDashedLine(image, x1, y1, x2, y2, t);
    drawDashedLine(image, x2, y2, x3, y3, t);
    drawDashedLine(image, x3, y3, x4, y4, t);
    drawDashedLine(image, x4, y4, x1, y1, t);

    overlayStyle.handleRects[0] = centredHandle(image, corner, x1, y1, size);
    if (item->itemKind != ITEM_TEXT)
        overlayStyle.handleRects[1] = centredHandle(image, secondCorner, x3, y3, size);
    else
        overlayStyle.handleRects[1] = {kNeverHit, kNeverHit, kNeverHit, kNeverHit};
    overlayStyle.handleRects[2] = centredHandle(image, turn, x1 + (x2 - x1) / 2, y1 - t * 12, size);

    opFreeImage(corner);
    opFreeImage(secondCorner);
    opFreeImage(turn);
}
