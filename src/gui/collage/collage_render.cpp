/*
 * Paints a collage into a picture in two ways: a render for one field, with fades, and a preview,
 * which ignores fades and records where items landed on the screen. Both paint the background
 * first and then walk the item list from tail to head. Each item goes through paintItem, which
 * turns collage units into pixels, fetches or makes the item's picture, and puts the shadow down
 * before it; a Placer carries what differs between the two ways. Finished pictures are kept under
 * keys built from whatever shapes them, so a new property that changes an item's pixels has to go
 * into its key too.
 */
#include "gui/collage/collage_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/collage/collage_background.h"
#include "gui/collage/collage_model.h"
#include "gui/collage/collage_sources.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_title.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/picture/image_guard.h"
#include "lumoria2/entry/log.h"
#include "project_records.h"


namespace {

constexpr int32_t kBlitFormats = 5858;
// Lengths in characters, terminator included. ItemTexts copies this much out of the item, so
// neither may exceed the item's own array.
constexpr int32_t kTextLength = 500;
constexpr int32_t kFontNameLength = 50;
constexpr int32_t kImageFormat8Bit = 3;
// An item left out of a painted collage because its picture could not be
// made, and an item painted without its frame or shadow for the same reason:
// the collage is still painted, but not as it should be.
constexpr int32_t kItemLeftOut = 9850;
constexpr int32_t kItemPartLeftOut = 9851;

Image* filledPicture(int32_t width, int32_t height, uint32_t colour) {
    Image* image = opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0);
    if (!image) return nullptr;
    image->pixelAspect = 1000;
    gxSetImage(image, colour, 0);
    return image;
}

// The item's texts with their terminators, whatever a damaged record holds.
struct ItemTexts {
    xchar text[kTextLength];
    xchar fontName[kFontNameLength];
    // The last character of each copy is overwritten, so at most 499 characters of text and 49 of
    // the font name survive.
    explicit ItemTexts(const CollageItem* item) {
        std::memcpy(text, item->text, sizeof text);
        std::memcpy(fontName, item->fontName, sizeof fontName);
        text[kTextLength - 1] = 0;
        fontName[kFontNameLength - 1] = 0;
    }
};

// The rendered text of a text item; the style's sizes scaled to the canvas when `scaled`.
Image* textPicture(const Collage* collage, const CollageItem* item, bool scaled) {
    // Font sizes are meant for a canvas 720 wide and are scaled whatever `scaled` says: size 30 on
    // a canvas 1440 wide asks for 60.
    const double perUnit = collage->width / 720.0;
    const ItemTexts texts(item);
    // A copy, because the sizes are changed below and the item must keep its own.
    SaveStyle style;
    std::memcpy(&style, &item->style, sizeof style);
    if (scaled) {
        style.outlineSize = static_cast<int32_t>(std::clamp(std::trunc(style.outlineSize * perUnit), -1e9, 1e9));
        style.shadowSize = static_cast<int32_t>(std::clamp(std::trunc(style.shadowSize * perUnit), -1e9, 1e9));
    }
    // The request only points at `texts` and `style`, so both locals have to live until the call
    // returns.
    TextImageRequest request = {};
    request.size = 72;
    request.text = texts.text;
    request.fontName = texts.fontName;
    request.fontSize = static_cast<int32_t>(std::clamp(std::trunc(perUnit * item->fontSize), 0.0, 1e9));
    request.flags = 9;
    request.style = &style;
    return vtTextImageStyle(&request);
}

// The turned picture with square pixels; the input is consumed.
Image* turned(Image* picture, double angle) {
    // An angle of 0 hands back the input itself, so the caller owns one picture either way. Null
    // passes through, which lets callers chain without a check.
    if (!picture || angle == 0.0) return picture;
    picture->pixelAspect = 1000;
    return collageTurnPicture(picture, angle);
}

