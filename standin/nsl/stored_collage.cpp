#include "standin/nsl/stored_collage.h"

#include <cstdlib>

#include "host_list.h"
#include "project_records.h"

namespace standin {

namespace {

constexpr size_t kCollageBytes = 188;
constexpr size_t kItemBytes = 2864;

void storeFileRef(ByteWriter& out, const ImageFileRef& f) {
    out.raw(f.tag, sizeof f.tag);
    out.i32(f.alpha);
    out.i32(f.reserved);
    out.raw(f.path, sizeof f.path);
}

bool loadFileRef(ByteReader& in, ImageFileRef& f) {
    in.raw(f.tag, sizeof f.tag);
    in.i32(f.alpha);
    in.i32(f.reserved);
    in.raw(f.path, sizeof f.path);
    f.path[sizeof f.path - 1] = '\0';
    return in.ok();
}

void storeFill(ByteWriter& out, const CollageFill& f) {
    out.i32(f.fillKind);
    out.u32(f.colour);
    storeFileRef(out, f.imageFile);
    out.i32(f.imageFileChosen);
    out.i32(f.elementId);
    out.i32(f.fit);
    out.u32(f.zoom);
    out.i16(f.offsetX);
    out.i16(f.offsetY);
}

bool loadFill(ByteReader& in, CollageFill& f) {
    in.i32(f.fillKind);
    in.u32(f.colour);
    loadFileRef(in, f.imageFile);
    in.i32(f.imageFileChosen);
    in.i32(f.elementId);
    in.i32(f.fit);
    in.u32(f.zoom);
    in.i16(f.offsetX);
    in.i16(f.offsetY);
    return in.ok();
}

void storeStyle(ByteWriter& out, const SaveStyle& s) {
    out.raw(s.tag, sizeof s.tag);
    out.i32(s.reserved4);
    out.i32(s.reserved8);
    out.u32(s.faceColour);
    out.u32(s.outlineColour);
    out.i32(s.outlineSize);
    out.i32(s.reserved24);
    out.i32(s.reserved28);
    out.i32(s.reserved32);
    out.i32(s.shadowSize);
    out.u32(s.shadowColour);
    for (int32_t v : s.reserved44) out.i32(v);
    out.i32(s.reserved56);
    out.i32(s.reserved60);
    out.raw(s.reserved64, sizeof s.reserved64);
    out.i32(s.reserved460);
    out.raw(s.reserved464, sizeof s.reserved464);
}

bool loadStyle(ByteReader& in, SaveStyle& s) {
    in.raw(s.tag, sizeof s.tag);
    in.i32(s.reserved4);
    in.i32(s.reserved8);
    in.u32(s.faceColour);
    in.u32(s.outlineColour);
    in.i32(s.outlineSize);
    in.i32(s.reserved24);
    in.i32(s.reserved28);
    in.i32(s.reserved32);
    in.i32(s.shadowSize);
    in.u32(s.shadowColour);
    for (int32_t& v : s.reserved44) in.i32(v);
    in.i32(s.reserved56);
    in.i32(s.reserved60);
    in.raw(s.reserved64, sizeof s.reserved64);
    in.i32(s.reserved460);
    in.raw(s.reserved464, sizeof s.reserved464);
    return in.ok();
}

void storeItem(ByteWriter& out, const CollageItem& item) {
    out.zeros(12);  // link header
    out.u32(item.itemId);
    out.i32(item.itemKind);
    storeFill(out, item.source);
    out.i32(item.screenBoxValid);
    for (int16_t v : item.screenCorners) out.i16(v);
    out.i32(item.reserved180);
    out.i32(item.placed);
    out.i16(item.centreX);
    out.i16(item.centreY);
    out.i16(item.itemWidth);
    out.i16(item.itemHeight);
    out.i32(0);
    out.f64(item.angle);
    out.i32(item.opacity);
    out.i32(item.frameOn);
    storeFill(out, item.frame);
    out.i32(item.frameWidth);
    out.i32(item.shadowOn);
    out.u32(item.shadowColour);
    out.i32(item.shadowDirection);
    out.i32(item.shadowDistance);
    out.i32(item.reserved376);
    for (xchar c : item.text) out.i16(static_cast<int16_t>(c));
    for (xchar c : item.fontName) out.i16(static_cast<int16_t>(c));
    out.u32(item.fontSize);
    storeStyle(out, item.style);
    out.u32(item.fadeInStart);
    out.u32(item.fadeOutStart);
    out.u32(item.fadeInLength);
    out.u32(item.fadeOutLength);
    out.i32(0);
}

bool loadItem(ByteReader& in, CollageItem& item) {
    int32_t gap = 0;
    in.skip(12);
    in.u32(item.itemId);
    in.i32(item.itemKind);
    loadFill(in, item.source);
    in.i32(item.screenBoxValid);
    for (int16_t& v : item.screenCorners) in.i16(v);
    in.i32(item.reserved180);
    in.i32(item.placed);
    in.i16(item.centreX);
    in.i16(item.centreY);
    in.i16(item.itemWidth);
    in.i16(item.itemHeight);
    in.i32(gap);
    in.f64(item.angle);
    in.i32(item.opacity);
    in.i32(item.frameOn);
    loadFill(in, item.frame);
    in.i32(item.frameWidth);
    in.i32(item.shadowOn);
    in.u32(item.shadowColour);
    in.i32(item.shadowDirection);
    in.i32(item.shadowDistance);
    in.i32(item.reserved376);
    for (xchar& c : item.text) {
        int16_t v = 0;
        in.i16(v);
        c = static_cast<xchar>(v);
    }
    for (xchar& c : item.fontName) {
        int16_t v = 0;
        in.i16(v);
        c = static_cast<xchar>(v);
    }
    item.text[std::size(item.text) - 1] = 0;
    item.fontName[std::size(item.fontName) - 1] = 0;
    in.u32(item.fontSize);
    loadStyle(in, item.style);
    in.u32(item.fadeInStart);
    in.u32(item.fadeOutStart);
    in.u32(item.fadeInLength);
    in.u32(item.fadeOutLength);
    in.i32(gap);
    return in.ok();
}

}  // namespace

void storeCollage(ByteWriter& out, const Collage& c) {
    out.u32(c.collageId);
    out.i16(c.width);
    out.i16(c.height);
    out.i32(c.keepFrameProportions);
    out.i32(c.duration);
    out.i32(c.lengthMode);
    storeFill(out, c.background);
    out.i16(c.sectionX);
    out.i16(c.sectionY);
    out.i16(c.sectionWidth);
    out.i16(c.sectionHeight);
    out.i32(c.sectionActive);
    // The item list header: its two node pointers as zeros, then the count.
    out.zeros(8);
    out.i32(listCount(&c.items));
    out.i32(0);
    for (auto* item = static_cast<const CollageItem*>(listFirst(&c.items)); item;
         item = static_cast<const CollageItem*>(listNext(item)))
        storeItem(out, *item);
}

Collage* loadCollage(ByteReader& in) {
    if (in.left() < kCollageBytes) {
        in.fail();
        return nullptr;
    }
    auto* c = static_cast<Collage*>(std::calloc(1, sizeof(Collage)));
    if (!c) {
        in.fail();
        return nullptr;
    }
    listInit(&c->items);
    int32_t count = 0, reserved = 0;
    in.u32(c->collageId);
    in.i16(c->width);
    in.i16(c->height);
    in.i32(c->keepFrameProportions);
    in.i32(c->duration);
    in.i32(c->lengthMode);
    loadFill(in, c->background);
    in.i16(c->sectionX);
    in.i16(c->sectionY);
    in.i16(c->sectionWidth);
    in.i16(c->sectionHeight);
    in.i32(c->sectionActive);
    in.skip(8);
    in.i32(count);
    in.i32(reserved);
    if (!in.ok() || count < 0 || static_cast<size_t>(count) > in.left() / kItemBytes) {
        in.fail();
        releaseCollage(c);
        return nullptr;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto* item = static_cast<CollageItem*>(std::calloc(1, sizeof(CollageItem)));
        if (!item || !loadItem(in, *item)) {
            std::free(item);
            in.fail();
            releaseCollage(c);
            return nullptr;
        }
        listAppend(&c->items, item);
    }
    return c;
}

void releaseCollage(Collage* collage) {
    if (!collage) return;
    while (void* item = listFirst(&collage->items)) {
        listUnlink(&collage->items, item);
        std::free(item);
    }
    std::free(collage);
}

}  // namespace standin
