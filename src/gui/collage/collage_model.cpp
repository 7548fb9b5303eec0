/*
 * Creates, copies, frees and measures collages and their items, and works out the ranges the
 * editor offers for zoom, offset, canvas and duration. A collage owns the items linked in its
 * list: collageItemNew links what it makes, while collageItemClone returns an item its caller must
 * link or free. Geometry that depends on a picture gets it from fittingPicture, reads its size and
 * frees it again. Scaled positions and sizes are computed as doubles, then truncated, limited to
 * the member's range and made even.
 */
#include "gui/collage/collage_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "gui/collage/collage_notices.h"
#include "gui/collage/collage_sources.h"
#include "host_gui.h"
#include "host_imagefile.h"
#include "host_image.h"
#include "host_nsl.h"
#include "host_text.h"
#include "host_video.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"

namespace {

constexpr int32_t kTextLength = 500;
constexpr int32_t kFontNameLength = 50;

// Double to a 16-bit or 32-bit member, truncated; values beyond the member's
// range (from damaged records) saturate instead of being undefined.
int32_t truncTo16(double v) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it, so it
    // is caught first.
    if (std::isnan(v)) return 0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return static_cast<int32_t>(v);
}

// Negative values become 0 instead of wrapping round to a huge number.
uint32_t truncToU32(double v) {
    if (std::isnan(v) || v <= 0.0) return 0;
    if (v >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(v);
}

// Truncates before making the value even: 101.7 becomes 101 and then 100.
int16_t lowered16(double v) { return static_cast<int16_t>(lowerToEven(truncTo16(v))); }

// Copies a zero-terminated 16-bit text into a member of `capacity`
// characters; a text without its terminator is cut to fit.
void copyText(xchar* target, const xchar* source, int32_t capacity) {
    int32_t i = 0;
    // The bound is tested before the source is read, so a source of the same capacity is not read
    // past its end. With a capacity of 50 at most 49 characters are copied.
    for (; i < capacity - 1 && source[i]; ++i) target[i] = source[i];
    target[i] = 0;
}

// Has no capacity to check against; the target must hold the whole text and its terminator.
void setText(xchar* target, const char* ascii) {
    int32_t i = 0;
    for (; ascii[i]; ++i) target[i] = static_cast<xchar>(ascii[i]);
    target[i] = 0;
}

// Copies the members of an item that a copy keeps: every member from
// itemKind to fadeOutLength except the padding, the texts as texts.
void copyItemMembers(CollageItem* to, const CollageItem* from) {
    // Copies by byte offsets, so what is kept depends on the order in which CollageItem declares
    // its members. A member moved or added outside these ranges is not copied.
    auto range = [&](size_t begin, size_t end) {
        std::memcpy(reinterpret_cast<char*>(to) + begin, reinterpret_cast<const char*>(from) + begin, end - begin);
    };
    range(offsetof(CollageItem, itemKind), offsetof(CollageItem, padding196));
    range(offsetof(CollageItem, angle), offsetof(CollageItem, text));
    copyText(to->text, from->text, kTextLength);
    copyText(to->fontName, from->fontName, kFontNameLength);
    range(offsetof(CollageItem, fontSize), offsetof(CollageItem, padding2860));
}

// Gives 0 for no element, an unknown one or one that is not a video, so such sources cannot win
// the search for the longest.
int32_t videoLengthOf(int32_t uid) {
    if (uid == 0) return 0;
    const Element* e = elementFindByUid(uid);
    if (!e || e->kind != ELEM_VIDEO) return 0;
    return nslGetTrimmedAVRecordLength(e->avRecord);
}

// The next item is read after `f` returns, so `f` must not unlink or free the item it is given.
// There is no way to stop early; a caller that wants to must skip the remaining items itself.
template <typename F>
void forEachItem(const Collage* collage, F f) {
    for (auto* item = static_cast<CollageItem*>(listFirst(&collage->items)); item;
         item = static_cast<CollageItem*>(listNext(item)))
        f(item);
}

}  // namespace