// Replaces the low byte, the alpha, of each pixel instead of scaling it, so transparency already
// in the picture is lost.
void setAlpha(Image* picture, int32_t opacity) {
    auto* p = reinterpret_cast<uint32_t*>(picture->pixels);
    const uint32_t a = static_cast<uint32_t>(std::clamp(opacity, 0, 255));
    const size_t n = static_cast<size_t>(picture->width) * picture->height;
    for (size_t i = 0; i < n; ++i) p[i] = (p[i] & 0xFFFFFF00u) | a;
}

// The unframed picture of a picture, file or colour item at w x h, or null.
Image* itemPicture(const CollageItem* item, int32_t w, int32_t h, int32_t fieldNumber) {
    switch (item->itemKind) {
        case ITEM_PICTURE: {
            const Element* e = elementFindByUid(item->source.elementId);
            if (!e) return nullptr;
            Image* scaled = collageItemPicture(e, fieldNumber, w, h);
            // Opacity counts for this kind alone; finishedKey adds it to the key for the same
            // kind, and the two have to agree.
            if (scaled && item->opacity != 255) setAlpha(scaled, item->opacity);
            return scaled;
        }
        case ITEM_IMAGE_FILE: {
            ImageGuard source(collageFilePicture(&item->source.imageFile, 4));
            if (!source.image) return nullptr;
            return collageScaledPicture(source.image, w, h, 1000);
        }
        case ITEM_COLOUR: return filledPicture(w, h, item->source.colour);
        default: return nullptr;
    }
}

// The frame width of a w x h item picture, 0 without a frame.
int32_t frameBorder(const CollageItem* item, int32_t w, int32_t h) {
    if (item->frameOn != 1 || item->frameWidth == 0) return 0;
    // Widths beyond any picture (a damaged record) are cut to what an image can hold.
    auto widthFor = [&](int32_t side) {
        // The product is taken in 64 bits so that a huge stored width cannot overflow before the
        // clamp. A negative one becomes -1, is lowered to -2 and ends as 0 below.
        const int64_t v = static_cast<int64_t>(item->frameWidth) * side / 100;
        return lowerToEven(static_cast<int32_t>(std::clamp<int64_t>(v, -1, 16382)));
    };
    // The smaller result serves all four sides: a frame width of 5 on 640 x 360 gives 32 and 18,
    // so the border is 18.
    return std::max(0, std::min(widthFor(w), widthFor(h)));
}

// The frame of border b around the item picture; the picture is consumed.
// Without a frame picture (the file cannot be read) the picture stays unframed.
Image* framed(const CollageItem* item, Image* picture, int32_t w, int32_t h, int32_t b) {
    if (b <= 0) return picture;
    // The border is added outside the item: 640 x 360 with a border of 18 makes a 676 x 396 frame,
    // and the picture lands at (18, 18).
    const int32_t fw = w + 2 * b, fh = h + 2 * b;
    Image* frame = nullptr;
    if (item->frame.fillKind == FILL_COLOUR) {
        frame = filledPicture(fw, fh, item->frame.colour);
    } else {
        ImageGuard file(collageFilePicture(&item->frame.imageFile, 4));
        if (file.image) frame = collageScaledPicture(file.image, fw, fh, 1000);
    }
    if (!frame) {
        logError(kItemPartLeftOut, MODULE_GUI);
        return picture;
    }
    // Mode 36 copies whole lines without blending, so inside the border the picture's alpha
    // replaces the frame's, and a half transparent item does not show the frame colour through.
    blendBlit(picture, frame, b, b, 36);
    opFreeImage(picture);
    return frame;
}

// The key of the finished (framed, turned) picture of a picture or colour
// item, when nothing that makes it can change behind the item's back: not for
// image files, whose file may change, nor for videos, nor for framing files.
bool finishedKey(const CollageItem* item, int32_t w, int32_t h, int32_t b, CollageKey* key) {
    // When the result is false the key is only partly filled and must not be used; paintItem looks
    // at the result before it touches the key.
    key->add(uint32_t{0x4954454D}).add(item->itemKind).add(w).add(h).add(b).add(item->angle);  // "ITEM"
    if (b > 0) {
        if (item->frame.fillKind != FILL_COLOUR) return false;
        key->add(item->frame.colour);
    }
    switch (item->itemKind) {
        case ITEM_PICTURE: {
            const Element* e = elementFindByUid(item->source.elementId);
            if (!e || e->kind != ELEM_PHOTO) return false;
            key->addElement(e).add(item->opacity);
            return true;
        }
        case ITEM_COLOUR: key->add(item->source.colour); return true;
        default: return false;
    }
}

