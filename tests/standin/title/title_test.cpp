// The title library: styles, font lookup and text rendered with FreeType.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host_gui.h"
#include "host_image.h"
#include "host_title.h"
#include "standin/standin.h"
#include "standin/title/fonts.h"
#include "support/pixels.h"

namespace {

// Renders short texts through the title library and judges the pictures by their size and by
// counting pixels of an exact colour word. SetUp allocates a style with the library's defaults; a
// test changes its fields and calls render, which builds the request around that style. The style
// is shared by all renders of a test, so a change stays in force for the later ones. Every picture
// has to be freed by the test that asked for it, because TearDown expects no live images.
class TitleLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        style = vtAllocSaveStyle();
        ASSERT_NE(style, nullptr);
    }
    void TearDown() override {
        vtFreeSaveStyle(style);
        EXPECT_EQ(standinLiveImageCount(), 0);
    }

    Image* render(const char* utf8, int32_t size, const char* font = "DAVID") {
        // The request holds bare pointers into these strings. They are members so that the
        // pointers remain valid after render returns, until the next call replaces the text.
        text = standinToText(utf8);
        fontName = standinToText(font);
        TextImageRequest request = {};
        request.size = 72;
        request.text = reinterpret_cast<const xchar*>(text.c_str());
        request.fontName = reinterpret_cast<const xchar*>(fontName.c_str());
        request.fontSize = size;
        request.flags = 9;
        request.style = style;
        return vtTextImageStyle(&request);
    }

    // Pixels whose word (alpha included) equals `word`, and pixels with any ink.
    static int count(const Image* image, uint32_t word) {
        int n = 0;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) n += at(image, x, y) == word;
        return n;
    }
    // Any alpha above 0 counts, so the partly covered pixels at the edges of letters are included,
    // which count() with a full colour word leaves out.
    static int inked(const Image* image) {
        int n = 0;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) n += (at(image, x, y) & 0xFF) != 0;
        return n;
    }

    SaveStyle* style = nullptr;
    std::u16string text;
    std::u16string fontName;
};

TEST_F(TitleLibrary, NewStyleCarriesTheLibraryDefaults) {
    EXPECT_EQ(std::memcmp(style->tag, "SAH1", 4), 0);
    EXPECT_EQ(style->faceColour, vgRGB2YUV(0xFFFFFFFFu));
    EXPECT_EQ(style->outlineSize, 0);
    EXPECT_EQ(style->shadowSize, 0);
    EXPECT_EQ(style->shadowColour, vgRGB2YUV(0x7F7F7FFFu));
    EXPECT_EQ(style->reserved460, 112);
    // Freeing no style is allowed and does nothing to the fixture's own.
    vtFreeSaveStyle(nullptr);
}

TEST_F(TitleLibrary, UnknownFaceNamesFallBackToTheDefaultFace) {
    const std::string sans = standin::fontFileFor("DAVID");
    ASSERT_FALSE(sans.empty());
    EXPECT_NE(sans.find("DejaVuSans.ttf"), std::string::npos);
    EXPECT_EQ(standin::fontFileFor(""), sans);
    EXPECT_EQ(standin::fontFileFor("../../etc/passwd"), sans);  // names are matched, never opened as paths
    EXPECT_NE(standin::fontFileFor("DejaVu Serif").find("DejaVuSerif.ttf"), std::string::npos);
    // Face names match without regard to case, and the bold face is chosen by its name.
    EXPECT_NE(standin::fontFileFor("dejavu sans mono bold").find("DejaVuSansMono-Bold.ttf"), std::string::npos);
}

