// An operator's settings gadgets: built on the caller's window, driven by the
// event script, changing the loaded operator's record; removed with their panel.
#include "support/gui_fixture.h"

#include "host_image.h"
#include "host_main.h"

namespace {

using namespace guitest;
using OperatorGui = Gui;

TEST_F(OperatorGui, SlidersChangeTheOperatorsPreferences) {
    VgPanel* window = openWindow(400, 200, REQUEST_OK | REQUEST_CANCEL);
    ASSERT_NE(window, nullptr);
    HostOperator* op = mainLoadOperator("transition/soft_wipe.op", 0);
    ASSERT_NE(op, nullptr);
    const auto before = grab();
    int32_t state = 0;
    ASSERT_EQ(mainBuildOpGui(window, 10, 10, 300, 100, op, &state), 0);
    EXPECT_NE(state, 0);
    EXPECT_NE(grab(), before);  // the gadgets are drawn

    // A drag given up puts the value it started from back.
    standinSetScript("slide Softness 40\nslide Direction 2\nslide Softness 70 cancel\nclick OK\n");
    int32_t gadget = -1, value = -1;
    for (int n = 0; n < 20; ++n) {
        const GuiMessage m = receive();
        if (m.type == GUI_MSG_ELEMENT && m.event.element == record.okElement) {
            EXPECT_EQ(mainDoOpGui(&m, state, op, window, 0, 1, 0, &gadget, &value), 1);  // not the operator's
            break;
        }
        EXPECT_EQ(mainDoOpGui(&m, state, op, window, 0, 1, 0, &gadget, &value) == 0,
                  m.event.code != EVENT_SLIDER_PRESSED) << "message " << n;
    }
    EXPECT_EQ(gadget, 1);
    EXPECT_EQ(value, 40);
    int32_t prefs[2] = {};
    ASSERT_EQ(opGetPrefs(op, prefs, 8), 0);
    EXPECT_EQ(prefs[0], 2);
    EXPECT_EQ(prefs[1], 40);
    EXPECT_EQ(standinScriptErrors(), 0);

    EXPECT_EQ(mainRemoveOpGui(window, state), 0);
    EXPECT_EQ(grab(), before);
    EXPECT_EQ(mainRemoveOpGui(window, state), -1);  // already gone
    mainUnloadOperator(op);
}

TEST_F(OperatorGui, RefusedWithoutAWindowOrOperator) {
    VgPanel* window = openWindow(400, 200);
    HostOperator* op = mainLoadOperator("transition/cross_fade.op", 0);
    int32_t state = 0;
    EXPECT_EQ(mainBuildOpGui(nullptr, 10, 10, 300, 100, op, &state), -1);
    EXPECT_EQ(mainBuildOpGui(window, 10, 10, 300, 100, nullptr, &state), -1);
    EXPECT_EQ(state, 0);
    mainUnloadOperator(op);
}

}  // namespace
