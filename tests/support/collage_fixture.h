// A fresh stand-in host with an empty element list and helpers that make
// photo, video and collage elements and collage items, and a folder of the
// test's own for the files it writes. Everything is freed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/collage_elements.h"
#include "gui/collage/collage_editor_state.h"
#include "gui/collage/collage_model.h"
#include "gui/collage/collage_undo.h"
#include "host_gui.h"
#include "host_image.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/picture_source.h"
#include "list_free.h"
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
            common::listFreeAll(list, [](void* node) {
                auto* e = static_cast<Element*>(node);
                collageFree(e->collage);
                opFreeImage(e->stamp);
            });
        currentItem = nullptr;
        stillCacheFree();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    // Square output pixels, for tests that read collage units as picture pixels.
    void useSquarePixels() {
        standinSetOutputFormat({720, 576, 1000});
        ASSERT_EQ(takeOutputFormat(), 0);
    }

    // A file of that name in the test's folder, made at the first call. The
    // path stays short: an image-file reference holds at most 99 bytes.
    std::string file(const std::string& name) {
        if (folder.empty()) {
            folder = std::filesystem::path(::testing::TempDir()) / ("collage-" + std::to_string(::getpid()));
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
        }
        return (folder / name).string();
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

    // A new item centred at (x, y) collage units and marked placed, so that
    // the preview does not centre it on the canvas.
    static CollageItem* placeItem(Collage* c, int32_t kind, int16_t x, int16_t y, int32_t elementId = 0,
                                  const ImageFileRef* imageFile = nullptr) {
        CollageItem* added = collageItemNew(c, kind, elementId, imageFile);
        added->centreX = x;
        added->centreY = y;
        added->placed = 1;
        return added;
    }

    static CollageItem* item(const Collage* c, int32_t n) {
        return static_cast<CollageItem*>(listNth(&c->items, n));
    }

private:
    std::filesystem::path folder;
};
