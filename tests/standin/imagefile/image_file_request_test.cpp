// The image-file requester, answered by queued requester answers.
#include <gtest/gtest.h>

#include <cstring>

#include "host_imagefile.h"
#include "standin/standin.h"

namespace {

// Drives the image-file requester from setup to result, with queued answers in place of a user.
// The fixture allocates a request and adds its options before each test. A test then queues an
// answer, runs the request, and reads the status and the chosen reference.
class ImageFileRequest : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        request = txAllocRequest(0);
        ASSERT_NE(request, nullptr);
        ASSERT_EQ(txAddOptions(request, 1), 0);
    }
    void TearDown() override { txFreeRequest(request); }
    TxRequest* request = nullptr;
};

TEST_F(ImageFileRequest, AcceptedAnswerNamesTheChosenFile) {
    // The answer holds whether it was accepted, the path, and an optional opacity, here 90.
    standinQueueRequesterAnswer({true, "/pictures/sun.png", {90}});
    ASSERT_EQ(txRequest(request, 0), 0);
    EXPECT_EQ(txGetStatus(request), 1);
    ImageFileRef ref = {};
    EXPECT_EQ(txGetPrefs(request, &ref, 100), -1);  // not a reference's size
    ASSERT_EQ(txGetPrefs(request, &ref, 112), 0);
    EXPECT_STREQ(ref.path, "/pictures/sun.png");
    EXPECT_EQ(txGetAlpha(&ref), 90);
}

TEST_F(ImageFileRequest, PresetOpacityStaysWhenTheAnswerGivesNone) {
    ImageFileRef preset = {};
    ASSERT_TRUE(standinImageFileRef("/pictures/old.png", 40, &preset));
    // The preset has to be in place before the request runs, since its opacity is what remains
    // when the answer brings only a path.
    ASSERT_EQ(txSetPrefs(request, &preset), 0);
    standinQueueRequesterAnswer({true, "/pictures/new.png", {}});
    ASSERT_EQ(txRequest(request, 0), 0);
    ImageFileRef ref = {};
    ASSERT_EQ(txGetPrefs(request, &ref, 112), 0);
    EXPECT_STREQ(ref.path, "/pictures/new.png");
    EXPECT_EQ(txGetAlpha(&ref), 40);
}

TEST_F(ImageFileRequest, CancelNothingQueuedOrAnOverlongPathChooseNothing) {
    standinQueueRequesterAnswer({false, "/pictures/sun.png", {}});
    standinQueueRequesterAnswer({true, std::string(150, 'p'), {}});
    // Three requests meet two queued answers, so the last one finds the queue empty. txRequest
    // returns 0 in all three cases; only the status and txGetPrefs tell that nothing was chosen.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(txRequest(request, 0), 0);
        EXPECT_EQ(txGetStatus(request), 0) << i;
        ImageFileRef ref = {};
        EXPECT_EQ(txGetPrefs(request, &ref, 112), -1);
    }
    EXPECT_EQ(txRequest(nullptr, 0), -1);
    txFreeRequest(nullptr);
}

}  // namespace