struct ShadowShift {
    int32_t dx;
    int32_t dy;
};

ShadowShift shadowShift(const CollageItem* item, const Collage* collage, double sx, double sy) {
    // The distance is a percentage of a quarter of the canvas: 720 units across and a distance of
    // 50 give 180 * 50 / 100 = 90 units, which is 180 pixels at 0.5 units a pixel.
    const int32_t distanceX = static_cast<int32_t>(static_cast<int64_t>(collage->width / 4) * item->shadowDistance / 100);
    const int32_t distanceY = static_cast<int32_t>(static_cast<int64_t>(collage->height / 4) * item->shadowDistance / 100);
    const int32_t dx = raiseToEven(toPixels(distanceX, sx)), dy = raiseToEven(toPixels(distanceY, sy));
    // The directions run clockwise from straight up at 0, with y growing downwards; 7 and any
    // value out of range go up and left.
    switch (item->shadowDirection) {
        case 0: return {0, -dy};
        case 1: return {dx, -dy};
        case 2: return {dx, 0};
        case 3: return {dx, dy};
        case 4: return {0, dy};
        case 5: return {-dx, dy};
        case 6: return {-dx, 0};
        default: return {-dx, -dy};
    }
}

// The turned shadow picture of a (w + 2b) x (h + 2b) item, or null; kept,
// since it only depends on its size, colour and angle.
Image* shadowPicture(const CollageItem* item, int32_t w, int32_t h, int32_t b) {
    if (item->shadowOn != 1 || item->shadowDistance == 0) return nullptr;
    CollageKey key;
    // The border counts only through the outer size. Distance and direction stay out of the key
    // because they move the shadow without changing its picture.
    key.add(uint32_t{0x53484144}).add(w + 2 * b).add(h + 2 * b).add(item->shadowColour).add(item->angle);  // "SHAD"
    // The caller frees the result in either case, fetched or newly made.
    if (Image* kept = collageKeptPicture(key)) return kept;
    Image* shadow = turned(filledPicture(w + 2 * b, h + 2 * b, item->shadowColour), item->angle);
    if (!shadow) logError(kItemPartLeftOut, MODULE_GUI);
    collageKeepPicture(key, shadow);
    return shadow;
}

// The scaled, turned picture of a text item; kept by everything that makes it.
Image* textItemPicture(const Collage* collage, const CollageItem* item, double sx, double sy) {
    const ItemTexts texts(item);
    CollageKey key;
    // The canvas width belongs in the key because textPicture scales the font, outline and shadow
    // by it; sx and sy decide the final pixel size.
    key.add(uint32_t{0x54455854}).add(collage->width).add(item->fontSize).add(sx).add(sy).add(item->angle);  // "TEXT"
    key.addBytes(&texts, sizeof texts).addBytes(&item->style, sizeof item->style);
    if (Image* kept = collageKeptPicture(key)) return kept;
    ImageGuard text(textPicture(collage, item, true));
    if (!text.image) return nullptr;
    const int32_t w = raiseToEven(toPixels(text.image->width, sx)), h = raiseToEven(toPixels(text.image->height, sy));
    Image* picture = turned(collageScaledPicture(text.image, w, h, 1000), item->angle);
    collageKeepPicture(key, picture);
    return picture;
}

// How a painter puts a picture with its top-left at (x, y).
struct Placer {
    bool preview;
    int32_t mode;     // compose mode (render)
    double opacity;   // fade (render)
    // The preview blends by the picture's own alpha; `mode` and `opacity` matter only to the
    // render.
    void put(const Image* picture, Image* target, int32_t x, int32_t y) const {
        if (preview)
            blendBlit(picture, target, x, y, 37);
        else
            fxComposeSP(picture, target, x, y, opacity, mode);
    }
};

