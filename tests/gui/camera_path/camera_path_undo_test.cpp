// Camera path undo and redo: snapshots, the 50-step limit, selection by position.
#include <gtest/gtest.h>

#include "support/camera_keys.h"
#include "gui/camera_path/camera_path_model.h"
#include "gui/camera_path/camera_path_undo.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/render/preview_state.h"
#include "standin/standin.h"

namespace {

class CameraPathUndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        findSaveProjectHook();
        listInit(&pathUndoStack);
        listInit(&pathRedoStack);
        element.cameraPath = makeCameraPath({{.x = 0}, {.type = CAMERA_KEY_CONTROL, .x = 1}, {.x = 2}});
        previewState.currentKeyPoint = keyAt(element.cameraPath, 1);
    }
    void TearDown() override {
        pathSnapshotClear(&pathUndoStack);
        pathSnapshotClear(&pathRedoStack);
        cameraPathFree(element.cameraPath);
        previewState.currentKeyPoint = nullptr;
    }
    // A change the editor would make: snapshot first, then move the first key.
    void change(int x) {
        pathSnapshotPush(&element, &pathUndoStack);
        keyAt(element.cameraPath, 1)->x = static_cast<int16_t>(x);
    }
    void undo() {
        pathSnapshotPush(&element, &pathRedoStack);
        if (CameraKey* k = pathSnapshotPop(&element, &pathUndoStack)) previewState.currentKeyPoint = k;
    }
    void redo() {
        pathSnapshotPush(&element, &pathUndoStack);
        if (CameraKey* k = pathSnapshotPop(&element, &pathRedoStack)) previewState.currentKeyPoint = k;
    }
    int firstX() const { return keyAt(element.cameraPath, 1)->x; }
    Element element = {};
};

TEST_F(CameraPathUndoTest, SixtyChangesKeepTheLastFifty) {
    for (int i = 1; i <= 60; ++i) change(i);
    EXPECT_EQ(listCount(&pathUndoStack), 50);
    for (int i = 59; i >= 10; --i) {
        undo();
        EXPECT_EQ(firstX(), i);
    }
    EXPECT_EQ(listCount(&pathUndoStack), 0);
    undo();  // nothing left: the state of the tenth change stays
    EXPECT_EQ(firstX(), 10);
    EXPECT_EQ(listCount(&pathRedoStack), 50);  // the redo stack has its own limit
}

TEST_F(CameraPathUndoTest, UndoRestoresTheSelectionByPosition) {
    previewState.currentKeyPoint = keyAt(element.cameraPath, 3);
    change(7);
    previewState.currentKeyPoint = keyAt(element.cameraPath, 1);
    undo();
    EXPECT_EQ(firstX(), 0);
    EXPECT_EQ(previewState.currentKeyPoint, keyAt(element.cameraPath, 3));

    // A key that is not in the path counts as the end: the first key is selected.
    CameraKey stray = {};
    previewState.currentKeyPoint = &stray;
    change(9);
    undo();
    EXPECT_EQ(previewState.currentKeyPoint, keyAt(element.cameraPath, 1));
}

TEST_F(CameraPathUndoTest, RestoredPathsAreNewCopiesWithoutTheClip) {
    const int32_t id = element.cameraPath->pathId;
    element.cameraPath->renderedClip = standinNewAVRecord("clip", StandinMedia::Video, 10);
    const int records = standinAVRecordCount();
    change(5);
    EXPECT_EQ(standinAVRecordCount(), records);  // the snapshot's copied clip was deleted again
    EXPECT_EQ(static_cast<PathSnapshot*>(listLast(&pathUndoStack))->path->renderedClip, 0);
    EXPECT_EQ(standinSaveHookCalls(), 2);  // copy and deletion of that clip
    undo();
    EXPECT_EQ(firstX(), 0);
    EXPECT_NE(element.cameraPath->pathId, id);
    EXPECT_EQ(element.cameraPath->renderedClip, 0);  // the clip stays deleted
    EXPECT_EQ(standinAVRecordCount(), records - 1);
}

TEST_F(CameraPathUndoTest, RedoSurvivesANewChange) {
    change(1);
    change(2);
    undo();  // back to 1; redo holds 2
    change(3);
    EXPECT_EQ(listCount(&pathRedoStack), 1);
    redo();
    EXPECT_EQ(firstX(), 2);
    undo();
    EXPECT_EQ(firstX(), 3);
}

TEST_F(CameraPathUndoTest, DroppingTheNewestForgetsOneSnapshot) {
    change(1);
    change(2);
    change(3);
    undo();  // back to 2; redo holds 3
    pathSnapshotPush(&element, &pathUndoStack);  // an adjustment mode starts ...
    pathSnapshotDropNewest();                     // ... and is cancelled
    EXPECT_EQ(listCount(&pathUndoStack), 2);
    EXPECT_EQ(listCount(&pathRedoStack), 1);  // the redo stack is left alone
    EXPECT_EQ(firstX(), 2);
    undo();
    EXPECT_EQ(firstX(), 1);
    redo();
    EXPECT_EQ(firstX(), 2);
    redo();
    EXPECT_EQ(firstX(), 3);
    pathSnapshotClear(&pathUndoStack);
    pathSnapshotDropNewest();  // empty: nothing
    EXPECT_EQ(listCount(&pathUndoStack), 0);
}

TEST_F(CameraPathUndoTest, NoPathNoSnapshot) {
    Element none = {};
    pathSnapshotPush(&none, &pathUndoStack);
    EXPECT_EQ(listCount(&pathUndoStack), 0);
    EXPECT_EQ(pathSnapshotPop(&element, &pathUndoStack), nullptr);
    EXPECT_EQ(firstX(), 0);
}

}  // namespace
