// Meters: a window with the text, a bar and the count on the screen, and the
// same bar printed on a stream when headless (never on a stderr that is not a
// terminal unless asked for).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "standin/gui/screen.h"
#include "support/gui_fixture.h"

namespace {

using namespace guitest;
using standin::gui::kGadgetActive;

using Meters = Gui;

MeterRecord meterRecord(const char16_t* text, int maximum) {
    MeterRecord record = {};
    record.text = x(text);
    record.maximum = maximum;
    record.style = 2;
    return record;
}

std::string readAll(FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string out;
    for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<char>(c));
    return out;
}

// Pixels of the bar's colour on the first row inside the bar (the count is
// drawn lower, in the middle of the bar).
int filledPixels(const VgPanel* window) {
    const int barY = window->y + 2 * vgConvertWidth(8) + standin::gui::rowHeight() + 1;
    int n = 0;
    for (int xx = window->x; xx < window->x + window->width; ++xx) n += standinScreenPixel(xx, barY) == kGadgetActive;
    return n;
}

TEST_F(Meters, DrawnAsAWindowWhoseBarFollowsThePosition) {
    const auto before = grab();
    MeterRecord record = meterRecord(u"Importing scenes", 4);
    Meter* meter = vreqOpenMeter(&record);
    ASSERT_NE(meter, nullptr);
    ASSERT_FALSE(standin::gui::windows().empty());
    const VgPanel* window = standin::gui::windows().back();
    const int bar = window->width - 2 * vgConvertWidth(8) - 2;
    EXPECT_EQ(filledPixels(window), 0);
    EXPECT_NE(grab(), before);
    const int positions[] = {1, 2, 4, 9};  // past the maximum: a full bar
    const int expected[] = {bar / 4, bar / 2, bar, bar};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(vreqUpdateMeter(meter, 3, positions[i]), 0);
        EXPECT_EQ(filledPixels(window), expected[i]) << positions[i];
    }
    EXPECT_EQ(vreqUpdateMeter(meter, 1, 2), -1);  // only mode 3 sets the position
    vreqCloseMeter(meter);
    EXPECT_TRUE(standin::gui::windows().empty());
    EXPECT_EQ(grab(), before);
    const auto meters = standinMeters();
    ASSERT_EQ(meters.size(), 1u);
    EXPECT_EQ(meters[0].title, u"Importing scenes");
    EXPECT_EQ(meters[0].positions, (std::vector<int>{1, 2, 4, 9}));
    EXPECT_TRUE(meters[0].closed);
}

TEST_F(Meters, PrintedAsABarOnTheConfiguredStream) {
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    standinSetMeterStream(out);
    MeterRecord record = meterRecord(u"Render", 4);
    Meter* meter = vreqOpenMeter(&record);
    ASSERT_NE(meter, nullptr);
    vreqUpdateMeter(meter, 3, 1);
    vreqUpdateMeter(meter, 3, 4);
    vreqCloseMeter(meter);
    const std::string bar = readAll(out);
    std::fclose(out);
    EXPECT_EQ(bar, "\rRender [" + std::string(30, ' ') + "] 0/4" +
                       "\rRender [" + std::string(7, '#') + std::string(23, ' ') + "] 1/4" +
                       "\rRender [" + std::string(30, '#') + "] 4/4\n");
}

TEST_F(Meters, QuietOnAStderrThatIsNoTerminalUnlessAskedFor) {
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        if (forced)
            setenv("LUMORIA2_METER_BAR", "1", 1);
        else
            unsetenv("LUMORIA2_METER_BAR");
        testing::internal::CaptureStderr();  // stderr becomes a file
        MeterRecord record = meterRecord(u"Stamps", 2);
        Meter* meter = vreqOpenMeter(&record);
        vreqUpdateMeter(meter, 3, 2);
        vreqCloseMeter(meter);
        const std::string printed = testing::internal::GetCapturedStderr();
        if (forced)
            EXPECT_EQ(printed, "\rStamps [" + std::string(30, ' ') + "] 0/2\rStamps [" + std::string(30, '#') + "] 2/2\n");
        else
            EXPECT_EQ(printed, "");
    }
    unsetenv("LUMORIA2_METER_BAR");
}

TEST_F(Meters, RefusedMetersAndBadCallsFailCleanly) {
    standinFailMeters(true);
    MeterRecord record = meterRecord(u"Never", 3);
    EXPECT_EQ(vreqOpenMeter(&record), nullptr);
    EXPECT_TRUE(standin::gui::windows().empty());
    EXPECT_EQ(vreqOpenMeter(nullptr), nullptr);
    EXPECT_EQ(vreqUpdateMeter(nullptr, 3, 1), -1);
    vreqCloseMeter(nullptr);
}

}  // namespace
