// The list view's rules: stamp sizes, the enable rules of the main window's
// element gadgets, the element information box and the crop requester.
#include <gtest/gtest.h>

#include "gui/element_list/crop_requester.h"
#include "gui/element_list/element_info.h"
#include "gui/element_list/enable_rules.h"
#include "gui/element_list/list_view.h"
#include "gui/element_list/previews.h"
#include "gui/element_list/stamps.h"
#include "gui/shell/gui_helpers.h"
#include "gui/collage/collage_model.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_nsl.h"
#include "host_res.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/picture/output_fit.h"
#include "lumoria2/picture/picture_adjust.h"
#include "lumoria2/picture/picture_source.h"
#include "project_records.h"
#include "standin/standin.h"
#include "support/collage_elements.h"
#include "support/pixels.h"
#include "support/test_folder.h"

namespace {

class ListView : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        listInit(&ElementList);
        stringCatalogue = resLoadStrings("lumoria2");
        ASSERT_NE(stringCatalogue, nullptr);
        outputFormat = {720, 576, 1067};
    }
    void TearDown() override {
        stillCacheFree();
        releaseIconCache();
        for (Element* e; (e = static_cast<Element*>(listFirst(&ElementList)));) {
            listUnlink(&ElementList, e);
            collageFree(e->collage);
            std::free(e);
        }
        resFreeStrings(stringCatalogue);
        stringCatalogue = nullptr;
        EXPECT_EQ(standinLiveImageCount(), 0);
        standinReset();
    }
    static Image* picture(int w, int h) {
        Image* p = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
        gxSetImage(p, 0x80808000u, 0);
        return p;
    }
};

TEST_F(ListView, StampSizesFollowTheScreenWidthAndTheSetting) {
    struct Case {
        int screenWidth, thumbnailSize, width;
    };
    const Case cases[] = {{1024, 1, 42}, {1024, 5, 182}, {800, 3, 72}, {1024, 0, 92}, {1024, 9, 92}, {1280, 3, 116},
                          {1920, 2, 116}};
    for (const Case& c : cases) {
        const StampSize s = stampSizeFor(c.screenWidth, c.thumbnailSize);
        EXPECT_EQ(s.width, c.width) << c.screenWidth << " " << c.thumbnailSize;
        // The output frame's displayed shape on square screen pixels: 720 * 1.067 / 576.
        EXPECT_NEAR(static_cast<double>(s.width) / s.height, 720 * 1.067 / 576, 0.05) << c.screenWidth;
    }
}

struct RulesCase {
    const char* name;
    int kind;
    bool cameraPath, rendered;
    EnableRules expected;
};

EnableRules rules(bool basic, bool picture, bool toggle, bool pressed, bool collageEditor, bool duration, bool render,
                  int pathHelp, int renderHelp, int playHelp) {
    EnableRules r = {};
    r.cut = r.include = r.exclude = r.duplicate = r.archive = r.bin = basic;
    r.turns = r.mirror = r.crop = r.levels = r.pictureView = r.pictureEditor = picture;
    r.videoToggle = toggle;
    r.videoPressed = pressed;
    r.collageEditor = collageEditor;
    r.cameraPath = r.play = basic;
    r.duration = duration;
    r.render = render;
    r.cameraPathHelp = pathHelp;
    r.renderHelp = renderHelp;
    r.playHelp = playHelp;
    return r;
}

