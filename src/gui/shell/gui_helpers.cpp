/*
 * Sets gadget keys and help texts, asks the catalogue's questions, and paints icons and YUVA
 * pictures straight onto the screen. An icon travels from drawIcon through cachedIcon, which calls
 * scaledIcon on a first request only, to drawOverScreen, which blends it with pixels read back
 * from the screen. Whole pictures go through showScreenPicture, which only works out the position,
 * to showScreenPicturePart, which converts the pixels without blending. The icon cache is the
 * state the drawing functions share, and releaseIconCache invalidates each pointer that cachedIcon
 * has handed out.
 */
#include "gui/shell/gui_helpers.h"

#include <vector>

#include "host_image.h"
#include "host_msgq.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/picture/image_guard.h"

namespace {
constexpr int32_t kEmptyCellColour = 19;
constexpr int32_t kNoScreenPicture = 589;

// One cache entry, found by number and height together, so the same icon at two heights takes two
// entries.
struct KeptIcon {
    int32_t number, height;
    Image* image;  // null: known to be missing
};
std::vector<KeptIcon> keptIcons;
}  // namespace

void setGadgetKey(VgPanel* panel, VgElement element, int32_t key) {
    vgChangeElement(panel, element, CHANGE_KEY, key, 0);
}

void setGadgetHelp(VgPanel* panel, VgElement element, int32_t textNumber) {
    // The text number means something only within a catalogue, so the gadget is given both.
    vgChangeElement(panel, element, CHANGE_HELP_CATALOGUE, reinterpret_cast<intptr_t>(stringCatalogue), 0);
    vgChangeElement(panel, element, CHANGE_HELP_TEXT, textNumber, 0);
}

ModalQueueGuard::~ModalQueueGuard() {
    if (queue) msgQDelete(queue);
}

bool askYesNo(int32_t textNumber) {
    TextRequest request = {};
    // catalogue numbers: 50 179 3003 3404
    request.text = resGetString(stringCatalogue, textNumber);
    request.style = TEXT_REQUEST_YES_NO;
    // A requester that fails counts as no, so callers go ahead only on an explicit yes.
    return vreqTextRequest(&request) == 0 && request.answer == 1;
}

void showNotice(int32_t textNumber) {
    TextRequest request = {};
    // catalogue numbers: 3602 3700
    request.text = resGetString(stringCatalogue, textNumber);
    request.style = TEXT_REQUEST_NOTICE;
    vreqTextRequest(&request);
}

Image* scaledIcon(int32_t number, int32_t height) {
    // catalogue numbers: 20 21 23 25 28 35 36 38 39 43 44 45 46 92 93
    if (scaledResImageHook) return scaledResImageHook(imageCatalogue, number, height, 0, 4);
    // catalogue numbers: 20 21 23 25 28 35 36 38 39 43 44 45 46 92 93
    const Image* icon = resGetImage(imageCatalogue, number);
    // The copy lets the caller free the result in both cases without touching the catalogue's own
    // image. It keeps the catalogue's size, so `height` has no effect here and callers must read
    // the height from the image.
    return icon ? opCloneImage(icon, 0) : nullptr;
}

ScreenPoint showScreenPicture(const Image* picture, int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight) {
    if (!picture) return {x, y};
    // Only the horizontal offset is made even, so the left edge is even when x is. A picture 90
    // wide in an area 101 wide gets 11 / 2 = 5, lowered to 4. A picture larger than the area gets
    // a negative offset and starts outside it.
    const ScreenPoint at = {x + ((areaWidth - picture->width) / 2 & ~1), y + (areaHeight - picture->height) / 2};
    showScreenPicturePart(picture, at, {0, 0, picture->width, picture->height});
    return at;
}

