/*
 * Keeps the show and its undo history as two lists of heap elements that move between them by
 * relinking. elementDelete appends to the end of DeletedElementList and elementUndelete takes from
 * that end, so deletions come back in reverse order: delete A then B, and B returns first. Memory,
 * records and pictures of a deleted element are released only in purgeDeletedElements. elementNew
 * and elementDuplicate give each element a uid of its own, which elementFindByUid looks up in the
 * show list alone.
 */
#include "lumoria2/project/element_list.h"

#include <cstdlib>
#include <cstring>

#include "host_gui.h"
#include "host_image.h"
#include "gui/collage/collage_model.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_nsl.h"
#include "gui/camera_path/camera_path_model.h"
#include "lumoria2/project/collage_references.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/log.h"

HostList ElementList = {};
HostList DeletedElementList = {};

namespace {

constexpr int32_t kDuplicateAlloc = 2330;
constexpr int32_t kDuplicateRecord = 2331;
constexpr int32_t kDeleteNotInList = 2333;
constexpr int32_t kDuplicateCollage = 2335;

bool inList(const HostList& list, const Element* element) {
    for (auto* e = static_cast<Element*>(listFirst(&list)); e; e = static_cast<Element*>(listNext(e)))
        if (e == element) return true;
    return false;
}

// The handle is set to 0 after the deletion, so a second call does nothing, and the save hook runs
// only when a record was really deleted.
void deleteRecord(AVRecord& record) {
    if (!record) return;
    nslDeleteAVRecord(record);
    record = 0;
    callSaveHook();
}

// A new copy of a record, followed by the save hook; 0 stays 0.
bool copyRecord(AVRecord source, AVRecord& copy) {
    copy = 0;
    if (!source) return true;
    copy = nslCopyAVRecord(source, 0);
    if (!copy) return false;
    callSaveHook();
    return true;
}

}  // namespace

void elementInit(Element* element, int32_t kind) {
    element->kind = kind;
    element->brightness = element->contrast = element->saturation = 100;
    element->gamma = 0;
    element->inShow = 1;
    // The zeroed memory must be overwritten here, because 0 is an ordinary screen position and
    // could not mean "no frame".
    for (int16_t& v : element->editRect) v = -1;
}

Element* elementNew(int32_t kind) {
    auto* element = static_cast<Element*>(std::calloc(1, sizeof(Element)));
    if (!element) return nullptr;
    elementInit(element, kind);
    element->uid = zrtlGetUniqueID();
    return element;
}

Element* elementDuplicate(Element* element) {
    if (!element) return nullptr;
    auto* copy = static_cast<Element*>(std::malloc(sizeof(Element)));
    if (!copy) {
        logError(kDuplicateAlloc);
        return nullptr;
    }
    std::memcpy(copy, element, sizeof(Element));
    // The byte copy brought along the source's list link and its pointers. They are cleared so
    // that the two elements never own the same stamp, collage or camera path; the latter two get
    // copies of their own below.
    copy->link = {};
    copy->uid = zrtlGetUniqueID();
    copy->stamp = nullptr;
    copy->collage = nullptr;
    copy->cameraPath = nullptr;
    if (!copyRecord(element->avRecord, copy->avRecord) ||
        !copyRecord(element->renderedRecord, copy->renderedRecord)) {
        logError(kDuplicateRecord);
        deleteRecord(copy->avRecord);
        deleteRecord(copy->renderedRecord);
        std::free(copy);
        return nullptr;
    }
    if (collageCopy(element, copy) != 0) {
        logError(kDuplicateCollage);
        deleteRecord(copy->avRecord);
        deleteRecord(copy->renderedRecord);
        std::free(copy);
        return nullptr;
    }
    if (cameraPathCopy(element, copy) != 0) {
        logError(kDuplicateRecord);
        // The collage was already copied by the step before, so this exit releases it besides the
        // records.
        collageFree(copy->collage);
        deleteRecord(copy->avRecord);
        deleteRecord(copy->renderedRecord);
        std::free(copy);
        return nullptr;
    }
    listInsert(&ElementList, copy, element);
    return copy;
}

int32_t elementDelete(Element* element, const char* projectDirectory) {
    // The search compares pointers in ElementList only, so an element that is already deleted is
    // refused with -1.
    if (!element || !inList(ElementList, element)) {
        logError(kDeleteNotInList);
        return -1;
    }
    // An element has a single link, so it must leave one list before it enters the other.
    listUnlink(&ElementList, element);
    listAppend(&DeletedElementList, element);
    collagesDetach(element, projectDirectory);
    return 0;
}

Element* elementUndelete(Element* selected) {
    auto* element = static_cast<Element*>(listLast(&DeletedElementList));
    if (!element) {
        vgPointerBeep();
        return nullptr;
    }
    listUnlink(&DeletedElementList, element);
    listInsert(&ElementList, element, selected);
    return element;
}

void purgeDeletedElements(const char* projectDirectory) {
    // The first node is fetched anew each round because the body unlinks and frees it; a saved
    // next pointer is not needed.
    while (auto* element = static_cast<Element*>(listFirst(&DeletedElementList))) {
        deleteRecord(element->avRecord);
        deleteRecord(element->renderedRecord);
        opFreeImage(element->stamp);
        element->stamp = nullptr;
        collageFree(element->collage);
        element->collage = nullptr;
        cameraPathFree(element->cameraPath);
        element->cameraPath = nullptr;
        // This call takes the element itself and so has to come before the free.
        nslDeleteLumoria2Stamp(projectDirectory, element);
        listUnlink(&DeletedElementList, element);
        std::free(element);
    }
}

Element* elementFindByUid(int32_t uid) {
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e)))
        if (e->uid == uid) return e;
    return nullptr;
}

int32_t elementLength(const Element* element) {
    switch (element->kind) {
        // Only a playing clip asks its record for a length; an ELEM_VIDEO_STILL falls to the
        // default and uses its duration, as a photo does.
        case ELEM_VIDEO: return nslGetTrimmedAVRecordLength(element->avRecord);
        case ELEM_COLLAGE: return collageLength(element->collage);
        default: return element->duration;
    }
}