TEST_F(ListView, EnableRulesFitTheGadgetsToTheElement) {
    const RulesCase cases[] = {
        {"photo", ELEM_PHOTO, false, false, rules(true, true, false, false, false, true, true, 1659, 3208, 3204)},
        {"photo rendered", ELEM_PHOTO, false, true, rules(true, true, false, false, false, true, false, 1659, 0, 3204)},
        {"still", ELEM_VIDEO_STILL, false, false, rules(true, true, true, false, false, true, true, 1659, 3208, 3204)},
        {"video", ELEM_VIDEO, false, false, rules(true, true, true, true, false, false, true, 1659, 3208, 3204)},
        {"video rendered", ELEM_VIDEO, false, true, rules(true, true, true, true, false, false, false, 1659, 0, 3205)},
        {"collage", ELEM_COLLAGE, false, false, rules(true, false, false, false, true, false, true, 1659, 3206, 3200)},
        {"collage rendered", ELEM_COLLAGE, false, true,
         rules(true, false, false, false, true, false, false, 1659, 0, 3201)},
        {"photo with path", ELEM_PHOTO, true, false, rules(true, true, false, false, false, false, true, 1660, 3207, 3202)},
        {"photo with rendered path", ELEM_PHOTO, true, true,
         rules(true, true, false, false, false, false, false, 1660, 0, 3203)},
    };
    auto same = [](const EnableRules& a, const EnableRules& b) {
        return a.cut == b.cut && a.include == b.include && a.exclude == b.exclude && a.duplicate == b.duplicate &&
               a.archive == b.archive && a.bin == b.bin && a.turns == b.turns && a.mirror == b.mirror &&
               a.crop == b.crop && a.levels == b.levels && a.pictureView == b.pictureView &&
               a.pictureEditor == b.pictureEditor && a.videoToggle == b.videoToggle &&
               a.videoPressed == b.videoPressed && a.collageEditor == b.collageEditor &&
               a.cameraPath == b.cameraPath && a.play == b.play && a.render == b.render &&
               a.duration == b.duration && a.cameraPathHelp == b.cameraPathHelp &&
               a.renderHelp == b.renderHelp && a.playHelp == b.playHelp;
    };
    for (const RulesCase& c : cases) {
        Element e = {};
        e.kind = c.kind;
        CameraPath path = {};
        if (c.cameraPath) {
            e.cameraPath = &path;
            path.renderedClip = c.rendered ? 7 : 0;
        } else {
            e.renderedRecord = c.rendered ? 7 : 0;
        }
        EXPECT_TRUE(same(enableRulesFor(&e), c.expected)) << c.name;
    }
    EXPECT_TRUE(same(enableRulesFor(nullptr), EnableRules{})) << "no element: everything off";
}

TEST_F(ListView, InformationLinesFollowTheKind) {
    Element* photo = photoOf(picture(64, 48), "sun");
    EXPECT_EQ(elementInfoText(photo), u"Photo\nName: sun\nSize: 64 x 48\nLength: 0:05:00");

    Element* collage = newElement(ELEM_COLLAGE);
    ASSERT_EQ(collageNew(collage), 0);
    const std::u16string info = elementInfoText(collage);
    EXPECT_EQ(info.rfind(u"Collage\nSize: 720 x 576\n", 0), 0u) << standinFromText(reinterpret_cast<const xchar*>(info.c_str()));
    EXPECT_EQ(info.find(u"Name:"), std::u16string::npos);

    Element* video = newElement(ELEM_VIDEO);
    video->avRecord = standinNewAVRecord("clip", StandinMedia::Video, 50);
    EXPECT_EQ(elementInfoText(video), u"Video scene\nName: clip\nLength: 0:02:00");
    video->kind = ELEM_VIDEO_STILL;  // a still shows its duration
    EXPECT_EQ(elementInfoText(video), u"Video scene shown as a still\nName: clip\nLength: 0:05:00");

    Element* still = newElement(ELEM_VIDEO_STILL);  // no scene behind it
    EXPECT_TRUE(elementInfoText(still).empty());
    EXPECT_TRUE(elementInfoText(nullptr).empty());
}

TEST_F(ListView, CropRequesterOnATurnedAndMirroredElement) {
    Element* e = photoOf(picture(64, 48), "sun");
    e->rotation = 90;
    e->mirror = 1;
    auto setCrop = [&] { e->cropX = 10, e->cropY = 20, e->cropWidth = 30, e->cropHeight = 16; };
    auto crop = [&] { return std::vector<int>{e->cropX, e->cropY, e->cropWidth, e->cropHeight}; };

    setCrop();
    standinQueueRequesterAnswer({false, "", {}});
    EXPECT_EQ(cropRequester(e), 0);
    EXPECT_EQ(crop(), (std::vector<int>{10, 20, 30, 16})) << "a cancel keeps the rectangle";

    // Accepting what the requester showed gives the same rectangle back.
    standinQueueRequesterAnswer({true, "", {}});
    EXPECT_EQ(cropRequester(e), 1);
    EXPECT_EQ(crop(), (std::vector<int>{10, 20, 30, 16}));

    // The top-left 24 x 32 of the turned, mirrored picture is the top-right of
    // the turned one, which is the top rows of the source, from the left.
    standinQueueRequesterAnswer({true, "", {0, 0, 24, 32}});
    EXPECT_EQ(cropRequester(e), 1);
    EXPECT_EQ(crop(), (std::vector<int>{0, 0, 32, 24}));

    Element* empty = newElement(ELEM_PHOTO);  // no picture
    EXPECT_EQ(cropRequester(empty), -1);
}