// The steps common to both painters for one item.
void paintItem(Image* target, CollageItem* item, const Collage* collage, int32_t fieldNumber, double sx, double sy,
               const Placer& placer) {
    const int32_t cx = toPixels(item->centreX, sx), cy = toPixels(item->centreY, sy);
    // Text takes its size from the rendered text, not from itemWidth and itemHeight, and returns
    // before the frame and shadow steps.
    if (item->itemKind == ITEM_TEXT) {
        ImageGuard picture(textItemPicture(collage, item, sx, sy));
        if (!picture.image) return;
        if (placer.preview) itemScreenBox(item, picture.image->width, picture.image->height, sx, sy);
        placer.put(picture.image, target, cx - picture.image->width / 2, cy - picture.image->height / 2);
        return;
    }
    // Odd sizes go up to even so that centring halves them exactly: 101 units at 1 unit a pixel
    // become 102 pixels, 51 on each side of the centre.
    const int32_t w = raiseToEven(toPixels(item->itemWidth, sx)), h = raiseToEven(toPixels(item->itemHeight, sy));
    if (w <= 0 || h <= 0) return;
    const int32_t b = frameBorder(item, w, h);
    CollageKey key;
    const bool keep = finishedKey(item, w, h, b, &key);
    // A kept picture is already framed and turned, so both of those steps are skipped when one is
    // found.
    ImageGuard picture(keep ? collageKeptPicture(key) : nullptr);
    Image* framedPicture = nullptr;
    // The picture is made before the shadow goes down, so an item whose source cannot be had
    // leaves no lone shadow behind.
    if (!picture.image) {
        Image* unframed = itemPicture(item, w, h, fieldNumber);
        if (!unframed) {
            // An element no longer in the project is left out quietly.
            if (item->itemKind != ITEM_PICTURE || elementFindByUid(item->source.elementId)) logError(kItemLeftOut, MODULE_GUI);
            return;
        }
        // A bare pointer holds the picture from here until turned() consumes it, so a return added
        // between the two would leak it.
        framedPicture = framed(item, unframed, w, h, b);
    }
    // Put first so that it lies beneath the item. It has the item's outer size and angle, so
    // centring it by its own size lines it up with the item before the shift is added.
    if (Image* shadow = shadowPicture(item, w, h, b)) {
        const ShadowShift shift = shadowShift(item, collage, sx, sy);
        placer.put(shadow, target, cx + shift.dx - shadow->width / 2, cy + shift.dy - shadow->height / 2);
        opFreeImage(shadow);
    }
    if (!picture.image) {
        picture.image = turned(framedPicture, item->angle);
        if (!picture.image) {
            logError(kItemLeftOut, MODULE_GUI);
            return;
        }
        if (keep) collageKeepPicture(key, picture.image);
    }
    // The size passed is the one after turning, so the box encloses the turned item.
    if (placer.preview) itemScreenBox(item, picture.image->width, picture.image->height, sx, sy);
    placer.put(picture.image, target, cx - picture.image->width / 2, cy - picture.image->height / 2);
}

}  // namespace

double fadeAlpha(const CollageItem* item, int32_t fieldNumber) {
    // Stored times are doubled to compare with field numbers: a fade-in from 10 over 5 spans
    // fields 20 to 30, and field 25 gives 0.5.
    const uint32_t inStart = 2 * item->fadeInStart, inLen = 2 * item->fadeInLength;
    const uint32_t outStart = 2 * item->fadeOutStart, outLen = 2 * item->fadeOutLength;
    const uint32_t inEnd = inStart + inLen, outEnd = outStart + outLen;
    const uint32_t f = static_cast<uint32_t>(fieldNumber);
    // The fade-in is tested first, so it wins where the two fades overlap. A length of 0 switches
    // that fade off.
    if (f < inStart && inLen != 0) return 0.0;
    if (f >= inStart && f <= inEnd && inLen != 0) return static_cast<double>(f - inStart) / inLen;
    // A fade-out from 100 over 10 spans fields 200 to 220, so field 215 gives 5 / 20 = 0.25; after
    // its end the item stays hidden.
    if (outStart <= f && f <= outEnd && outLen != 0) return static_cast<double>(outEnd - f) / outLen;
    if (f > outEnd && outLen != 0) return 0.0;
    return 1.0;
}

