// The wheel scrolls the list or grid under the pointer, held between the first
// row and the last screenful; elsewhere it reaches the program as a message.
#include <string>
#include <vector>

#include "support/gui_fixture.h"

namespace {

using namespace guitest;

using Wheel = Gui;

std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

TEST_F(Wheel, ScrollsTheListUnderThePointerAndClamps) {
    VgPanel* window = openWindow(400, 300);
    std::vector<std::u16string> names;
    for (int i = 0; i < 30; ++i) names.push_back(u"line " + standinToText(std::to_string(i)));
    for (int i = 0; i < 30; ++i) listAppend(&items, newItem(LIST_ITEM_LINE, names[i].c_str(), i));
    const int rows = 8, height = rows * standin::gui::rowHeight() + 2;
    const VgElement list = vgAddListview(window, 10, 10, 200, height, &items, 0, nullptr);
    standin::gui::Gadget* g = standin::gui::findElement(list);
    ASSERT_NE(g, nullptr);
    const int over = window->x + 50, overY = window->y + 30;
    // Each step is checked after it runs: a script line runs per receive, so
    // the steps are followed by a click on the top line that reports it.
    struct Step {
        int steps;
        int topRow;
    };
    const Step steps[] = {
        {-1, 3},            // backward: later lines
        {-2, 9},
        {-100, 30 - rows},  // held at the last screenful
        {1, 30 - rows - 3},
        {100, 0},           // held at the first line
    };
    std::string script;
    for (const Step& s : steps) script += "wheel " + std::to_string(s.steps) + " " + at(over, overY) + "\nclick " + at(over, window->y + 12) + "\n";
    script += "wheel -1 " + at(window->x + 300, overY) + "\n";  // beside the list
    standinSetScript(script);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.steps);
        const GuiMessage m = receive();  // the wheel sent nothing: the click comes first
        ASSERT_EQ(m.type, GUI_MSG_ELEMENT);
        EXPECT_EQ(m.event.element, list);
        EXPECT_EQ(g->topRow, s.topRow);
        EXPECT_EQ(m.event.value, s.topRow);  // the line drawn at the top is the one clicked
        int x0, y0, w, h;
        EXPECT_TRUE(standin::gui::itemRect(g, s.topRow, x0, y0, w, h));
        EXPECT_FALSE(standin::gui::itemRect(g, s.topRow + rows, x0, y0, w, h));
    }
    const GuiMessage m = receive();
    EXPECT_EQ(m.type, GUI_MSG_WHEEL);
    EXPECT_EQ(m.wheel.x, window->x + 300);
    EXPECT_EQ(m.wheel.direction, -1);
    EXPECT_EQ(standinScriptErrors(), 0);
}

TEST_F(Wheel, ScrollsAGridByRowsAndLeavesADisabledOneAlone) {
    VgPanel* window = openWindow(400, 300);
    for (int i = 0; i < 22; ++i) listAppend(&items, newItem(0, nullptr, i));  // 4 a row: 6 rows
    const VgElement grid = vgAddGridview(window, 10, 10, 160, 80, 40, 40, &items, nullptr, 0, nullptr);
    standin::gui::Gadget* g = standin::gui::findElement(grid);
    const std::string over = at(window->x + 20, window->y + 20);
    standinSetScript("wheel -1 " + over + "\nclose\nwheel -9 " + over + "\nclose\nwheel -2 " + over + "\nclose\n");
    const int expected[] = {1, 4, 4};
    for (int i = 0; i < 3; ++i) {
        if (i == 2) vgDisableElement(window, grid);
        EXPECT_EQ(receive().type, GUI_MSG_CLOSE);
        EXPECT_EQ(g->topRow, expected[i]) << i;
    }
    // what is drawn follows: the cell at the top left is now item 16
    int x0, y0, w, h;
    ASSERT_TRUE(standin::gui::itemRect(g, 16, x0, y0, w, h));
    EXPECT_EQ(x0, window->x + 10);
    EXPECT_EQ(y0, window->y + 10);
}

}  // namespace