TEST_F(ListView, ACropBeyondTheSourceIsPulledBackAtThePreviewAndStays) {
    Element* e = photoOf(picture(64, 48), "sun");
    e->cropX = 70;  // beyond the width: back to 0
    e->cropY = 40;
    e->cropWidth = 50;
    e->cropHeight = 20;  // reaches beyond the height: shortened to end at the edge
    listView.previewRect = {100, 100, 320, 240};
    listView.iconColumn = {60, 100, 32, 240};
    showInPreview(e);
    EXPECT_EQ((std::vector<int>{e->cropX, e->cropY, e->cropWidth, e->cropHeight}), (std::vector<int>{0, 40, 50, 8}));
    EXPECT_EQ(listView.shownWidth, 50);
    EXPECT_EQ(listView.shownHeight, 8);
    showInPreview(e);
    EXPECT_EQ((std::vector<int>{e->cropX, e->cropY, e->cropWidth, e->cropHeight}), (std::vector<int>{0, 40, 50, 8}));
}

TEST_F(ListView, TheLevelsPreviewShowsTheLevelsGivenAndRecordsNoSize) {
    Image* grey = picture(64, 48);
    gxSetImage(grey, 0x808080FFu, 0);
    Element* e = photoOf(grey, "sun");
    const ScreenRect box = {200, 200, 160, 120};
    listView.shownWidth = listView.shownHeight = -1;
    auto centre = [] { return (standinScreenPixel(280, 260) >> 8) & 0xFF; };  // green of the box's middle
    showInLevelsPreview(e, box, 40, 100, 100, 0);
    const uint32_t dark = centre();
    showInLevelsPreview(e, box, 180, 100, 100, 0);
    const uint32_t bright = centre();
    EXPECT_GT(bright, dark + 40);
    EXPECT_EQ(listView.shownWidth, -1);
    EXPECT_EQ(e->brightness, 100) << "the element keeps its own levels";
    showInPictureView(e, box);
    EXPECT_EQ(listView.shownWidth, 64);
    EXPECT_EQ(listView.shownHeight, 48);
    showInLevelsPreview(nullptr, box, 100, 100, 100, 0);  // no element: the box is cleared
    EXPECT_NE(centre(), bright);
}

TEST_F(ListView, AnExcludedElementHasADimmedStamp) {
    Image* bright = picture(64, 48);
    gxSetImage(bright, 0xC08080FFu, 0);
    Element* e = photoOf(bright, "sun");
    listView.stampWidth = 32;
    listView.stampHeight = 24;
    makeStamp(e);
    ASSERT_NE(e->stamp, nullptr);
    const uint32_t included = *reinterpret_cast<const uint32_t*>(e->stamp->pixels);
    dropStamp(e);
    e->inShow = 0;
    makeStamp(e);
    ASSERT_NE(e->stamp, nullptr);
    const uint32_t excluded = *reinterpret_cast<const uint32_t*>(e->stamp->pixels);
    EXPECT_LT(excluded >> 24, included >> 24) << "the luma is lowered";
    opFreeImage(e->stamp);
    e->stamp = nullptr;
}

