// Element list operations: duplicate, delete, undelete, purge, find.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host_image.h"
#include "host_nsl.h"
#include "support/camera_keys.h"
#include "gui/camera_path/camera_path_model.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/entry/host_entries.h"
#include "standin/standin.h"
#include "list_free.h"

namespace {

class ElementListTest : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        // Both list heads are globals shared by all tests, so they are set up afresh before
        // anything is appended.
        listInit(&ElementList);
        listInit(&DeletedElementList);
        // Looked up again for each test, after the reset, because one test hides the symbol and
        // repeats the lookup, which would otherwise leave the hook missing for those that follow.
        findSaveProjectHook();
    }

    void TearDown() override {
        // A test may end with elements in either list, so both are emptied. The callback releases
        // only the camera path; a test that gives an element a stamp and does not purge it has to
        // free that image itself.
        for (HostList* list : {&ElementList, &DeletedElementList})
            common::listFreeAll(list, [](void* node) { cameraPathFree(static_cast<Element*>(node)->cameraPath); });
    }

    // A photo element with its own copy of a new scene, appended to the list.
    Element* addPhoto(const char* name) {
        Element* e = elementNew(ELEM_PHOTO);
        e->avRecord = standinNewAVRecord(name, StandinMedia::Photo, 0);
        e->duration = 125;
        listAppend(&ElementList, e);
        return e;
    }

    // Returns the element pointers in list order, so one comparison checks identity, order and
    // length together.
    static std::vector<Element*> order(const HostList& list) {
        std::vector<Element*> out;
        for (auto* e = static_cast<Element*>(listFirst(&list)); e; e = static_cast<Element*>(listNext(e)))
            out.push_back(e);
        return out;
    }
};

// A new element has neutral levels, is in the show, has no picture editor
// frame and its own uid; everything else starts empty, in no list.
TEST_F(ElementListTest, NewElementsHaveTheDefaults) {
    Element* a = elementNew(ELEM_COLLAGE);
    Element* b = elementNew(ELEM_VIDEO);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->kind, ELEM_COLLAGE);
    EXPECT_EQ(b->kind, ELEM_VIDEO);
    EXPECT_NE(a->uid, 0);
    EXPECT_NE(a->uid, b->uid);
    EXPECT_EQ(a->brightness, 100);
    EXPECT_EQ(a->contrast, 100);
    EXPECT_EQ(a->saturation, 100);
    EXPECT_EQ(a->gamma, 0);
    EXPECT_EQ(a->inShow, 1);
    for (int16_t v : a->editRect) EXPECT_EQ(v, -1);
    EXPECT_EQ(a->avRecord, 0);
    EXPECT_EQ(a->duration, 0);
    EXPECT_EQ(a->cropWidth, 0);
    EXPECT_EQ(a->collage, nullptr);
    EXPECT_EQ(listCount(&ElementList), 0);
    // Neither element was put in a list, so TearDown would not reach them and they are freed here.
    std::free(a);
    std::free(b);
}

TEST_F(ElementListTest, UndeleteBringsBackTheLastDeleted) {
    Element* a = addPhoto("a");
    Element* b = addPhoto("b");
    Element* c = addPhoto("c");
    ASSERT_EQ(elementDelete(a, "project"), 0);
    ASSERT_EQ(elementDelete(c, "project"), 0);
    EXPECT_EQ(order(ElementList), std::vector<Element*>{b});
    // Deleted elements are appended, so the last entry is the latest deletion. Undelete takes c
    // from that end and puts it back right after the element it is given, b.
    EXPECT_EQ(order(DeletedElementList), (std::vector<Element*>{a, c}));

    EXPECT_EQ(elementUndelete(b), c);
    EXPECT_EQ(order(ElementList), (std::vector<Element*>{b, c}));
    EXPECT_EQ(order(DeletedElementList), std::vector<Element*>{a});
    EXPECT_EQ(standinBeepCount(), 0);
}

