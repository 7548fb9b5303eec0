// Element-mode lengths of the action protocol, with the preview state set as
// an element preview sets it.
#include <gtest/gtest.h>

#include "host_image.h"
#include "lumoria2/entry/exports.h"
#include "lumoria2/render/preview_state.h"
#include "project_records.h"
#include "standin/standin.h"

namespace {

class ElementModeLength : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        previewState = {};
    }
    void TearDown() override { previewState = {}; }

    // Leaves previewState as the test set it, so a length can also be asked for with no element or
    // with no mode on.
    int32_t lengthAction() {
        ActionRecord record = {};
        record.type = ACTION_LENGTH;
        return OperatorAction(&record);
    }

    int32_t lengthOf(Element& element) {
        previewState.elementPreviewActive = 1;
        previewState.previewElement = &element;
        return lengthAction();
    }
};

TEST_F(ElementModeLength, StillsReportTwoFieldsPerFrame) {
    for (int32_t kind : {ELEM_PHOTO, ELEM_VIDEO_STILL}) {
        Element element = {};
        element.kind = kind;
        element.duration = 125;
        EXPECT_EQ(lengthOf(element), 0);
        EXPECT_EQ(standinLastLength(), 250) << "kind " << kind;
        EXPECT_EQ(previewState.lastLength, 250);
    }
}

TEST_F(ElementModeLength, VideoReportsItsTrimmedLength) {
    Element element = {};
    element.kind = ELEM_VIDEO;
    element.duration = 125;  // ignored for a played video
    // The clip's 40 doubles to 80; had the duration counted, the result would be 250.
    element.avRecord = standinNewAVRecord("clip", StandinMedia::Video, 40);
    EXPECT_EQ(lengthOf(element), 0);
    EXPECT_EQ(standinLastLength(), 80);
}

TEST_F(ElementModeLength, CollageElementReportsNothing) {
    Element element = {};
    element.kind = ELEM_COLLAGE;
    element.duration = 50;
    EXPECT_EQ(lengthOf(element), 0);
    EXPECT_EQ(standinLengthCalls(), 0);
}

// SetUp left previewElement null, so the mode is on with nothing to measure: the action fails and
// logs, and no length goes out.
TEST_F(ElementModeLength, MissingElementIsAFailure) {
    previewState.elementPreviewActive = 1;
    EXPECT_EQ(lengthAction(), -1);
    EXPECT_EQ(standinLengthCalls(), 0);
    EXPECT_FALSE(standinLogCodes().empty());
}

TEST_F(ElementModeLength, ResetTurnsEveryModeOffAndKeepsThePointers) {
    Element element = {};
    element.kind = ELEM_PHOTO;
    previewState.collagePreviewActive = 1;
    previewState.cameraPreviewActive = 1;
    previewState.elementPreviewActive = 1;
    previewState.previewElement = &element;
    ActionRecord reset = {};
    reset.type = ACTION_RESET;
    EXPECT_EQ(OperatorAction(&reset), 0);
    EXPECT_EQ(previewState.collagePreviewActive, 0);
    EXPECT_EQ(previewState.cameraPreviewActive, 0);
    EXPECT_EQ(previewState.elementPreviewActive, 0);
    EXPECT_EQ(previewState.previewElement, &element);
    // The pointer still leads to a photo, but with the three flags at 0 it no longer counts and
    // the action fails.
    EXPECT_EQ(lengthAction(), -1);
    EXPECT_EQ(standinBeepCount(), 1);
}

}  // namespace
