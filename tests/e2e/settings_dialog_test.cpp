// The settings dialog and the apply-duration box, opened from the main window
// by script: what they store in the elements and what they make the window do.
#include <fstream>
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

namespace {

// The settings file's words at fixed places while its lists are empty and it
// has no jingle: the duration index (4), the thumbnail size (12) and
// reservedOption2 (68).
class SettingsFile : public EditorSession {
protected:
    std::string file() const { return (projectDir() / "lmset.dat").string(); }
    int32_t word(size_t offset) {
        std::ifstream in(file(), std::ios::binary);
        uint8_t b[4] = {};
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(b), 4);
        EXPECT_TRUE(in.good()) << offset;
        return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    void setWord(size_t offset, int32_t value) {
        std::fstream io(file(), std::ios::binary | std::ios::in | std::ios::out);
        io.seekp(static_cast<std::streamoff>(offset));
        const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        io.write(reinterpret_cast<const char*>(b), 4);
        ASSERT_TRUE(io.good());
    }
    void SetUp() override {
        EditorSession::SetUp();
        addPhotos(2);
        importAll();
        // Nothing in the lists, no jingle: the places below hold.
        for (size_t empty : {32u, 36u, 40u, 56u}) ASSERT_EQ(word(empty), 0) << empty;
    }
    static constexpr size_t kDuration = 4, kThumbnail = 12, kReserved2 = 68;
};

TEST_F(SettingsFile, SmoothCameraMotionIsBitZeroOfReservedOption2AndKeepsTheOtherBits) {
    setWord(kReserved2, 6);
    EXPECT_EQ(edit("key 's'\nclick \"Smooth camera motion\"\nclick \"OK\"\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(word(kReserved2), 7);
    // Cancel keeps the tick as stored; unticking and OK clears only bit 0.
    EXPECT_EQ(edit("key 's'\nclick \"Smooth camera motion\"\nclick \"Cancel\"\n"), 0);
    EXPECT_EQ(word(kReserved2), 7);
    EXPECT_EQ(edit("key 's'\nclick \"Smooth camera motion\"\nclick \"OK\"\n"), 0);
    EXPECT_EQ(word(kReserved2), 6);
}

TEST_F(SettingsFile, TheThumbnailSizeIsStoredFromThePopup) {
    EXPECT_EQ(word(kThumbnail), 3);
    EXPECT_EQ(edit("key 's'\nchoose \"Thumbnail size\" 0\nclick \"OK\"\n"), 0);
    EXPECT_EQ(word(kThumbnail), 1);
}

// Reset, then OK: the popups' values (duration 2 s, thumbnails 5) are stored
// again; reset, then Cancel: the reset values stay. The elements go either way.
TEST_F(SettingsFile, ResetThenOkStoresThePopupsAndResetThenCancelKeepsTheResetValues) {
    EXPECT_EQ(edit("key 's'\nchoose \"Picture duration\" 1\nchoose \"Thumbnail size\" 4\nclick \"OK\"\nclick \"OK\"\n"),
              0);
    ASSERT_EQ(word(kDuration), 1);
    ASSERT_EQ(word(kThumbnail), 5);
    EXPECT_EQ(edit("key 's'\nanswer yes\nclick \"Reset everything...\"\nclick \"OK\"\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(word(kDuration), 1);
    EXPECT_EQ(word(kThumbnail), 5);
    EXPECT_TRUE(storedValues([](const Element&) { return 0; }).empty());
    addPhotos(1);
    importAll();
    EXPECT_EQ(edit("key 's'\nanswer yes\nclick \"Reset everything...\"\nclick \"Cancel\"\n"), 0);
    EXPECT_EQ(word(kDuration), 4);
    EXPECT_EQ(word(kThumbnail), 3);
}

}  // namespace