void itemScreenBox(CollageItem* item, int32_t w, int32_t h, double sx, double sy) {
    item->screenBoxValid = 1;
    const int32_t x = toPixels(item->centreX, sx), y = toPixels(item->centreY, sy);
    const int16_t hw = static_cast<int16_t>(w / 2), hh = static_cast<int16_t>(h / 2);
    // Pairs of x and y, clockwise from the top left: centre (200, 100) with 80 x 40 gives (160,
    // 80), (240, 80), (240, 120), (160, 120).
    const int16_t corners[8] = {
        static_cast<int16_t>(x - hw), static_cast<int16_t>(y - hh), static_cast<int16_t>(x + hw),
        static_cast<int16_t>(y - hh), static_cast<int16_t>(x + hw), static_cast<int16_t>(y + hh),
        static_cast<int16_t>(x - hw), static_cast<int16_t>(y + hh),
    };
    std::memcpy(item->screenCorners, corners, sizeof corners);
}

ItemSize textItemSize(const Collage* collage, const CollageItem* item, double sx, double sy) {
    if (!collage || !item || item->itemKind != ITEM_TEXT) return {0, 0};
    // Measures the text before turning, with the outline and shadow sizes as stored, and renders
    // it anew on each call.
    ImageGuard text(textPicture(collage, item, false));
    if (!text.image) return {0, 0};
    return {toPixels(text.image->width, sx), toPixels(text.image->height, sy)};
}

int32_t blendBlit(const Image* source, Image* target, int32_t x, int32_t y, int32_t mode) {
    if (!source || !target || source->format != target->format ||
        (source->format != IMAGE_FORMAT_YUVA && source->format != kImageFormat8Bit)) {
        logError(kBlitFormats, MODULE_GUI);
        return -1;
    }
    const int32_t bytes = source->format == IMAGE_FORMAT_YUVA ? 4 : 1;
    // Bit 1 of the mode blends, which needs an alpha byte, so 8-bit pictures are copied
    // regardless. Bit 8 starts at the second line, and bit 4 takes every other line unless 0x20 is
    // set; 36 thus copies and 37 blends the whole picture.
    const bool blend = (mode & 1) && bytes == 4;
    const int32_t firstLine = (mode & 8) ? 1 : 0;
    const int32_t lineStep = ((mode & 4) && !(mode & 0x20)) ? 2 : 1;
    const int32_t rows = (source->height - firstLine + lineStep - 1) / lineStep;
    // Clips to the target in source columns: x = -10 with a source 100 wide and a target 50 wide
    // gives columns 10 to 59, which start at target column 0.
    const int32_t x0 = std::max(0, -x), x1 = std::min<int32_t>(source->width, target->width - x);
    if (x1 <= x0) return 0;
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t ty = y + r;
        if (ty < 0 || ty >= target->height) continue;
        const int32_t sy = firstLine + r * lineStep;
        const uint8_t* from = source->pixels + (static_cast<size_t>(sy) * source->width + x0) * bytes;
        uint8_t* to = target->pixels + (static_cast<size_t>(ty) * target->width + x + x0) * bytes;
        if (!blend) {
            std::memcpy(to, from, static_cast<size_t>(x1 - x0) * bytes);
            continue;
        }
        const auto* s = reinterpret_cast<const uint32_t*>(from);
        auto* t = reinterpret_cast<uint32_t*>(to);
        for (int32_t i = 0; i < x1 - x0; ++i) {
            const uint32_t a = s[i] & 0xFF;
            // Nearly solid pixels are copied with their alpha, and those with an alpha of 3 or
            // less leave the target as it was.
            if (a >= 252) {
                t[i] = s[i];
            } else if (a > 3) {
                uint32_t out = 0xFF;
                for (int shift = 8; shift <= 24; shift += 8) {
                    const uint32_t sc = (s[i] >> shift) & 0xFF, tc = (t[i] >> shift) & 0xFF;
                    // Source 200 over target 100 at alpha 128 gives (25600 + 12700) / 255 = 150;
                    // the mixed pixel itself ends opaque.
                    out |= ((sc * a + tc * (255 - a)) / 255) << shift;
                }
                t[i] = out;
            }
        }
    }
    return 0;
}

