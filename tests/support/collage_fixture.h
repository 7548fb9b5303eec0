// A fresh stand-in host with an empty element list and helpers that make
// photo, video and collage elements and collage items.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/collage/collage_editor_state.h"
#include "gui/collage/collage_model.h"
#include "gui/collage/collage_undo.h"
#include "host_gui.h"
#include "host_image.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/picture_source.h"
#include "standin/standin.h"

class CollageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pictures kept from an earlier test could carry its ids and records.
        stillCacheFree();
        standinReset();
        listInit(&ElementList);
        listInit(&DeletedElementList);
        listInit(&collageUndoStack);
        listInit(&collageRedoStack);
        findSaveProjectHook();
        ASSERT_EQ(takeOutputFormat(), 0);
        currentItem = nullptr;
        editorMode = COLLAGE_PAGE_BACKGROUND;
        lastEditedCollageId = 0;
    }

    void TearDown() override {
        collageSnapshotClear(&collageUndoStack);
        collageSnapshotClear(&collageRedoStack);
        for (HostList* list : {&ElementList, &DeletedElementList})
            while (auto* e = static_cast<Element*>(listFirst(list))) {
                listUnlink(list, e);
                collageFree(e->collage);
                opFreeImage(e->stamp);
                std::free(e);
            }
        currentItem = nullptr;
    }

    Element* newElement(int32_t kind) {
        Element* e = elementNew(kind);
        e->duration = 125;
        listAppend(&ElementList, e);
        return e;
    }

    Element* addPhoto() {
        Element* e = newElement(ELEM_PHOTO);
        e->avRecord = standinNewAVRecord("photo", StandinMedia::Photo, 0);
        return e;
    }

    Element* addVideo(int lengthFrames) {
        Element* e = newElement(ELEM_VIDEO);
        e->avRecord = standinNewAVRecord("video", StandinMedia::Video, lengthFrames);
        return e;
    }

    Element* addCollage() {
        Element* e = newElement(ELEM_COLLAGE);
        e->sourceWidth = e->cropWidth = 720;
        e->sourceHeight = e->cropHeight = 576;
        EXPECT_EQ(collageNew(e), 0);
        return e;
    }

    // A picture item showing the element, made as a colour area and turned
    // into a picture so that no picture has to be fetched.
    static CollageItem* addPictureItem(Collage* c, int32_t uid) {
        CollageItem* p = collageItemNew(c, ITEM_COLOUR, 0, nullptr);
        p->itemKind = ITEM_PICTURE;
        p->source.fillKind = FILL_ELEMENT;
        p->source.elementId = uid;
        p->source.fit = FIT_KEEP;
        return p;
    }

    static CollageItem* item(const Collage* c, int32_t n) {
        return static_cast<CollageItem*>(listNth(&c->items, n));
    }
};