void showScreenPicturePart(const Image* picture, ScreenPoint at, PictureRect part) {
    if (!picture || part.width <= 0 || part.height <= 0) return;
    // Paired with vgEnableRefresh at the end; a return added between the two would leave the
    // refresh disabled.
    vgDisableRefresh();
    // A picture of another format gets no screen image and so takes the same path as a failed
    // allocation: logged and filled.
    ImageGuard screen(picture->format == IMAGE_FORMAT_YUVA ? vgAllocImage(part.width, part.height, VG_IMAGE_ARGB)
                                                           : nullptr);
    if (!screen.image) {
        logError(kNoScreenPicture, MODULE_GUI);
        vgRectFill(at.x + part.x, at.y + part.y, part.width, part.height, vgGetNewGuiColorYUV(kEmptyCellColour));
    } else {
        // `out` runs on from row to row without a stride, so the screen image must have exactly
        // part.width pixels per row. The source is addressed by its own strides, which are in
        // bytes, hence the division by 4 for a 32-bit index.
        auto* out = reinterpret_cast<uint32_t*>(screen.image->pixels);
        for (int32_t row = part.y; row < part.y + part.height; ++row) {
            const auto* in = reinterpret_cast<const uint32_t*>(picture->pixels + row * picture->rowStride);
            for (int32_t col = part.x; col < part.x + part.width; ++col)
                *out++ = vgYUV2ARGB_ColorBoost(in[col * picture->pixelStride / 4]);
        }
        vgWriteImage(screen.image, at.x + part.x, at.y + part.y);
    }
    vgEnableRefresh();
}

int32_t drawOverScreen(const Image* picture, int32_t x, int32_t y) {
    if (!picture || picture->format != IMAGE_FORMAT_YUVA) return -1;
    // What lies under the picture, so that its transparent parts let it show.
    ImageGuard screen(vgReadImage(nullptr, x, y, picture->width, picture->height, 2));
    if (!screen.image) {
        vgRectFill(x, y, picture->width, picture->height, vgGetNewGuiColorYUV(kEmptyCellColour));
        return -1;
    }
    auto* out = reinterpret_cast<uint32_t*>(screen.image->pixels);
    for (int32_t row = 0; row < picture->height; ++row) {
        const auto* in = reinterpret_cast<const uint32_t*>(picture->pixels + row * picture->rowStride);
        for (int32_t col = 0; col < picture->width; ++col, ++out) {
            const uint32_t argb = vgYUV2ARGB(in[col * picture->pixelStride / 4]);
            const uint32_t alpha = argb >> 24;
            // Opaque pixels need no mixing and replace the screen pixel outright.
            if (alpha == 255) {
                *out = argb;
                continue;
            }
            uint32_t mixed = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t a = (argb >> shift) & 0xFF, b = (*out >> shift) & 0xFF;
                // Adding 127 rounds to the nearest value instead of down. With a = 200, b = 100
                // and alpha = 128 the sum is 25600 + 12700 + 127 = 38427, which gives 150. Alpha 0
                // gives back exactly b.
                mixed |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
            }
            *out = mixed;
        }
    }
    return vgWriteImage(screen.image, x, y);
}

const Image* cachedIcon(int32_t number, int32_t height) {
    for (const KeptIcon& k : keptIcons)
        if (k.number == number && k.height == height) return k.image;
    // A null result is kept as well, so a missing icon is looked up once and not at every redraw.
    // Callers get the image pointer and not the entry's address, so growth of the vector does not
    // disturb them.
    keptIcons.push_back({number, height, scaledIcon(number, height)});
    return keptIcons.back().image;
}

void releaseIconCache() {
    for (KeptIcon& k : keptIcons) opFreeImage(k.image);
    keptIcons.clear();
}

int32_t drawIcon(int32_t number, int32_t height, int32_t x, int32_t centreY) {
    const Image* icon = cachedIcon(number, height);
    if (!icon) return 0;
    // Centred by the icon's real height, which can differ from the requested one when the icon was
    // not scaled.
    drawOverScreen(icon, x, centreY - icon->height / 2);
    return icon->width;
}

OverlaySizes overlaySizesFor(int32_t screenWidth) {
    // Each limit belongs to the thinner line: 1280 gives 3, 1281 gives 4, and anything above 1920
    // gives 7.
    const int32_t thickness = screenWidth <= 1024 ? 2 : screenWidth <= 1280 ? 3 : screenWidth <= 1920 ? 4 : 7;
    return {thickness, 20};
}
