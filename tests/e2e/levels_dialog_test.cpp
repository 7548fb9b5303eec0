// The levels dialog opened from the main window (key e): its sliders preview
// at once and OK stores them into the element it was opened for.
#include <string>
#include <vector>

#include "editor_session.h"

namespace {

using LevelsDialog = EditorSession;

std::vector<int32_t> levelsOf(const Element& e) { return {e.brightness, e.contrast, e.saturation, e.gamma}; }

TEST_F(LevelsDialog, OkStoresTheSlidersAndRemakesTheStamp) {
    addPhotos(2);
    importAll();
    const int stamps = standinStampDeletions();
    const std::string shot = (base / "levels.png").string();
    EXPECT_EQ(edit("key 'e'\nslide \"Brightness\" 150\nslide \"Saturation\" 20\nslide \"Gamma\" -20\n"
                   "screenshot " + shot + "\nclick \"OK\"\n"),
              0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(levelsOf(firstStored()), (std::vector<int32_t>{150, 100, 20, -20}));
    EXPECT_EQ(standinStampDeletions(), stamps + 1);
    // The preview showed the moved sliders before OK.
    expectGolden(shot, "dialog_levels");
}

TEST_F(LevelsDialog, CancelAndCloseStoreNothing) {
    addPhotos(1);
    importAll();
    EXPECT_EQ(edit("key 'e'\nslide \"Contrast\" 40\nclick \"Cancel\"\nkey 'e'\nslide \"Contrast\" 40\nclose \"Levels\"\n"),
              0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(levelsOf(firstStored()), (std::vector<int32_t>{100, 100, 100, 0}));
}

// The element cut while its dialog is open: OK stores nothing, and the
// values never reach the element selected then.
TEST_F(LevelsDialog, ValuesNeverLandOnAnotherElement) {
    addPhotos(2);
    importAll();
    EXPECT_EQ(edit("key 'e'\nslide \"Brightness\" 30\nkey 0xE002\nclick \"OK\"\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    const std::vector<std::vector<int32_t>> all = {levelsOf(firstStored())};
    EXPECT_EQ(all, (std::vector<std::vector<int32_t>>{{100, 100, 100, 0}}));
    EXPECT_EQ(storedValues([](const Element&) { return 0; }).size(), 1u);
}

}  // namespace