// Copies the tile unblended, clipped on all four sides. Both pictures are taken to have 4 bytes a
// pixel and their formats are not compared, so callers must pass such pictures.
void tileBlit(const Image* tile, int32_t x, int32_t y, Image* target) {
    if (!tile || !target) return;
    const int32_t x0 = std::max(0, -x), x1 = std::min<int32_t>(tile->width, target->width - x);
    if (x1 <= x0) return;
    for (int32_t r = std::max(0, -y); r < tile->height && y + r < target->height; ++r)
        std::memcpy(target->pixels + (static_cast<size_t>(y + r) * target->width + x + x0) * 4,
                    tile->pixels + (static_cast<size_t>(r) * tile->width + x0) * 4, static_cast<size_t>(x1 - x0) * 4);
}

void collageRenderItem(Image* target, CollageItem* item, const Collage* collage, int32_t fieldNumber,
                       int32_t renderFlags, double sx, double sy) {
    if (!target || !item || !collage) return;
    // The render uses the stored centre as it is; giving an unplaced item its first position is
    // left to collagePreviewItem.
    const Placer placer{false, (renderFlags & 2) ? COMPOSE_OVER_ALPHA : COMPOSE_OVER_OPAQUE, fadeAlpha(item, fieldNumber)};
    paintItem(target, item, collage, fieldNumber, sx, sy, placer);
}

Image* collageRender(Collage* collage, int32_t width, int32_t height, int32_t fieldNumber, int32_t renderFlags,
                     double sx, double sy) {
    // A size of 0 would ask the host for its default image instead.
    if (!collage || width < 1 || height < 1) return nullptr;
    collageKeptPaintStarts();
    Image* picture = collageBackground(collage, width, height, fieldNumber, sx, sy, CollagePainter::Render);
    if (!picture) return nullptr;
    // New items are inserted at the head of the list, so walking from the tail paints the newest
    // last, on top of the others.
    for (auto* item = static_cast<CollageItem*>(listLast(&collage->items)); item;
         item = static_cast<CollageItem*>(listPrevious(item)))
        collageRenderItem(picture, item, collage, fieldNumber, renderFlags, sx, sy);
    return picture;
}

void collagePreviewItem(Image* target, CollageItem* item, Collage* collage, double sx, double sy) {
    if (!target || !item || !collage) return;
    // The first preview centres a new item and writes that into the item, before paintItem reads
    // the centre. A canvas 854 wide gives 427, lowered to 426.
    if (item->placed == 0) {
        item->centreX = static_cast<int16_t>(lowerToEven(collage->width / 2));
        item->centreY = static_cast<int16_t>(lowerToEven(collage->height / 2));
        item->placed = 1;
    }
    paintItem(target, item, collage, -1, sx, sy, Placer{true, 0, 1.0});
}

Image* collagePreview(Collage* collage, int32_t width, int32_t height, double sx, double sy, int32_t stamp,
                      int32_t included, const CollageItem* skip, const CollageItem* marked) {
    if (!collage || width < 1 || height < 1) return nullptr;
    // Set only after the early return, so each busy pointer is matched by the standard one below,
    // even when the background fails.
    vgBusyPointer();
    collageKeptPaintStarts();
    Image* picture = collageBackground(collage, width, height, -1, sx, sy, CollagePainter::Preview);
    if (picture) {
        for (auto* item = static_cast<CollageItem*>(listLast(&collage->items)); item;
             item = static_cast<CollageItem*>(listPrevious(item)))
            if (item != skip) collagePreviewItem(picture, item, collage, sx, sy);
        // The mark is drawn after the items so that none covers it, and it is left out while an
        // item is being skipped.
        if (stamp == 0 && skip == nullptr && marked) collageMarkItem(picture, marked);
        if (stamp == 1 && included == 0) collageDimPicture(picture);
    }
    vgStandardPointer();
    return picture;
}