TEST_F(ElementListTest, UndeleteOfAnEmptyListBeepsAndChangesNothing) {
    Element* a = addPhoto("a");
    EXPECT_EQ(elementUndelete(a), nullptr);
    EXPECT_EQ(standinBeepCount(), 1);
    EXPECT_EQ(order(ElementList), std::vector<Element*>{a});
}

TEST_F(ElementListTest, DeletingAnElementNotInTheListFails) {
    Element* a = addPhoto("a");
    ASSERT_EQ(elementDelete(a, "project"), 0);
    // After the first deletion the element is in the deleted list and no longer in the show, so a
    // second attempt returns -1 and must not add it there twice.
    EXPECT_EQ(elementDelete(a, "project"), -1);
    EXPECT_EQ(elementDelete(nullptr, "project"), -1);
    EXPECT_EQ(listCount(&DeletedElementList), 1);
}

TEST_F(ElementListTest, DuplicateGetsNewUidAndRecordCopiesWithTheSaveHook) {
    Element* a = addPhoto("a");
    Element* b = addPhoto("b");
    a->renderedRecord = standinNewAVRecord("rendered", StandinMedia::Video, 50);
    a->rotation = 90;
    a->fineAngle = 1.5;
    // The source has a stamp so that the null stamp of the copy means something: the image is
    // neither shared nor copied.
    a->stamp = opAllocImage(8, 8, IMAGE_FORMAT_YUVA, 0);

    Element* copy = elementDuplicate(a);
    ASSERT_NE(copy, nullptr);
    // The copy goes directly behind its source, not to the end of the list.
    EXPECT_EQ(order(ElementList), (std::vector<Element*>{a, copy, b}));
    EXPECT_NE(copy->uid, a->uid);
    EXPECT_NE(copy->avRecord, a->avRecord);
    EXPECT_NE(copy->renderedRecord, a->renderedRecord);
    EXPECT_TRUE(standinAVRecordExists(copy->avRecord));
    EXPECT_TRUE(standinAVRecordExists(copy->renderedRecord));
    EXPECT_EQ(standinSaveHookCalls(), 2);  // one per AV-record copy
    EXPECT_EQ(copy->stamp, nullptr);
    EXPECT_EQ(copy->rotation, 90);
    EXPECT_EQ(copy->fineAngle, 1.5);
    EXPECT_EQ(copy->duration, 125);

    // Without rendered record: one copy, one call.
    Element* second = elementDuplicate(b);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->renderedRecord, 0);
    EXPECT_EQ(standinSaveHookCalls(), 3);
    // TearDown does not free stamps, and this element is never purged.
    opFreeImage(a->stamp);
}

TEST_F(ElementListTest, DuplicateWithoutTheHostSaveHookStillCopies) {
    standinHideSymbol("mainSaveProject", true);
    // The lookup in SetUp already found the hook, so it has to be repeated once the symbol is
    // hidden.
    findSaveProjectHook();
    Element* a = addPhoto("a");
    ASSERT_NE(elementDuplicate(a), nullptr);
    EXPECT_EQ(standinSaveHookCalls(), 0);
}

TEST_F(ElementListTest, DuplicateOfAVanishedRecordFailsAndLeavesTheList) {
    Element* a = addPhoto("a");
    // The element keeps its handle while the record behind it is gone, which makes the copy of the
    // record fail.
    nslDeleteAVRecord(a->avRecord);
    const int records = standinAVRecordCount();
    EXPECT_EQ(elementDuplicate(a), nullptr);
    EXPECT_EQ(listCount(&ElementList), 1);
    // The same number of records as before the call: a failed duplicate leaves no half-made copy
    // behind.
    EXPECT_EQ(standinAVRecordCount(), records);
    EXPECT_FALSE(standinLogCodes().empty());
}