void saveStyleDefaults(SaveStyle* style) {
    // Clears the whole style first, so members not set below are zero; it must stay ahead of the
    // assignments.
    std::memset(style, 0, sizeof(SaveStyle));
    std::memcpy(style->tag, "SAH1", 4);
    style->faceColour = vgRGB2YUV(0xFFFFFFFFu);
    style->outlineColour = 0xFFFFFFFFu;
    style->reserved28 = -1;
    style->shadowColour = vgRGB2YUV(0x7F7F7FFFu);
    style->reserved56 = -1;
    style->reserved460 = 112;
}

// Gives the element an empty collage of the output's size with the section covering the whole
// canvas. The element's old collage pointer is overwritten, not freed, so a collage it still owns
// must be freed before. On -1 the element is unchanged.
int32_t collageNew(Element* element) {
    if (!element) return -1;
    auto* collage = static_cast<Collage*>(std::calloc(1, sizeof(Collage)));
    if (!collage) return -1;
    collage->collageId = static_cast<uint32_t>(zrtlGetUniqueID());
    collage->width = static_cast<int16_t>(outputFormat.outputWidth);
    collage->height = static_cast<int16_t>(outputFormat.outputFrameHeight);
    collage->keepFrameProportions = 1;
    collage->duration = element->duration;
    // With mode 0 collageLength returns the duration just taken from the element.
    collage->lengthMode = 0;
    collage->background.fillKind = FILL_COLOUR;
    collage->background.colour = vgRGB2YUV(0x000000FFu);
    collage->background.fit = FIT_KEEP;
    collage->background.zoom = 100;
    collage->sectionWidth = collage->width;
    collage->sectionHeight = collage->height;
    listInit(&collage->items);
    element->collage = collage;
    return 0;
}

// Takes the first item until the list is empty. The owner's pointer to the collage is not cleared
// here.
void collageFree(Collage* collage) {
    if (!collage) return;
    while (void* item = listFirst(&collage->items)) {
        listUnlink(&collage->items, item);
        // Listeners are told before the memory goes. The editor's state compares the pointer with
        // its current item here and drops it if they match.
        collageNotifyItemFreed(static_cast<const CollageItem*>(item));
        std::free(item);
    }
    std::free(collage);
}

// The copy gets an id of its own and is in no list. Null comes back for a null item or when memory
// runs out.
CollageItem* collageItemClone(const CollageItem* item) {
    if (!item) return nullptr;
    auto* copy = static_cast<CollageItem*>(std::calloc(1, sizeof(CollageItem)));
    if (!copy) return nullptr;
    copy->itemId = static_cast<uint32_t>(zrtlGetUniqueID());
    copyItemMembers(copy, item);
    return copy;
}

// Copies the collage with new ids for it and its items. The target's pointer is cleared at the
// start without freeing what it named, and it stays null on failure. A source without a collage is
// a success.
int32_t collageCopy(const Element* from, Element* to) {
    if (!from || !to) return -1;
    to->collage = nullptr;
    const Collage* source = from->collage;
    if (!source) return 0;
    auto* copy = static_cast<Collage*>(std::calloc(1, sizeof(Collage)));
    if (!copy) return -1;
    copy->collageId = static_cast<uint32_t>(zrtlGetUniqueID());
    copy->width = source->width;
    copy->height = source->height;
    copy->keepFrameProportions = source->keepFrameProportions;
    copy->duration = source->duration;
    copy->lengthMode = source->lengthMode;
    std::memcpy(&copy->background, &source->background, sizeof(CollageFill));
    copy->sectionX = source->sectionX;
    copy->sectionY = source->sectionY;
    copy->sectionWidth = source->sectionWidth;
    copy->sectionHeight = source->sectionHeight;
    copy->sectionActive = source->sectionActive;
    // The list must be ready before the first clone, because a failure hands the partial copy to
    // collageFree, which walks it.
    listInit(&copy->items);
    bool complete = true;
    forEachItem(source, [&](const CollageItem* item) {
        // After a failed clone the remaining items are passed over, as the walk itself cannot be
        // ended.
        if (!complete) return;
        CollageItem* clone = collageItemClone(item);
        if (!clone) {
            complete = false;
            return;
        }
        // Appending while walking from the first item on keeps the items' order.
        listAppend(&copy->items, clone);
    });
    if (!complete) {
        collageFree(copy);
        return -1;
    }
    to->collage = copy;
    return 0;
}

