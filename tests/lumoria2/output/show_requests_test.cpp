// The jingle's sound requester and the project information box.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host_res.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/output/show_requests.h"
#include "lumoria2/project/element_list.h"
#include "standin/standin.h"
#include "list_free.h"

namespace {

class ShowRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        listInit(&ElementList);
        stringCatalogue = resLoadStrings("lumoria2");
        ASSERT_NE(stringCatalogue, nullptr);
    }
    void TearDown() override {
        common::listFreeAll(&ElementList);
        resFreeStrings(stringCatalogue);
        // The catalogue pointer is global, so it must not outlive the strings just freed.
        stringCatalogue = nullptr;
    }
    char file[JINGLE_TEXT_SIZE] = {};
    xchar title[JINGLE_TEXT_SIZE] = {};
};

TEST_F(ShowRequestsTest, AChosenSoundGivesItsFileTitleAndOrientation) {
    standinQueueRequesterAnswer({true, "/sounds/chime.wav", {}});
    // Starting at -5 shows whether the call writes the orientation: success sets 0, the other
    // outcomes leave -5.
    int32_t orientation = -5;
    ASSERT_EQ(chooseJingle(file, title, &orientation), 1);
    EXPECT_STREQ(file, "/sounds/chime.wav");
    // The title is the file name without folder and extension.
    EXPECT_EQ(standinFromText(title), "chime");
    EXPECT_EQ(orientation, 0);
    EXPECT_TRUE(standinLogCodes().empty());
}

TEST_F(ShowRequestsTest, ACancelledRequesterGivesNothing) {
    standinQueueRequesterAnswer({false, "", {}});
    int32_t orientation = -5;
    EXPECT_EQ(chooseJingle(file, title, &orientation), 0);
    EXPECT_EQ(orientation, -5);
    EXPECT_STREQ(file, "");
}

// A path longer than the file buffer is refused by the requester, never cut: logged.
TEST_F(ShowRequestsTest, AFileNameThatDoesNotFitIsLogged) {
    // The path is 1 + 1200 + 4 = 1205 characters long.
    standinQueueRequesterAnswer({true, "/" + std::string(1200, 's') + ".wav", {}});
    int32_t orientation = -5;
    // The result is 0 as for a cancel; only the log entry tells them apart.
    EXPECT_EQ(chooseJingle(file, title, &orientation), 0);
    EXPECT_TRUE(standinLogged(4267));
    EXPECT_EQ(orientation, -5);
}

TEST_F(ShowRequestsTest, ProjectInfoCountsTheShowAndTheRest) {
    // Three ones and one zero give the 4, 3 and 1 expected below.
    for (int inShow : {1, 0, 1, 1}) {
        Element* e = elementNew(ELEM_PHOTO);
        e->inShow = inShow;
        listAppend(&ElementList, e);
    }
    showProjectInfo();
    const auto requests = standinTextRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, standinToText("Project information"));
    EXPECT_EQ(requests[0].text, standinToText("lumoria2 version 1.0\n\nElements in the project: 4\n"
                                              "In the show: 3\nLeft out of the show: 1\n"));
}

}  // namespace
