// The settings dialog and the apply-duration box, opened from the main window
// by script: what they store in the elements and what they make the window do.
#include <string>
#include <vector>

#include "editor_session.h"
#include "support/golden_png.h"

namespace {

using SettingsDialog = EditorSession;

int32_t duration(const Element& e) { return e.duration; }
int32_t rendered(const Element& e) { return e.renderedRecord != 0; }

struct ApplyCase {
    const char* name;
    std::string answer;  // the apply-duration box
    std::vector<int32_t> seconds;
    std::vector<int32_t> rendered;
};

class ApplyDuration : public EditorSession, public ::testing::WithParamInterface<ApplyCase> {};

// Three photos of 5 seconds, the second given 1 second, all rendered; the
// default then becomes 3 seconds.
TEST_P(ApplyDuration, GivesTheNewDefaultToTheElementsChosen) {
    const ApplyCase& c = GetParam();
    addPhotos(3);
    importAll();
    EXPECT_EQ(edit("click @640,620 1\nchoose \"Duration\" 0\nkey 'o'\nclick \"Render\"\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(edit("key 's'\nchoose \"Picture duration\" 2\nclick \"OK\"\n" + c.answer), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    std::vector<int32_t> expected;
    for (int32_t s : c.seconds) expected.push_back(25 * s);
    EXPECT_EQ(storedValues(duration), expected);
    EXPECT_EQ(storedValues(rendered), c.rendered);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ApplyDuration,
    ::testing::Values(ApplyCase{"ToAll", "click \"OK\"\n", {3, 3, 3}, {0, 0, 0}},
                      ApplyCase{"ToThoseOfTheOldDefault", "click \"To the elements of 5 seconds\"\nclick \"OK\"\n",
                                {3, 1, 3}, {0, 1, 0}},
                      ApplyCase{"Cancelled", "click \"Cancel\"\n", {5, 1, 5}, {1, 1, 1}},
                      ApplyCase{"Closed", "close\n", {5, 1, 5}, {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialog, AnUnchangedDurationAsksNothingAndCancelStoresNothing) {
    addPhotos(2);
    importAll();
    EXPECT_EQ(edit("key 's'\nclick \"OK\"\nkey 's'\nchoose \"Picture duration\" 0\nclick \"Cancel\"\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(storedValues(duration), (std::vector<int32_t>{125, 125}));
    // A later opening shows the default kept: choosing it again asks nothing.
    EXPECT_EQ(edit("key 's'\nchoose \"Picture duration\" 4\nclick \"OK\"\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
}

// A new thumbnail size makes the window and every stamp anew; a new duration alone does not.
TEST_F(SettingsDialog, AThumbnailChangeRebuildsEveryStamp) {
    addPhotos(3);
    importAll();
    int deletions = standinStampDeletions();
    EXPECT_EQ(edit("key 's'\nchoose \"Picture duration\" 1\nclick \"OK\"\nclick \"Cancel\"\n"), 0);
    EXPECT_EQ(standinStampDeletions(), deletions);
    EXPECT_EQ(edit("click @640,620 2\nkey 's'\nchoose \"Thumbnail size\" 4\nclick \"OK\"\nkey 0xE002\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(standinStampDeletions(), deletions + 3 + 1);  // every stamp, then the cut element's
    // The selection survived the rebuild: the cut took the third photo.
    EXPECT_EQ(storedValues(duration).size(), 2u);
}

// The reset empties the project at once: the grid shows nothing, and the
// commands on elements find none (a cut, a turn); the next opening asks to
// import again.
TEST_F(SettingsDialog, ResetFreesEveryElementAndLeavesNothingPointingAtThem) {
    addPhotos(2);
    importAll();
    EXPECT_EQ(edit("key 's'\nanswer yes\nclick \"Reset everything...\"\nkey 'j'\nkey 0xE002\nclick \"OK\"\n"
                   "key 'j'\nkey 0xE002\n"),
              0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_TRUE(storedValues(duration).empty());
}

TEST_F(SettingsDialog, ResetAnsweredNoKeepsEverything) {
    addPhotos(2);
    importAll();
    EXPECT_EQ(edit("key 's'\nanswer no\nclick \"Reset everything...\"\nclick \"OK\"\n"), 0);
    EXPECT_EQ(storedValues(duration).size(), 2u);
}

}  // namespace