// The longest video among the picture items and an element background: lengths of 120 and 300 give
// 300, and a collage without video gives 0.
int32_t collageVideoLength(const Collage* collage) {
    if (!collage) return 0;
    int32_t longest = 0;
    auto consider = [&](int32_t uid) {
        const int32_t length = videoLengthOf(uid);
        if (length > longest) longest = length;
    };
    forEachItem(collage, [&](const CollageItem* item) {
        if (item->itemKind == ITEM_PICTURE) consider(item->source.elementId);
    });
    if (collage->background.fillKind == FILL_ELEMENT) consider(collage->background.elementId);
    return longest;
}

// In mode 1 the stored duration is ignored, so the length follows the videos and is 0 when there
// are none.
int32_t collageLength(const Collage* collage) {
    if (!collage) return 0;
    return collage->lengthMode == 1 ? collageVideoLength(collage) : collage->duration;
}

int32_t collageHasFades(const Collage* collage) {
    if (!collage) return 0;
    int32_t fades = 0;
    forEachItem(collage, [&](const CollageItem* item) {
        // A fade counts by its length alone; a start time without a length is no fade.
        if (item->fadeInLength != 0 || item->fadeOutLength != 0) fades = 1;
    });
    return fades;
}

// Moves the centres and scales the boxes by the ratio of the new canvas to the old, so neither old
// side may be 0. Text items have their centre moved, but their font size is only held within 10 to
// 500, not scaled.
void collageRescaleItems(Collage* collage, int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight) {
    if (!collage) return;
    const double fx = static_cast<double>(newWidth) / oldWidth;
    const double fy = static_cast<double>(newHeight) / oldHeight;
    forEachItem(collage, [&](CollageItem* item) {
        item->screenBoxValid = 0;
        item->centreX = lowered16(std::trunc(item->centreX * fx));
        item->centreY = lowered16(std::trunc(item->centreY * fy));
        if (item->itemKind == ITEM_TEXT) {
            if (item->fontSize < 10) item->fontSize = 10;
            if (item->fontSize > 500) item->fontSize = 500;
            return;
        }
        // Taken before the width is overwritten. As a floating-point division it yields infinity
        // or NaN for a height of 0, which the test below sorts out. For a 300 x 200 item on a
        // canvas that doubles in width only, the width becomes 600; the height becomes 400 if
        // proportions are kept and stays 200 if not.
        const double proportion = static_cast<double>(item->itemWidth) / item->itemHeight;
        item->itemWidth = lowered16(std::trunc(item->itemWidth * fx));
        const bool keep = collageItemKeepsProportions(item);
        // A box without height (or width) has no proportion to keep: it scales like a free one.
        if (keep && std::isfinite(proportion) && proportion != 0.0)
            item->itemHeight = lowered16(std::trunc(item->itemWidth / proportion));
        else
            item->itemHeight = lowered16(std::trunc(item->itemHeight * fy));
    });
}

// Stretches the fade times along with the duration: going from 250 to 500 frames gives a ratio of
// 0.5, and a start of 50 becomes 100. Fractions are cut off.
void collageRescaleFades(Element* element, int32_t oldDuration, int32_t newDuration) {
    if (!element || !element->collage) return;
    forEachItem(element->collage, [&](CollageItem* item) {
        uint32_t* times[] = {&item->fadeInStart, &item->fadeOutStart, &item->fadeInLength, &item->fadeOutLength};
        for (uint32_t* t : times) {
            // A new duration of 0 leaves no room for fades and would be a division by zero below,
            // so the times are cleared.
            if (newDuration == 0) {
                *t = 0;
                continue;
            }
            const double ratio = static_cast<double>(oldDuration) / newDuration;
            *t = truncToU32(*t / ratio);
        }
    });
}