// A stamp small against its photo is made from the host's reduced decode: the
// size the whole picture gives, and within the scaler's tolerance of the
// stamp made from the whole picture (a mean below one step per byte, at most
// 1% of the bytes more than 8 steps off, none more than 32). The preview
// takes the same way, and records the unscaled size of the turned crop.
TEST_F(ListView, StampsAndPreviewsOfLargePhotosComeFromAReducedDecode) {
    const std::string file = (freshTestFolder("stamps") / "big.jpg").string();
    Image* source = colourfulPicture(1600, 1200);
    ASSERT_TRUE(standinWriteJpeg(source, file, 95, 0));
    opFreeImage(source);
    const AVRecord scene = standinAddSceneFile(file);
    ASSERT_NE(scene, 0);
    listView.stampWidth = 92;
    listView.stampHeight = 74;
    struct Case {
        int16_t x, y, width, height, rotation;
        int scale, previewScale;  // the fraction of the photo decoded for the stamp and the preview
    };
    const Case cases[] = {
        {0, 0, 1600, 1200, 0, 4, 1}, {200, 100, 800, 1000, 90, 2, 1}, {1, 3, 1401, 999, 270, 4, 1},
        {0, 0, 1600, 1200, 180, 4, 1},
        {600, 500, 500, 375, 0, 1, 1},  // a smaller crop wants more of the photo
        {600, 500, 300, 200, 0, 1, 1},  // and one this small the whole of it
    };
    listView.previewRect = {100, 100, 320, 240};
    listView.iconColumn = {60, 100, 32, 240};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " turned " + std::to_string(c.rotation));
        Element* e = newElement(ELEM_PHOTO);
        e->avRecord = scene;
        e->sourceWidth = 1600;
        e->sourceHeight = 1200;
        e->cropX = c.x;
        e->cropY = c.y;
        e->cropWidth = c.width;
        e->cropHeight = c.height;
        e->rotation = c.rotation;
        makeStamp(e);
        ASSERT_NE(e->stamp, nullptr);
        EXPECT_EQ(standinLastPhotoDecodeScale(), c.scale);
        Image* whole = cropPicture(nslGetLumoria(scene), c.x, c.y, c.width, c.height);
        whole = fitScaled(rotateQuarter(whole, c.rotation), 92, 74, vgGetPixelAspect(4));
        ASSERT_EQ(e->stamp->width, whole->width);
        ASSERT_EQ(e->stamp->height, whole->height);
        const auto [worst, far, sum, bytes] = pictureDifference(e->stamp, whole);
        EXPECT_LE(worst, 32);
        EXPECT_LT(sum, bytes) << "mean difference " << double(sum) / bytes;
        EXPECT_LE(far * 100, bytes) << far << " of " << bytes << " more than 8 steps off";
        opFreeImage(whole);
        opFreeImage(e->stamp);
        e->stamp = nullptr;
        stillCacheFree();
        showInPreview(e);
        EXPECT_EQ(standinLastPhotoDecodeScale(), c.previewScale);
        const bool turned = c.rotation == 90 || c.rotation == 270;
        EXPECT_EQ(listView.shownWidth, turned ? c.height : c.width);
        EXPECT_EQ(listView.shownHeight, turned ? c.width : c.height);
    }
}

// The status icons stay inside their column, each in its own row: the one
// icon of a photo larger than the frame touches nothing outside the first row.
TEST_F(ListView, StatusIconsStayInTheirRows) {
    imageCatalogue = resLoadImages("lumoria2");
    ASSERT_NE(imageCatalogue, nullptr);
    findHostEntries();  // the icon scaler, as start-up finds it
    releaseIconCache();  // icons asked for while no catalogue was loaded
    Element* plain = photoOf(picture(64, 48), "small");
    Element* large = photoOf(picture(800, 600), "large");  // larger than the frame both ways: one icon
    const int row = vgGetFontHeight(0) + vgGetAddHeight() + vgConvertWidth(2) + 4;
    const ScreenRect column = {40, 60, vgConvertGadgetWidth(32), 200};
    listView.iconColumn = column;
    listView.previewRect = {140, 60, 320, 240};
    // The column's width from the screen's top to below the column, less the first row.
    auto outsideFirstRow = [&] {
        std::vector<uint32_t> out;
        for (int y = 0; y < column.y + column.height + 20; ++y)
            if (y < column.y || y >= column.y + row)
                for (int x = column.x; x < column.x + column.width; ++x) out.push_back(standinScreenPixel(x, y));
        return out;
    };
    auto firstRow = [&] {
        std::vector<uint32_t> out;
        for (int y = column.y; y < column.y + row; ++y)
            for (int x = column.x; x < column.x + column.width; ++x) out.push_back(standinScreenPixel(x, y));
        return out;
    };
    showInPreview(plain);
    const std::vector<uint32_t> outside = outsideFirstRow(), empty = firstRow();
    showInPreview(large);
    EXPECT_NE(firstRow(), empty) << "the icon is drawn";
    EXPECT_EQ(outsideFirstRow(), outside);
    releaseIconCache();  // before its catalogue goes
    resFreeImages(imageCatalogue);
    imageCatalogue = nullptr;
}

}  // namespace
