// The style requester: a queued answer or the drawn window changes the style
// members it names and nothing else; cancel and an ended script leave the
// style as it was and say so; the preview shows the text in the new colours.
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "support/gui_fixture.h"
#include "host_image.h"
#include "host_title.h"
#include "standin/scenes/photo_codec.h"

namespace {

using namespace guitest;

// Fixture for the style requester's tests. SetUp takes a record from the library, marks its
// reserved bytes, copies it into before, and only then points the request at it, so a test can
// compare the live style with the copy after vtStyleRequest returns. The record is owned here and
// released in TearDown.
class StyleRequester : public Gui {
protected:
    void SetUp() override {
        Gui::SetUp();
        style = vtAllocSaveStyle();
        ASSERT_NE(style, nullptr);
        std::memset(style->reserved464, 0x5A, sizeof style->reserved464);  // the library's bytes must stay
        before = *style;
        request.size = 48;
        request.text = x(u"Holiday");
        request.fontName = x(u"DejaVu Sans");
        request.fontSize = 100;
        request.flags = 9;
        request.style = style;
        request.mode = 2;
    }
    void TearDown() override {
        vtFreeSaveStyle(style);
        Gui::TearDown();
    }
    // Compares the whole record byte by byte, so a change in the 0x5A filler of reserved464 counts
    // as well as one in a named member.
    bool sameAsBefore() const { return std::memcmp(style, &before, sizeof before) == 0; }
    SaveStyle* style = nullptr;
    SaveStyle before = {};
    StyleRequest request = {};
};

// Pixels of a screenshot near a colour given as 0xRRGGBBAA.
int pixelsNear(const std::string& png, uint32_t rgba) {
    std::string reason;
    Image* shot = standin::decodePhotoFile(png, reason);
    if (!shot) return -1;
    const uint32_t want = vgRGB2YUV(rgba) >> 8;
    const auto* p = reinterpret_cast<const uint32_t*>(shot->pixels);
    int n = 0;
    for (int i = 0; i < shot->width * shot->height; ++i) {
        const uint32_t v = p[i] >> 8;
        bool close = true;
        for (int s = 0; s < 24; s += 8) close = close && std::abs(int((v >> s) & 0xFF) - int((want >> s) & 0xFF)) <= 3;
        n += close;
    }
    opFreeImage(shot);
    return n;
}

TEST_F(StyleRequester, ScriptAnswerChangesOnlyTheNamedMembers) {
    openWindow(200, 100);
    // The answer line sends no message, so the one receive below runs it, leaves the answer
    // queued, and returns on the close line. It has to happen before vtStyleRequest, which then
    // takes the answer without drawing a window.
    standinSetScript("answer-style face 0xFF0000FF outline-size 3 shadow 0x00000080 shadow-size 99\nclose\n");
    EXPECT_EQ(receive().type, GUI_MSG_CLOSE);
    closeWindow();
    ASSERT_EQ(vtStyleRequest(&request), 0);
    EXPECT_EQ(request.result & STYLE_REQUEST_CANCELLED, 0);
    EXPECT_EQ(style->faceColour, vgRGB2YUV(0xFF0000FF));
    EXPECT_EQ(style->outlineSize, 3);
    EXPECT_EQ(style->shadowColour, vgRGB2YUV(0x00000080));
    EXPECT_EQ(style->shadowSize, 50);  // held to the largest size offered
    EXPECT_EQ(style->outlineColour, before.outlineColour);
    EXPECT_EQ(std::memcmp(style->reserved464, before.reserved464, sizeof before.reserved464), 0);
    EXPECT_EQ(std::memcmp(style->tag, "SAH1", 4), 0);
    EXPECT_EQ(style->reserved460, 112);
    EXPECT_EQ(standinRequesterCalls().back().requester, "style");
    EXPECT_EQ(standinScriptErrors(), 0);
}

TEST_F(StyleRequester, WindowPicksColoursAndSizesAndShowsThem) {
    // Names of their own per process: builds running side by side share the temp folder.
    const std::string tag = std::to_string(::getpid());
    const std::string plain = testing::TempDir() + "style_plain_" + tag + ".png";
    const std::string green = testing::TempDir() + "style_green_" + tag + ".png";
    // The order matters: the first picture is taken before any change, and the colour answer must
    // already be queued when the button opens the palette requester.
    standinSetScript(
        "screenshot " + plain + "\n"
        "answer-colour 0x00FF00FF\n"   // for the palette requester the button opens
        "click \"Face colour\"\n"
        "slide \"Shadow size\" 7\n"
        "screenshot " + green + "\n"
        "click \"OK\"\n");
    ASSERT_EQ(vtStyleRequest(&request), 0);
    EXPECT_EQ(request.result & STYLE_REQUEST_CANCELLED, 0);
    EXPECT_EQ(style->faceColour, vgRGB2YUV(0x00FF00FF));
    EXPECT_EQ(style->shadowSize, 7);
    EXPECT_EQ(style->outlineSize, before.outlineSize);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_TRUE(standin::gui::windows().empty());
    // the swatch and the preview's letters turned green
    EXPECT_EQ(pixelsNear(plain, 0x00FF00FF), 0);
    // The bound grows with the font, so it holds at other font sizes: a height of 20 would ask for
    // more than 800 green pixels.
    EXPECT_GT(pixelsNear(green, 0x00FF00FF), 2 * vgGetFontHeight(0) * vgGetFontHeight(0));
    std::filesystem::remove(plain);
    std::filesystem::remove(green);
}

TEST_F(StyleRequester, CancelAndEndedScriptKeepTheStyle) {
    standinSetScript("slide \"Outline size\" 9\nclick \"Cancel\"\n");
    ASSERT_EQ(vtStyleRequest(&request), 0);
    EXPECT_EQ(request.result & STYLE_REQUEST_CANCELLED, STYLE_REQUEST_CANCELLED);
    EXPECT_TRUE(sameAsBefore());
    // The first script is used up by now, so this answer serves the second call. Its first member
    // is false, which must win over the face colour it also carries.
    standinQueueRequesterAnswer({false, "", {STANDIN_STYLE_FACE, 0x123456FF}});
    ASSERT_EQ(vtStyleRequest(&request), 0);
    EXPECT_EQ(request.result & STYLE_REQUEST_CANCELLED, STYLE_REQUEST_CANCELLED);
    EXPECT_TRUE(sameAsBefore());
    ASSERT_EQ(vtStyleRequest(&request), 0);  // nothing left: closed
    EXPECT_EQ(request.result & STYLE_REQUEST_CANCELLED, STYLE_REQUEST_CANCELLED);
    // Exactly one, because only the third call found neither a script line nor a queued answer.
    EXPECT_EQ(standinEmptyScriptCloses(), 1);
    EXPECT_TRUE(sameAsBefore());
}

TEST_F(StyleRequester, ShownOnTheCallersPictureAndBadRecordsRefused) {
    // The picture has one colour and just 64 * 36 = 2304 pixels, so finding over 5000 of them in
    // the screenshot shows that it was scaled up.
    Image* picture = opAllocImage(64, 36, IMAGE_FORMAT_YUVA, 0);
    auto* p = reinterpret_cast<uint32_t*>(picture->pixels);
    for (int i = 0; i < 64 * 36; ++i) p[i] = vgRGB2YUV(0x2040E0FF);
    request.previewPicture = picture;
    const std::string shot = testing::TempDir() + "style_on_picture_" + std::to_string(::getpid()) + ".png";
    standinSetScript("screenshot " + shot + "\nclick \"OK\"\n");
    ASSERT_EQ(vtStyleRequest(&request), 0);
    EXPECT_GT(pixelsNear(shot, 0x2040E0FF), 100 * 50);  // the picture fills the preview
    std::filesystem::remove(shot);
    opFreeImage(picture);

    EXPECT_EQ(vtStyleRequest(nullptr), -1);
    request.size = 72;
    EXPECT_EQ(vtStyleRequest(&request), -1);
    // The valid size goes back in so that the next refusal can only come from the null style.
    request.size = 48;
    request.style = nullptr;
    EXPECT_EQ(vtStyleRequest(&request), -1);
    EXPECT_TRUE(sameAsBefore());
}

}  // namespace