namespace {

// The picture a background or item is fitted from: the element's adjusted
// still, or the file's picture as decoded. The caller owns it; null when it
// cannot be had.
Image* fittingPicture(int32_t fillKind, int32_t elementId, const ImageFileRef* file) {
    // Other fill kinds, such as a colour, have no picture and end in null, which callers take as
    // leave to keep their defaults.
    if (fillKind == FILL_ELEMENT) return collageAdjustedPictureByUid(elementId);
    if (fillKind == FILL_IMAGE_FILE && file) return collageFilePicture(file, 0);
    return nullptr;
}

// Size of the kept-proportion background picture fitted into the canvas and
// enlarged to cover it.
struct Covered {
    int32_t width;
    int32_t height;
};

Covered coveredSize(const Collage* collage, const Image* p) {
    int32_t w = p->width, h = p->height;
    opCalcDims(&w, &h, p->pixelAspect, collage->width, collage->height, outputFormat.outputPixelAspect, 4);
    // Enlarges by the side that falls short, the width being tested first. If a picture is fitted
    // as 720 x 540 into a 720 x 576 canvas, the factor is 576 / 540 and the result 768 x 576.
    const double f = w < collage->width    ? static_cast<double>(collage->width) / w
                     : h < collage->height ? static_cast<double>(collage->height) / h
                                           : 1.0;
    // Rounding up to even makes good what truncation may take: a height that comes out just under
    // 576 is cut to 575 and raised to 576 again, so the canvas stays covered.
    return {raiseToEven(truncTo16(std::trunc(w * f))), raiseToEven(truncTo16(std::trunc(h * f)))};
}

}  // namespace

// The new item is already linked into the collage, which frees it; the caller must not. Members
// not set here are zero from calloc, so an item starts without fades and unturned. Null means no
// collage, a kind out of range or no memory.
CollageItem* collageItemNew(Collage* collage, int32_t kind, int32_t elementId, const ImageFileRef* imageFile) {
    if (!collage || kind < ITEM_TEXT || kind > ITEM_COLOUR) return nullptr;
    auto* item = static_cast<CollageItem*>(std::calloc(1, sizeof(CollageItem)));
    if (!item) return nullptr;
    item->itemId = static_cast<uint32_t>(zrtlGetUniqueID());
    item->itemKind = kind;
    item->opacity = 255;
    if (kind == ITEM_TEXT) {
        item->shadowColour = vgRGB2YUV(0x000000FFu);
        setText(item->text, "Collage");
        setText(item->fontName, "DAVID");
        item->fontSize = 100;
        saveStyleDefaults(&item->style);
        listInsert(&collage->items, item, nullptr);
        // A text item leaves here without a box size, source or frame; those are set for the other
        // kinds below.
        return item;
    }
    item->source.colour = vgRGB2YUV(0xFFFFFFFFu);
    item->frame.fillKind = FILL_COLOUR;
    item->frame.colour = vgRGB2YUV(0x0000FFFFu);
    item->frame.fit = FIT_STRETCH;
    item->frame.zoom = 100;
    item->frameWidth = 10;
    item->shadowColour = vgRGB2YUV(0x00000066u);
    item->shadowDirection = 1;
    item->shadowDistance = 10;
    // The first box is a third of the canvas on each side: 240 x 192 on 720 x 576.
    const int32_t boxWidth = lowerToEven(collage->width / 3);
    const int32_t boxHeight = lowerToEven(collage->height / 3);
    item->itemWidth = static_cast<int16_t>(boxWidth);
    item->itemHeight = static_cast<int16_t>(boxHeight);
    switch (kind) {
        case ITEM_PICTURE:
            item->source.fillKind = FILL_ELEMENT;
            item->source.elementId = elementId;
            item->source.fit = FIT_KEEP;
            break;
        case ITEM_IMAGE_FILE:
            item->source.fillKind = FILL_IMAGE_FILE;
            if (imageFile) std::memcpy(&item->source.imageFile, imageFile, sizeof(ImageFileRef));
            item->source.imageFileChosen = 1;
            item->source.fit = FIT_KEEP;
            // Replaces the opacity of 255 set above, and must come after the file reference has
            // been copied in.
            item->opacity = txGetAlpha(&item->source.imageFile);
            break;
        default:
            item->source.fillKind = FILL_COLOUR;
            item->source.fit = FIT_STRETCH;
            break;
    }
    if (kind == ITEM_PICTURE || kind == ITEM_IMAGE_FILE) {
        // The picture's proportions in the first box; without a picture the box stays.
        if (Image* p = fittingPicture(item->source.fillKind, elementId, &item->source.imageFile)) {
            int32_t w = p->width, h = p->height;
            // A result other than 0 keeps the box of a third. The picture is freed in both cases.
            if (opCalcDims(&w, &h, p->pixelAspect, boxWidth, boxHeight, outputFormat.outputPixelAspect, 4) == 0) {
                item->itemWidth = static_cast<int16_t>(w);
                item->itemHeight = static_cast<int16_t>(h);
            }
            opFreeImage(p);
        }
    }
    listInsert(&collage->items, item, nullptr);
    return item;
}

