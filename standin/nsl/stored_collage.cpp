#include "standin/nsl/stored_collage.h"

#include <cstdlib>

#include "host_list.h"
#include "project_records.h"
#include "standin/nsl/stored_list.h"
#include "list_free.h"

namespace standin {

namespace {

constexpr size_t kCollageBytes = 188;
constexpr size_t kItemBytes = 2864;

// Each record's members in stored order, once for both directions: `io` is a
// writer (storing a const record) or a reader (loading into a new one). A
// member is stored in the width of its declared type.

template <typename Io, typename Ref>
void fileRefMembers(Io& io, Ref& f) {
    io.raw(f.tag, sizeof f.tag);
    common::members(io, f.alpha, f.reserved);
    io.text(f.path);
}

template <typename Io, typename Fill>
void fillMembers(Io& io, Fill& f) {
    common::members(io, f.fillKind, f.colour);
    fileRefMembers(io, f.imageFile);
    common::members(io, f.imageFileChosen, f.elementId, f.fit, f.zoom, f.offsetX, f.offsetY);
}

template <typename Io, typename Style>
void styleMembers(Io& io, Style& s) {
    io.raw(s.tag, sizeof s.tag);
    common::members(io, s.reserved4, s.reserved8, s.faceColour, s.outlineColour, s.outlineSize, s.reserved24,
                    s.reserved28, s.reserved32, s.shadowSize, s.shadowColour, s.reserved44, s.reserved56, s.reserved60);
    io.raw(s.reserved64, sizeof s.reserved64);
    common::members(io, s.reserved460);
    io.raw(s.reserved464, sizeof s.reserved464);
}

template <typename Io, typename Item>
void itemMembers(Io& io, Item& item) {
    io.pad(12);  // link header
    common::members(io, item.itemId, item.itemKind);
    fillMembers(io, item.source);
    common::members(io, item.screenBoxValid, item.screenCorners, item.reserved180, item.placed, item.centreX,
                    item.centreY, item.itemWidth, item.itemHeight);
    io.pad(4);
    common::members(io, item.angle, item.opacity, item.frameOn);
    fillMembers(io, item.frame);
    common::members(io, item.frameWidth, item.shadowOn, item.shadowColour, item.shadowDirection, item.shadowDistance,
                    item.reserved376);
    io.text(item.text);
    io.text(item.fontName);
    common::members(io, item.fontSize);
    styleMembers(io, item.style);
    common::members(io, item.fadeInStart, item.fadeOutStart, item.fadeInLength, item.fadeOutLength);
    io.pad(4);
}

// The collage record without its items; the item list header is stored as
// its two node pointers as zeros, then the item count.
template <typename Io, typename C>
void collageMembers(Io& io, C& c, int32_t& itemCount) {
    common::members(io, c.collageId, c.width, c.height, c.keepFrameProportions, c.duration, c.lengthMode);
    fillMembers(io, c.background);
    common::members(io, c.sectionX, c.sectionY, c.sectionWidth, c.sectionHeight, c.sectionActive);
    io.pad(8);
    common::members(io, itemCount);
    io.pad(4);
}

// The members of one list node, for storeNodes and loadNodes.
constexpr auto kItemMembers = [](auto& io, auto& item) { itemMembers(io, item); };

}  // namespace

void storeCollage(common::MemoryWriter& out, const Collage& c) {
    int32_t count = listCount(&c.items);
    collageMembers(out, c, count);
    storeNodes<CollageItem>(out, c.items, kItemMembers);
}

Collage* loadCollage(common::MemoryReader& in) {
    auto* c = newStoredRecord<Collage>(in, kCollageBytes);
    if (!c) return nullptr;
    listInit(&c->items);
    int32_t count = 0;
    collageMembers(in, *c, count);
    if (!loadNodes<CollageItem>(in, c->items, count, kItemBytes, kItemMembers)) {
        releaseCollage(c);
        return nullptr;
    }
    return c;
}

void releaseCollage(Collage* collage) {
    if (!collage) return;
    common::listFreeAll(&collage->items);
    std::free(collage);
}

}  // namespace standin
