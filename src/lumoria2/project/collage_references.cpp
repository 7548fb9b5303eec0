/*
 * Walks the element list and updates each collage that shows a given element, as its background or
 * in picture items. The three entry points share one pattern: find the uses by uid, drop the stamp
 * and rendered records, change the collage where needed, then tell the registered listener. Only
 * the uid of the element passed in is used, so it need not be in the list any more, but it must
 * still be readable.
 */
#include "lumoria2/project/collage_references.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gui/collage/collage_model.h"
#include "gui/collage/collage_notices.h"
#include "gui/collage/collage_sources.h"
#include "host_image.h"
#include "host_nsl.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/output_format.h"

namespace {

// Holds one listener; registering another replaces it, and null turns the notices off.
CollageRestampNotice restampNotice = nullptr;

// The collage changed behind the element list: its entry shows it again.
void notifyRestamp(Element* collage, int32_t position) {
    if (restampNotice) restampNotice(collage, position);
}

// elementId counts only while the fill kind is FILL_ELEMENT; with another kind a matching number
// means nothing.
bool backgroundShows(const Collage* collage, int32_t uid) {
    return collage->background.fillKind == FILL_ELEMENT && collage->background.elementId == uid;
}

bool itemShows(const CollageItem* item, int32_t uid) {
    return item->itemKind == ITEM_PICTURE && item->source.elementId == uid;
}

CollageItem* firstItemShowing(const Collage* collage, int32_t uid) {
    for (auto* item = static_cast<CollageItem*>(listFirst(&collage->items)); item;
         item = static_cast<CollageItem*>(listNext(item)))
        if (itemShows(item, uid)) return item;
    return nullptr;
}

// Removes both the stamp in memory and the one kept under the project directory. Clearing the
// pointer keeps a later call from freeing the same image again.
void dropStamp(Element* collage, const char* projectDirectory) {
    opFreeImage(collage->stamp);
    collage->stamp = nullptr;
    nslDeleteLumoria2Stamp(projectDirectory, collage);
}

// Takes the field by reference so that it is zeroed along with the deletion. A repeated call then
// does nothing, and the save hook runs only when a record was really deleted.
void deleteRecord(AVRecord& record) {
    if (!record) return;
    nslDeleteAVRecord(record);
    record = 0;
    callSaveHook();
}

// The collage's renders, its own and its camera path's, no longer match it.
void dropRender(Element* collage) {
    deleteRecord(collage->renderedRecord);
    if (collage->cameraPath) deleteRecord(collage->cameraPath->renderedClip);
}

void invalidate(Element* collage, const char* projectDirectory) {
    dropStamp(collage, projectDirectory);
    dropRender(collage);
}

// A collage that no longer shows any video cannot follow its videos' length.
void applyLengthModeRule(Collage* collage) {
    if (collageVideoLength(collage) == 0) collage->lengthMode = 0;
}

// Counts every element but calls f for collages only: in a list of photo, collage, video, collage
// the positions passed are 2 and 4. f must not free the element it is given, since the walk reads
// its successor afterwards.
template <typename F>
void forEachCollage(F f) {
    int32_t position = 0;
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e))) {
        ++position;
        if (e->kind == ELEM_COLLAGE && e->collage) f(e, position);
    }
}

}  // namespace

void collagesOnRestamp(CollageRestampNotice notice) { restampNotice = notice; }

void collagesDetach(const Element* removed, const char* projectDirectory) {
    if (!removed) return;
    const int32_t uid = removed->uid;
    forEachCollage([&](Element* k, int32_t position) {
        Collage* collage = k->collage;
        if (backgroundShows(collage, uid)) {
            invalidate(k, projectDirectory);
            collage->background.fillKind = FILL_COLOUR;
            collage->background.elementId = 0;
            notifyRestamp(k, position);
            applyLengthModeRule(collage);
        }
        // The search restarts from the head after each removal because the item just found has
        // been freed. It ends when no item shows the uid, so an element used several times in one
        // collage loses all its items.
        while (CollageItem* item = firstItemShowing(collage, uid)) {
            invalidate(k, projectDirectory);
            listUnlink(&collage->items, item);
            // Runs between unlinking and freeing: the item is already out of the list, but its
            // memory is still valid for whoever is told.
            collageNotifyItemFreed(item);
            std::free(item);
            notifyRestamp(k, position);
            // Checked after the item is gone, so the video length is worked out from what remains.
            applyLengthModeRule(collage);
        }
    });
}

void collagesRefit(const Element* changed, const char* projectDirectory) {
    if (!changed) return;
    const int32_t uid = changed->uid;
    forEachCollage([&](Element* k, int32_t position) {
        Collage* collage = k->collage;
        if (backgroundShows(collage, uid)) {
            invalidate(k, projectDirectory);
            collageZoomRange(k, 0);
            collageCentreBackground(k);
            notifyRestamp(k, position);
            applyLengthModeRule(collage);
        }
        for (auto* item = static_cast<CollageItem*>(listFirst(&collage->items)); item;
             item = static_cast<CollageItem*>(listNext(item))) {
            if (!itemShows(item, uid)) continue;
            invalidate(k, projectDirectory);
            // Only items that keep their proportions need a new height; the others keep both sides
            // and just lose the renders.
            if (item->source.fit == FIT_KEEP) {
                if (Image* p = collageAdjustedPictureByUid(uid)) {
                    int32_t w = p->width, h = p->height;
                    // w and h start as the adjusted picture's size and come back fitted to the
                    // collage in the output's pixel aspect. Only their ratio is used. If the
                    // picture or the fit fails, the item keeps its old height.
                    const int32_t fitted = opCalcDims(&w, &h, p->pixelAspect, collage->width, collage->height,
                                                      outputFormat.outputPixelAspect, 4);
                    opFreeImage(p);
                    if (fitted == 0) {
                        // The width stays and the height follows: an item 300 wide with a fitted
                        // size of 640 x 480 gets about 225, lowered to the even 224. The clamp
                        // keeps the value within int16_t before it is narrowed.
                        const double height = std::trunc(item->itemWidth / (static_cast<double>(w) / h));
                        item->itemHeight = static_cast<int16_t>(lowerToEven(static_cast<int32_t>(std::clamp(height, 0.0, 32767.0))));
                    }
                }
            }
            notifyRestamp(k, position);
            applyLengthModeRule(collage);
        }
    });
}

void collagesRestamp(const Element* changed, const char* projectDirectory) {
    if (!changed) return;
    const int32_t uid = changed->uid;
    forEachCollage([&](Element* k, int32_t position) {
        // One use is enough, so a collage showing the element several times is invalidated and
        // announced once.
        if (!backgroundShows(k->collage, uid) && !firstItemShowing(k->collage, uid)) return;
        invalidate(k, projectDirectory);
        notifyRestamp(k, position);
    });
}