// Puts the offsets at 0 first, which is also the result for other fits and when there is no
// picture.
void collageCentreBackground(Element* element) {
    if (!element || !element->collage) return;
    Collage* collage = element->collage;
    CollageFill& fill = collage->background;
    fill.offsetX = 0;
    fill.offsetY = 0;
    if (fill.fit != FIT_KEEP) return;
    Image* p = fittingPicture(fill.fillKind, fill.elementId, &fill.imageFile);
    if (!p) return;
    const Covered covered = coveredSize(collage, p);
    opFreeImage(p);
    // Half of what sticks out of the canvas: a covered width of 768 on a canvas of 720 gives 24,
    // the middle of the 0 to 48 that collageOffsetRange allows.
    fill.offsetX = static_cast<int16_t>(truncTo16((covered.width - collage->width) / 2));
    fill.offsetY = static_cast<int16_t>(truncTo16((covered.height - collage->height) / 2));
}

// Besides returning the range this may lower the background's stored zoom, even when
// `updateSlider` is 0. Without a picture the range is 25 to 400.
ZoomRange collageZoomRange(Element* element, int32_t updateSlider) {
    ZoomRange range = {25, 400};
    if (!element || !element->collage) return range;
    CollageFill& fill = element->collage->background;
    if (Image* p = fittingPicture(fill.fillKind, fill.elementId, &fill.imageFile)) {
        // The percentage at which the picture is twice as wide as the output. For an output of 720
        // and a picture of 1440 that is 100.
        const int32_t zx = truncTo16(std::trunc(2.0 * outputFormat.outputWidth / p->width * 100.0));
        const int32_t zy = truncTo16(std::trunc(2.0 * outputFormat.outputFrameHeight / p->height * 100.0));
        opFreeImage(p);
        // The smaller side limit is the maximum, and it may lie above 400 for a small picture. For
        // a very large one it can fall below 25; the minimum then drops with it, so the range does
        // not turn round.
        range.minimum = std::min({25, zx, zy});
        range.maximum = std::min(zx, zy);
        // The limit is held at 0 or more before the conversion, since a negative one would become
        // a huge unsigned number.
        if (fill.zoom > static_cast<uint32_t>(std::max(range.maximum, 0)))
            fill.zoom = static_cast<uint32_t>(std::max(range.maximum, 0));
    }
    // Sent after the zoom has been lowered, so the slider gets a value that is not above its
    // maximum.
    if (updateSlider) collageNotifyZoomRange(range.minimum, range.maximum, static_cast<int32_t>(fill.zoom));
    return range;
}

