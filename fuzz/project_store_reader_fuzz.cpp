// Fuzzes the project store's reader: any bytes as the stored element list.
// A list that reads must write back, and what it wrote must read again to the
// same list; every record read is released.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_temp_dir.h"
#include "host_list.h"
#include "host_nsl.h"
#include "project_records.h"
#include "standin/nsl/av_records.h"
#include "standin/standin.h"

namespace {

// Bytes [from, to) of two records alike: the members between the ones that
// hold pointers or handles, which two reads never share.
bool sameBytes(const void* a, const void* b, size_t from, size_t to) {
    return std::memcmp(static_cast<const uint8_t*>(a) + from, static_cast<const uint8_t*>(b) + from, to - from) == 0;
}

// Two handles to records of the same contents, or both none.
bool sameRecord(AVRecord a, AVRecord b) {
    const standin::AVRecordData* x = a ? standin::findAVRecord(a) : nullptr;
    const standin::AVRecordData* y = b ? standin::findAVRecord(b) : nullptr;
    if (!x || !y) return !x && !y;
    const bool samePicture = x->picture && y->picture ? *x->picture == *y->picture : !x->picture && !y->picture;
    return x->name == y->name && x->media == y->media && x->lengthFrames == y->lengthFrames && x->path == y->path &&
           x->inPoint == y->inPoint && x->outPoint == y->outPoint && x->referenceFrame == y->referenceFrame &&
           x->pictureWidth == y->pictureWidth && x->pictureHeight == y->pictureHeight && samePicture;
}

// Two lists of nodes alike from `from` to the node's end.
template <typename Node>
bool sameNodes(const HostList& a, const HostList& b, size_t from) {
    auto* x = static_cast<const Node*>(listFirst(&a));
    auto* y = static_cast<const Node*>(listFirst(&b));
    for (; x && y; x = static_cast<const Node*>(listNext(x)), y = static_cast<const Node*>(listNext(y)))
        if (!sameBytes(x, y, from, sizeof(Node))) return false;
    return !x && !y;
}

bool sameCollage(const Collage* a, const Collage* b) {
    if (!a || !b) return a == b;
    return sameBytes(a, b, 0, offsetof(Collage, items)) &&
           sameNodes<CollageItem>(a->items, b->items, offsetof(CollageItem, itemId));
}

bool sameCameraPath(const CameraPath* a, const CameraPath* b) {
    if (!a || !b) return a == b;
    return a->pathId == b->pathId && sameNodes<CameraKey>(a->keys, b->keys, offsetof(CameraKey, type)) &&
           sameRecord(a->renderedClip, b->renderedClip) && !a->splPath && !b->splPath;
}

bool sameElement(const Element& a, const Element& b) {
    return sameBytes(&a, &b, offsetof(Element, kind), offsetof(Element, avRecord)) &&
           sameBytes(&a, &b, offsetof(Element, rotation), offsetof(Element, stamp)) &&
           sameBytes(&a, &b, offsetof(Element, duration), offsetof(Element, collage)) &&
           sameRecord(a.avRecord, b.avRecord) && sameRecord(a.renderedRecord, b.renderedRecord) &&
           a.stamp == b.stamp && sameCollage(a.collage, b.collage) && sameCameraPath(a.cameraPath, b.cameraPath);
}

bool sameList(const HostList& a, const HostList& b) {
    auto* x = static_cast<const Element*>(listFirst(&a));
    auto* y = static_cast<const Element*>(listFirst(&b));
    for (; x && y; x = static_cast<const Element*>(listNext(x)), y = static_cast<const Element*>(listNext(y)))
        if (!sameElement(*x, *y)) return false;
    return !x && !y;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (standinSetLogLevel(0), true);
    static const std::string dir = makeFuzzTempDir("store");
    (void)quiet;
    standinClearLog();
    const int recordsBefore = standinAVRecordCount();
    const std::string path = dir + "/" + standinProjectFileName();
    if (!writeFuzzFile(path, data, size)) return 0;
    HostList list = {};
    listInit(&list);
    if (nslReadLumoria2Project(dir.c_str(), &list) == 0) {
        if (nslWriteLumoria2Project(dir.c_str(), &list, 2) != 0) __builtin_trap();  // what was read writes back
        HostList again = {};
        listInit(&again);
        if (nslReadLumoria2Project(dir.c_str(), &again) != 0) __builtin_trap();  // what was written reads
        if (!sameList(list, again)) __builtin_trap();                             // and reads as it was
        nslFreeLumoria2Project(dir.c_str(), &again, 0);
    }
    nslFreeLumoria2Project(dir.c_str(), &list, 0);
    // An unreadable file was moved aside; drop it so the folder stays small.
    std::remove((path + ".unreadable").c_str());
    if (standinAVRecordCount() != recordsBefore) __builtin_trap();  // every record read was released
    return 0;
}