TEST_F(TitleLibrary, LettersAreInkInTheFaceColourOnTransparency) {
    Image* image = render("HI", 48);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format, IMAGE_FORMAT_YUVA);
    EXPECT_EQ(image->pixelAspect, 1000);
    EXPECT_GT(image->width, 40);
    EXPECT_GE(image->height, 48);
    EXPECT_LT(image->height, 80);
    // Opposite corners are fully transparent: the text is drawn on an empty background, not on a
    // filled box.
    EXPECT_EQ(at(image, 0, 0) & 0xFF, 0u);
    EXPECT_EQ(at(image, image->width - 1, image->height - 1) & 0xFF, 0u);
    // The stems of H and I are solid ink of exactly the face colour.
    EXPECT_GT(count(image, vgRGB2YUV(0xFFFFFFFFu)), 300);
    opFreeImage(image);

    style->faceColour = vgRGB2YUV(0xFF000080u);  // half-transparent red
    image = render("HI", 48);
    ASSERT_NE(image, nullptr);
    // The alpha of 0x80 must arrive in the pixels unchanged, as count() compares the whole word.
    EXPECT_GT(count(image, vgRGB2YUV(0xFF000080u)), 300);
    opFreeImage(image);
}

TEST_F(TitleLibrary, LineFeedsStartNewLines) {
    Image* one = render("Wide line", 32);
    Image* two = render("Wide line\nx", 32);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->width, one->width);  // the widest line sets the width
    // The second line adds a full line height even though it holds a single small letter; at size
    // 32 that is more than 30 pixels.
    EXPECT_GT(two->height, one->height + 30);
    opFreeImage(one);
    opFreeImage(two);
}

TEST_F(TitleLibrary, OutlineAndShadowGrowThePictureAndPaintTheirColours) {
    Image* plain = render("O", 40);
    ASSERT_NE(plain, nullptr);
    style->outlineSize = 3;
    style->outlineColour = vgRGB2YUV(0x0000FFFFu);
    Image* outlined = render("O", 40);
    ASSERT_NE(outlined, nullptr);
    // An outline of 3 is added on both sides, so width and height each grow by 2 * 3 = 6.
    EXPECT_EQ(outlined->width, plain->width + 6);
    EXPECT_EQ(outlined->height, plain->height + 6);
    EXPECT_GT(count(outlined, vgRGB2YUV(0x0000FFFFu)), 100);
    EXPECT_GT(inked(outlined), inked(plain));
    EXPECT_EQ(count(plain, vgRGB2YUV(0x0000FFFFu)), 0);

    style->shadowSize = 5;
    style->shadowColour = vgRGB2YUV(0x00FF00FFu);
    Image* shadowed = render("O", 40);
    ASSERT_NE(shadowed, nullptr);
    // A shadow extends the picture on one side only, so it adds 5 and not 10. The comparison is
    // with the outlined picture because the outline is still set in the style.
    EXPECT_EQ(shadowed->width, outlined->width + 5);
    EXPECT_EQ(shadowed->height, outlined->height + 5);
    // The shadow shows right of and below the outlined letter, never at the top left.
    EXPECT_GT(count(shadowed, vgRGB2YUV(0x00FF00FFu)), 50);
    // The shadow is moved down by its size, so the top 5 rows hold none of its colour at any x.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < shadowed->width; ++x) EXPECT_NE(at(shadowed, x, y), vgRGB2YUV(0x00FF00FFu));
    opFreeImage(plain);
    opFreeImage(outlined);
    opFreeImage(shadowed);

    // The default outline colour word means opaque black.
    style->shadowSize = 0;
    style->outlineColour = 0xFFFFFFFFu;
    Image* black = render("O", 40);
    ASSERT_NE(black, nullptr);
    EXPECT_GT(count(black, vgRGB2YUV(0x000000FFu)), 100);
    opFreeImage(black);
}

TEST_F(TitleLibrary, NothingToRenderGivesNoPicture) {
    EXPECT_EQ(render("", 40), nullptr);
    EXPECT_EQ(render("A", 0), nullptr);
    EXPECT_EQ(render("A", -3), nullptr);
    EXPECT_EQ(vtTextImageStyle(nullptr), nullptr);
    TextImageRequest noStyle = {};
    // Kept in a local of its own, since the request only points to the characters and they must
    // outlive the call.
    const std::u16string a = u"A";
    noStyle.text = reinterpret_cast<const xchar*>(a.c_str());
    noStyle.fontSize = 30;
    Image* image = vtTextImageStyle(&noStyle);  // no face name, no style: the default face in white
    ASSERT_NE(image, nullptr);
    EXPECT_GT(count(image, vgRGB2YUV(0xFFFFFFFFu)), 20);
    opFreeImage(image);
}

}  // namespace
