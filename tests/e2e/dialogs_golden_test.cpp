// The dialogs and choosers of the main window as drawn, each in a screenshot
// taken while it is open (tolerance in EditorSession::expectGolden).
#include <string>

#include "editor_session.h"

namespace {

struct Shot {
    const char* name;
    std::string before;  // the script up to the screenshot
    std::string after;   // what closes the dialog again
};

class DialogGolden : public EditorSession, public ::testing::WithParamInterface<Shot> {};

TEST_P(DialogGolden, IsDrawnAsBefore) {
    const Shot& s = GetParam();
    addPhotos(3);
    importAll();
    const std::string shot = (base / "shot.png").string();
    EXPECT_EQ(edit(s.before + "screenshot " + shot + "\n" + s.after), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    std::string name = "dialog_";
    name += s.name;
    expectGolden(shot, name);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogGolden,
    ::testing::Values(Shot{"settings", "key 's'\n", "click \"Cancel\"\n"},
                      Shot{"apply_duration", "key 's'\nchoose \"Picture duration\" 2\nclick \"OK\"\n",
                           "click \"Cancel\"\n"},
                      Shot{"settings_after_reset", "key 's'\nanswer yes\nclick \"Reset everything...\"\n",
                           "click \"Cancel\"\n"},
                      Shot{"bin_chooser", "key 'x'\n", "click \"Cancel\"\n"},
                      Shot{"batch_chooser", "key 'o'\n", "click \"Cancel\"\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