TEST_F(ElementListTest, PurgeReleasesEverythingADeletedElementOwns) {
    Element* a = addPhoto("a");
    Element* b = addPhoto("b");
    addPhoto("kept");
    a->renderedRecord = standinNewAVRecord("rendered", StandinMedia::Video, 50);
    a->stamp = opAllocImage(8, 8, IMAGE_FORMAT_YUVA, 0);
    // Both counts are taken after the stamp and the rendered record exist, so the differences
    // below cover them.
    const int images = standinLiveImageCount();
    const int records = standinAVRecordCount();
    ASSERT_EQ(elementDelete(a, "project"), 0);
    ASSERT_EQ(elementDelete(b, "project"), 0);

    purgeDeletedElements("/tmp/project");
    EXPECT_EQ(listCount(&DeletedElementList), 0);
    EXPECT_EQ(listCount(&ElementList), 1);
    EXPECT_EQ(standinAVRecordCount(), records - 3);
    EXPECT_EQ(standinSaveHookCalls(), 3);  // a's two records, b's one
    EXPECT_EQ(standinLiveImageCount(), images - 1);
    // One stamp deletion for each purged element, although only the first had a stamp image in
    // memory.
    EXPECT_EQ(standinStampDeletions(), 2);
}

TEST_F(ElementListTest, DuplicateCopiesTheCameraPathWithItsClip) {
    Element* a = addPhoto("a");
    // Fields left out of a key are zero. The middle key is a control key, so the copy has to keep
    // the key types as well as the positions.
    a->cameraPath = makeCameraPath({{.x = 10, .y = 20, .hold = 5}, {.type = CAMERA_KEY_CONTROL, .x = 30}, {.x = 50}});
    a->cameraPath->renderedClip = standinNewAVRecord("clip", StandinMedia::Video, 10);

    Element* copy = elementDuplicate(a);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->cameraPath, nullptr);
    ASSERT_NE(copy->cameraPath, a->cameraPath);
    EXPECT_NE(copy->cameraPath->pathId, a->cameraPath->pathId);
    ASSERT_EQ(listCount(&copy->cameraPath->keys), 3);
    // The keys must be separate objects with equal content, since each path frees its own keys.
    EXPECT_NE(keyAt(copy->cameraPath, 1), keyAt(a->cameraPath, 1));
    EXPECT_EQ(keyAt(copy->cameraPath, 1)->holdFrames, 5);
    EXPECT_EQ(keyAt(copy->cameraPath, 2)->type, CAMERA_KEY_CONTROL);
    EXPECT_EQ(keyAt(copy->cameraPath, 3)->x, 50);
    EXPECT_NE(copy->cameraPath->renderedClip, a->cameraPath->renderedClip);
    EXPECT_TRUE(standinAVRecordExists(copy->cameraPath->renderedClip));
    EXPECT_EQ(standinSaveHookCalls(), 2);  // the element's record and the clip
}

TEST_F(ElementListTest, PurgeFreesTheCameraPathAndDeletesItsClip) {
    Element* a = addPhoto("a");
    a->cameraPath = makeCameraPath({{.x = 10, .y = 20}});
    a->cameraPath->renderedClip = standinNewAVRecord("clip", StandinMedia::Video, 10);
    const int records = standinAVRecordCount();
    ASSERT_EQ(elementDelete(a, "project"), 0);
    purgeDeletedElements("/tmp/project");
    // Two records go, the photo's own and the clip of its camera path. The clip is reachable only
    // through the path, so it has to be deleted before the path is freed.
    EXPECT_EQ(standinAVRecordCount(), records - 2);
    EXPECT_EQ(standinSaveHookCalls(), 2);  // the element's record and the clip
    EXPECT_TRUE(standinLogCodes().empty());
}

TEST_F(ElementListTest, FindByUidTakesTheFirstMatch) {
    Element* a = addPhoto("a");
    Element* b = addPhoto("b");
    EXPECT_EQ(elementFindByUid(b->uid), b);
    EXPECT_EQ(elementFindByUid(a->uid), a);
    // An id that no element has gives null, not the nearest or first element.
    EXPECT_EQ(elementFindByUid(-5), nullptr);
    ASSERT_EQ(elementDelete(a, "project"), 0);
    EXPECT_EQ(elementFindByUid(a->uid), nullptr);  // only the show counts
}

}  // namespace