// Offsets can move for the kept and tiled fits; for others, or without a picture, the range is all
// zeros.
OffsetRange collageOffsetRange(Element* element) {
    OffsetRange range = {0, 0, 0, 0};
    if (!element || !element->collage) return range;
    const Collage* collage = element->collage;
    const CollageFill& fill = collage->background;
    if (fill.fit != FIT_KEEP && fill.fit != FIT_TILE) return range;
    Image* p = fittingPicture(fill.fillKind, fill.elementId, &fill.imageFile);
    if (!p) return range;
    if (fill.fit == FIT_KEEP) {
        const Covered covered = coveredSize(collage, p);
        // A kept picture may shift by just the part that sticks out, so the canvas stays covered;
        // a side that fits exactly gives 0.
        range.maximumX = covered.width - collage->width;
        range.maximumY = covered.height - collage->height;
    } else {
        range = {-p->width, -p->height, p->width, p->height};
    }
    opFreeImage(p);
    return range;
}

// Divides and cuts off the fraction: 101 / 2.5 gives 40. A divisor of 0 yields infinity or NaN,
// which is returned as 0; the clamp keeps the cast to 16 bits within its range.
int32_t toPixels(double c, double s) {
    const double v = std::trunc(c / s);
    if (!std::isfinite(v)) return 0;
    return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

CanvasRange collageCanvasRange() {
    const int32_t w = outputFormat.outputWidth, h = outputFormat.outputFrameHeight;
    // From the output size up to twice that, but the width's maximum stops at 8188: 1920 gives
    // 3840, 5000 gives 8188. The height has no such stop.
    return {w, 2 * std::min(w, 4094), h, 2 * h};
}

// One second to five minutes, in frames: 25 to 7500 at 25 frames per second.
DurationRange collageDurationRange() {
    const int32_t fps = framesPerSecond();
    return {fps, 300 * fps};
}

// Text and colour items are free whatever their fit. Rescaling and collageSetItemSize both ask
// here, so the two treat an item alike.
int32_t collageItemKeepsProportions(const CollageItem* item) {
    return (item->itemKind == ITEM_PICTURE || item->itemKind == ITEM_IMAGE_FILE) && item->source.fit == FIT_KEEP;
}

// The lower limit of 2 is itself even, so making the side even cannot bring it to 0: 1 becomes 2
// and 35 becomes 34.
int32_t collageItemSide(int32_t side) { return lowerToEven(std::clamp(side, 2, kCollageItemSideMaximum)); }

// A side of -1 means not given. It keeps its present value, or follows the other side if the item
// keeps its proportions; when both are given they are taken as they are.
void collageSetItemSize(CollageItem* item, int32_t width, int32_t height) {
    const int32_t presentW = item->itemWidth, presentH = item->itemHeight;
    // The present sides must be above 0, as they are the divisors below.
    const bool keep = collageItemKeepsProportions(item) && presentW > 0 && presentH > 0;
    int32_t w = width != -1 ? width : presentW, h = height != -1 ? height : presentH;
    // A 300 x 200 item set to width 150 gets height 100. The product is formed in 64 bits so that
    // a large width cannot overflow it.
    if (keep && width != -1 && height == -1) h = static_cast<int32_t>(int64_t{w} * presentH / presentW);
    if (keep && height != -1 && width == -1) w = static_cast<int32_t>(int64_t{h} * presentW / presentH);
    item->itemWidth = static_cast<int16_t>(collageItemSide(w));
    // The sides are limited separately after the proportion is applied, so very small sizes can
    // depart from it: width 2 for a 300 x 200 item gives height 1, which is raised to 2.
    item->itemHeight = static_cast<int16_t>(collageItemSide(h));
}
