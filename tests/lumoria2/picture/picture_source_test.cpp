// Source pictures of elements, their import from the scene list, and the
// element render mode of the operator.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host_gui.h"
#include "host_image.h"
#include "host_nsl.h"
#include "gui/camera_path/camera_path_model.h"
#include "lumoria2/project/element_import.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/entry/exports.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/render/preview_state.h"
#include "project_records.h"
#include "standin/standin.h"
#include "list_free.h"
#include "splpath/spl_path.h"
#include "support/camera_keys.h"

namespace {

namespace fs = std::filesystem;

class Sources : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        // Taken after the reset, so that the test works with the output format the reset leaves
        // and not with one an earlier test set.
        takeOutputFormat();
        // The process id and the test name keep the folders of tests running at the same time
        // apart, since teardown removes the whole folder.
        dir = fs::path(::testing::TempDir()) / ("sources-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // What outlives a test body goes first: the cached still and untaken fields would count as
        // live images, and previewState may still point at an Element on the finished test's
        // stack.
        stillCacheFree();
        common::listFreeAll(&ElementList);
        previewState = {};
        for (Image* f : standinTakeFields()) opFreeImage(f);
        fs::remove_all(dir);
        standinReset();  // the video store's frame cache
        EXPECT_EQ(standinLiveImageCount(), 0);
    }
    // Each pixel tells where it came from: the top byte is 16 + column % 200, the next one 0x80 |
    // row % 200. Column 3 of row 1 is 0x138100FF. As bit 7 of the row byte is always set, rows 5
    // and 133 look alike. Only kind, uid and avRecord are filled in; crop size, duration and
    // levels stay zero, so a test that renders the element has to set them.
    Element photoElement(int w, int h, int uid = 7) {
        Image* picture = opAllocImage(w, h, 1, 0);
        auto* p = reinterpret_cast<uint32_t*>(picture->pixels);
        for (int i = 0; i < w * h; ++i) p[i] = (uint32_t(16 + (i % w) % 200) << 24) | 0x008000FF | ((i / w % 200) << 16);
        Element e = {};
        e.kind = ELEM_PHOTO;
        e.uid = uid;
        e.avRecord = standinAddPictureScene("photo", picture);
        opFreeImage(picture);
        return e;
    }
    fs::path dir;
};

// Odd sides lose one pixel and even ones stay, so the four mixes of odd and even sides all end at
// 1000 x 666, for the still and for the field picture alike.
TEST_F(Sources, PhotosAreBroughtToEvenSizes) {
    const std::pair<int, int> sizes[] = {{1001, 667}, {1000, 667}, {1001, 666}, {1000, 666}};
    int uid = 1;
    for (const auto& [w, h] : sizes) {
        const Element e = photoElement(w, h, uid++);
        for (Image* picture : {elementStillPicture(&e), elementFieldPicture(&e, 3)}) {
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->width, 1000) << w << "x" << h;
            EXPECT_EQ(picture->height, 666) << w << "x" << h;
            // Rows are copied from the start of each source row.
            const auto* p = reinterpret_cast<uint32_t*>(picture->pixels);
            // Column 999 gives 16 + 199 = 215. Had the first column been dropped in place of the
            // last, column 1000 would stand here and give 16.
            EXPECT_EQ(p[999] >> 24, uint32_t(16 + 999 % 200));
            // Row 665 gives 0x80 | 65 = 0xC1. Copying a 1001 wide photo as one run, without
            // skipping the odd pixel of each row, would put row 664 here, which gives 0xC0.
            EXPECT_EQ((p[665 * 1000] >> 16) & 0xFF, uint32_t(0x80 | (665 % 200)));
            opFreeImage(picture);
        }
    }
}

TEST_F(Sources, TinyPhotosComeBackWithEveryPixelWritten) {
    // A side of one pixel cannot be cut to even: it is doubled. Every pixel
    // of the still, the field picture, the camera picture and a rendered
    // field is the photo's colour or black, never memory nothing wrote.
    const uint32_t colour = 0x905A3CFFu;
    // ew and eh are the expected even sides: 3 x 3 is cut to 2 x 2, while 5000 x 1 keeps its width
    // and has its height doubled to 2.
    struct Case {
        int w, h, ew, eh;
    } cases[] = {{1, 1, 2, 2}, {1, 2, 2, 2}, {2, 1, 2, 2}, {3, 3, 2, 2}, {5000, 1, 5000, 2}, {1, 5000, 2, 5000}};
    int uid = 1;
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        Image* photo = opAllocImage(c.w, c.h, 1, 0);
        gxSetImage(photo, colour, 0);
        Element e = {};
        elementInit(&e, ELEM_PHOTO);
        e.uid = uid++;
        e.avRecord = standinAddPictureScene("tiny", photo);
        opFreeImage(photo);
        // The crop covers the even picture, not the photo as it was stored; for 1 x 1 that is 2 x
        // 2.
        e.cropWidth = static_cast<int16_t>(c.ew), e.cropHeight = static_cast<int16_t>(c.eh);
        e.duration = 2;
        // Frees the picture it is given, so the calls below can pass a fresh one straight in. The
        // size is compared only when exact is set; the camera picture is checked for its pixels
        // alone.
        auto expectWritten = [&](Image* picture, const char* from, bool exact) {
            ASSERT_NE(picture, nullptr) << what << " " << from;
            if (exact) {
                EXPECT_EQ(picture->width, c.ew) << what << " " << from;
                EXPECT_EQ(picture->height, c.eh) << what << " " << from;
            }
            int stray = 0;
            for (int i = 0; i < picture->width * picture->height; ++i) {
                const uint32_t p = reinterpret_cast<const uint32_t*>(picture->pixels)[i];
                stray += p != colour && p != IMAGE_BLACK;
            }
            EXPECT_EQ(stray, 0) << what << " " << from;
            opFreeImage(picture);
        };
        expectWritten(elementStillPicture(&e), "still", true);
        expectWritten(elementFieldPicture(&e, 1), "field picture", true);
        expectWritten(cameraSourcePicture(&e, 0, 1, 1, 0, 0), "camera picture", false);
        // The operator renders previewElement in this mode. It points at this round's local
        // element, so previewState is cleared again before the round ends.
        previewState.elementPreviewActive = 1;
        previewState.previewElement = &e;
        ActionRecord action = {};
        action.type = ACTION_FIELD;
        action.fieldNumber = 1;
        standinClearLog();
        ASSERT_EQ(OperatorAction(&action), 0) << what;
        EXPECT_TRUE(standinLogCodes().empty()) << what;
        auto fields = standinTakeFields();
        ASSERT_EQ(fields.size(), 1u) << what;
        // The rendered field is scaled, so its edges blend the colour with black.
        int unwritten = 0;
        for (int i = 0; i < fields[0]->width * fields[0]->height; ++i)
            unwritten += reinterpret_cast<const uint32_t*>(fields[0]->pixels)[i] == 0xA0C03377u;
        EXPECT_EQ(unwritten, 0) << what << " rendered field";
        opFreeImage(fields[0]);
        previewState = {};
        // A camera path over the photo: every field's window is written whole.
        const int sizes[2] = {c.ew < 4 ? kNarrowestWindow : c.ew / 4, c.ew};
        // The path runs from the top left pixel with a narrow window to the bottom right one with
        // a window of the full width. For a width of 5000 that is 1250 to 5000; below 4 a quarter
        // would be 0, so kNarrowestWindow is used instead.
        e.cameraPath = makeCameraPath({{.x = 0, .y = 0, .hold = 2, .travel = 3, .sizeIn = sizes[0], .sizeOut = sizes[0]},
                                       {.x = c.ew - 1, .y = c.eh - 1, .hold = 2, .sizeIn = sizes[1], .sizeOut = sizes[1]}});
        // The order matters: the spline path is built from the keys, then its fields are laid out
        // over the path's length, and only then can a field's window be asked for.
        ASSERT_EQ(cameraPathBuildSplPath(&e, c.ew, c.eh), 0) << what;
        ASSERT_EQ(splPathBuildFields(e.cameraPath->splPath, static_cast<uint32_t>(cameraPathLength(e.cameraPath))), 0);
        for (int index : {0, 4, 9}) {
            Image* window = lumoria2GetFinalCameraPath(&e, 0, index, 0);
            ASSERT_NE(window, nullptr) << what << " field " << index;
            EXPECT_GE(window->width, kNarrowestWindow) << what;
            int unwrittenWindow = 0;
            for (int i = 0; i < window->width * window->height; ++i)
                unwrittenWindow += reinterpret_cast<const uint32_t*>(window->pixels)[i] == 0xA0C03377u;
            EXPECT_EQ(unwrittenWindow, 0) << what << " camera field " << index;
            opFreeImage(window);
        }
        // The path belongs to the test and teardown knows nothing of it, so each round frees its
        // own.
        cameraPathFree(e.cameraPath);
        stillCacheFree();
    }
}

TEST_F(Sources, FourByThreePhotosFillThePalFrame) {
    // On 720 x 576 at pixel aspect 1067 a 4:3 photo of square pixels is the
    // frame's shape: both fields are picture from the top row to the bottom,
    // with no bars; a wider photo gets bars above and below, a taller one at
    // the sides.
    struct Case {
        // The frame's shape is 720 * 1.067 / 576 = 1.334. 768 x 576 and 1024 x 768 are 1.333 and
        // fill it, 1000 x 500 is 2.0 and 500 x 600 is 0.83.
        int w, h;
        bool barsAbove, barsBeside;
    } cases[] = {{768, 576, false, false}, {1024, 768, false, false}, {1000, 500, true, false}, {500, 600, false, true}};
    int uid = 30;
    for (const Case& c : cases) {
        Element e = photoElement(c.w, c.h, uid++);
        // Called after photoElement, so this relies on elementInit leaving avRecord in place; the
        // crop is set afterwards to take in the whole photo.
        elementInit(&e, ELEM_PHOTO);
        e.cropWidth = static_cast<int16_t>(c.w), e.cropHeight = static_cast<int16_t>(c.h);
        for (int selector : {1, 2}) {
            Image* field = lumoria2GetFinalField(&e, selector);
            ASSERT_NE(field, nullptr);
            ASSERT_EQ(field->width, 720);
            ASSERT_EQ(field->height, 288);
            auto black = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(field->pixels)[y * 720 + x] == IMAGE_BLACK; };
            // Bars above and below are looked for in the middle column and side bars in the middle
            // row, so one kind is not mistaken for the other: the 500 x 600 photo is about 450
            // pixels wide here and still covers column 360.
            EXPECT_EQ(black(360, 0) && black(360, 287), c.barsAbove) << c.w << "x" << c.h;
            EXPECT_EQ(black(0, 144) && black(719, 144), c.barsBeside) << c.w << "x" << c.h;
            opFreeImage(field);
        }
        stillCacheFree();
    }
}

TEST_F(Sources, TheStillCacheKeepsTheLastElement) {
    const Element a = photoElement(40, 30, 1), b = photoElement(20, 10, 2);
    const int before = standinPhotoFetches();
    // The cache holds a single element: B pushes A out, so the second request for A fetches again
    // and makes three. Room for two would give two fetches.
    for (const Element* e : {&a, &b, &a}) opFreeImage(elementStillPicture(e));
    EXPECT_EQ(standinPhotoFetches() - before, 3);
    opFreeImage(elementStillPicture(&a));
    opFreeImage(elementStillPicture(&a));
    EXPECT_EQ(standinPhotoFetches() - before, 3);  // A twice in a row fetched once
    Image* copy = elementStillPicture(&a);
    Image* other = elementStillPicture(&a);
    EXPECT_NE(copy, other);  // callers get their own copies
    opFreeImage(copy);
    opFreeImage(other);
    // Emptying the cache makes the next request go back to the host, hence the fourth fetch.
    stillCacheFree();
    opFreeImage(elementStillPicture(&a));
    EXPECT_EQ(standinPhotoFetches() - before, 4);
}

TEST_F(Sources, CameraPicturesOfPhotosAreScaledAndEven) {
    const Element e = photoElement(1000, 666);
    // The 1 and 3 are the scale as a fraction: 1000 / 3 = 333 goes up to 334, while 666 / 3 = 222
    // is even already and stays.
    Image* picture = cameraSourcePicture(&e, 0, 1, 3, 0, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 334);  // 333 made even
    EXPECT_EQ(picture->height, 222);
    EXPECT_EQ(picture->pixelAspect, 1000);
    opFreeImage(picture);
}

TEST_F(Sources, AdjustedPictureByUidCropsAndTurns) {
    // On the heap because the list takes it over: teardown frees the list's elements, which a
    // local one would not survive.
    Element* e = static_cast<Element*>(std::calloc(1, sizeof(Element)));
    *e = photoElement(100, 60, 42);
    e->cropX = 10, e->cropY = 0, e->cropWidth = 50, e->cropHeight = 40;
    e->rotation = 90;
    e->brightness = 10;  // levels are not applied
    listAppend(&ElementList, e);
    Image* picture = adjustedPictureByUid(42);
    ASSERT_NE(picture, nullptr);
    // The 50 x 40 crop on its side. The turn comes after the crop, whose numbers refer to the
    // unturned photo.
    EXPECT_EQ(picture->width, 40);
    EXPECT_EQ(picture->height, 50);
    // Source (10, 39) is the bottom-left of the crop; turned clockwise it is the top left.
    EXPECT_EQ(reinterpret_cast<uint32_t*>(picture->pixels)[0] >> 24, uint32_t(16 + 10));
    opFreeImage(picture);
    EXPECT_EQ(adjustedPictureByUid(43), nullptr);
}

TEST_F(Sources, GuiImagesSwitchBetweenYuvAndRgb) {
    uint8_t pixels[6] = {0x80, 0x80, 0xEB, 0x80, 0x80, 0x10};  // white, black (bytes V, U, Y)
    // The image only wraps the local array, so the conversion shows in pixels itself.
    GuiImage image = {0, 2, 1, 0, pixels, GUI_IMAGE_YUV};
    guiImageYuvToRgb(&image);
    EXPECT_EQ(image.flags, GUI_IMAGE_RGB);
    EXPECT_EQ(pixels[0], 0xFF);
    EXPECT_EQ(pixels[2], 0xFF);
    EXPECT_EQ(pixels[3], 0x00);
    guiImageYuvToRgb(&image);  // exactly RGB: nothing
    EXPECT_EQ(image.flags, GUI_IMAGE_RGB);
    EXPECT_EQ(pixels[0], 0xFF);
    // With any further bit set the flags no longer equal GUI_IMAGE_RGB. The call then swaps the
    // format bits, keeps the extra one and leaves the bytes as they are.
    image.flags = GUI_IMAGE_RGB | 0x1;
    guiImageYuvToRgb(&image);  // otherwise only marked
    EXPECT_EQ(image.flags, GUI_IMAGE_YUV | 0x1);
    EXPECT_EQ(pixels[0], 0xFF);
}

TEST_F(Sources, ImportMakesNeutralPhotoElements) {
    Image* picture = opAllocImage(64, 48, 1, 0);
    gxSetImage(picture, 0x908080FF, 0);
    for (const char* name : {"a.png", "b.png"}) ASSERT_TRUE(standinWritePng(picture, (dir / name).string()));
    opFreeImage(picture);
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the folder is loaded.
    std::ofstream(dir / "c.jpg") << "broken";
    ASSERT_EQ(standinLoadProjectFolder(dir.string()), 3);
    findSaveProjectHook();
    const int hooks = standinSaveHookCalls();
    // Videos are left out; 125 becomes the duration of each imported element.
    ASSERT_EQ(importScenes(0, 0, 125), 0);
    ASSERT_EQ(listCount(&ElementList), 2);
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e))) {
        EXPECT_EQ(e->kind, ELEM_PHOTO);
        EXPECT_EQ(e->duration, 125);
        EXPECT_EQ(e->cropX, 0);
        EXPECT_EQ(e->cropWidth, 64);
        EXPECT_EQ(e->cropHeight, 48);
        EXPECT_EQ(e->sourceWidth, 64);
        EXPECT_EQ(e->brightness, 100);
        EXPECT_EQ(e->contrast, 100);
        EXPECT_EQ(e->saturation, 100);
        EXPECT_EQ(e->gamma, 0);
        EXPECT_EQ(e->inShow, 1);
        for (int16_t v : e->editRect) EXPECT_EQ(v, -1);
        EXPECT_NE(e->avRecord, 0);
        EXPECT_NE(e->uid, 0);
        EXPECT_EQ(e->stamp, nullptr);
    }
    // The broken photo: logged, its copied record deleted again (hook after both).
    EXPECT_EQ(standinLogCodes(), std::vector<int>{2250});
    EXPECT_EQ(standinSaveHookCalls() - hooks, 4);  // three copies and one deletion
    const auto meters = standinMeters();
    ASSERT_EQ(meters.size(), 1u);
    EXPECT_EQ(meters[0].maximum, 3);
    // The meter moves on for the broken scene too, so it still reaches its maximum.
    EXPECT_EQ(meters[0].positions, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(meters[0].closed);
    EXPECT_EQ(standinFromText(reinterpret_cast<const xchar*>(meters[0].title.c_str())),
              "Scenes of the project...");
    EXPECT_EQ(standinPointer(), StandinPointer::Standard);
    EXPECT_EQ(standinAVRecordCount(), 3 + 2);  // the scenes and the two elements' copies
}

TEST_F(Sources, ImportWithoutAMeterTouchesNothing) {
    // One scene that could be imported, so the empty list below comes from the missing meter and
    // not from an empty project.
    const Element e = photoElement(8, 8);
    (void)e;
    standinFailMeters(true);
    EXPECT_EQ(importScenes(1, 1, 125), -1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{2289});
    EXPECT_EQ(listCount(&ElementList), 0);
}

TEST_F(Sources, ElementModeRendersAPhotoField) {
    Element e = photoElement(400, 300);
    elementInit(&e, ELEM_PHOTO);
    e.cropWidth = 400, e.cropHeight = 300;
    e.duration = 125;
    previewState.elementPreviewActive = 1;
    previewState.previewElement = &e;
    ActionRecord action = {};
    action.type = ACTION_LENGTH;
    ASSERT_EQ(OperatorAction(&action), 0);
    // The length is counted in fields, two for each of the 125 frames.
    EXPECT_EQ(standinLastLength(), 250);
    action.type = ACTION_FIELD;
    action.fieldNumber = 17;
    ASSERT_EQ(OperatorAction(&action), 0);
    auto fields = standinTakeFields();
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]->width, 720);
    EXPECT_EQ(fields[0]->height, 288);
    opFreeImage(fields[0]);
    // No picture: no field and -1.
    Element none = {};
    // With no avRecord there is nothing to fetch. The action still asks for field 17, so only the
    // element differs from the call that worked.
    none.kind = ELEM_PHOTO;
    previewState.previewElement = &none;
    EXPECT_EQ(OperatorAction(&action), -1);
    EXPECT_TRUE(standinTakeFields().empty());
}

#if STANDIN_HAVE_FFMPEG

TEST_F(Sources, PlayedVideosRepeatTheirTrimmedClip) {
    std::vector<Image*> frames;
    for (int i = 0; i < 60; ++i) {
        Image* f = opAllocImage(32, 16, 1, 0);
        // The top byte numbers the frames: frame i has 16 + 3 * i, up to 193 for frame 59, so a
        // fetched picture tells which frame it is.
        gxSetImage(f, (uint32_t(16 + 3 * i) << 24) | 0x008080FF, 0);
        frames.push_back(f);
    }
    const std::string path = (dir / "clip.mkv").string();
    ASSERT_TRUE(standinWriteVideo(path, frames, 25));
    for (Image* f : frames) opFreeImage(f);
    const AVRecord scene = standinAddSceneFile(path);
    ASSERT_NE(scene, 0) << standinLastSceneError();
    // The trim leaves 50 frames, or 100 fields, so field 130 wraps round to field 30, which lies
    // in frame 15.
    ASSERT_TRUE(standinSetTrim(scene, 0, 50));
    standinSetOutputFormat({64, 32, 1000});
    takeOutputFormat();
    Element e = {};
    e.kind = ELEM_VIDEO;
    e.avRecord = scene;
    Image* picture = elementFieldPicture(&e, 130);  // field 30 of the clip: frame 15
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 64);
    EXPECT_EQ(picture->pixelAspect, 1000);
    EXPECT_EQ(reinterpret_cast<uint32_t*>(picture->pixels)[100] >> 24, uint32_t(16 + 3 * 15));
    opFreeImage(picture);
    // As a still: its reference frame, the in point.
    e.kind = ELEM_VIDEO_STILL;
    Image* still = elementStillPicture(&e);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(reinterpret_cast<uint32_t*>(still->pixels)[100] >> 24, 16u);
    opFreeImage(still);
    // A field at the output's pixel aspect.
    Image* field = fetchVideoField(2 * 7, 40, 20);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->pixelAspect, 1000);
    // Field 14 belongs to frame 7, whose value is 16 + 3 * 7 = 37.
    EXPECT_EQ(reinterpret_cast<uint32_t*>(field->pixels)[0] >> 24, uint32_t(16 + 21));
    opFreeImage(field);
    // Field 140 would be frame 70, and the clip has only 60; the trim plays no part in this.
    EXPECT_EQ(fetchVideoFrame(2 * 70, 64, 32), nullptr);  // past the store
    EXPECT_TRUE(standinLogged(136));
    standinSetOutputFormat({720, 576, 1067});
    takeOutputFormat();
}

TEST_F(Sources, ImportTakesVideosAsAsked) {
    Image* picture = opAllocImage(64, 48, 1, 0);
    gxSetImage(picture, 0x908080FF, 0);
    ASSERT_TRUE(standinWritePng(picture, (dir / "a.png").string()));
    ASSERT_TRUE(standinWritePng(picture, (dir / "b.png").string()));
    // One picture serves as all three frames, so it is freed once, after the video is written.
    std::vector<Image*> frames = {picture, picture, picture};
    ASSERT_TRUE(standinWriteVideo((dir / "c.mkv").string(), frames, 25));
    opFreeImage(picture);
    ASSERT_EQ(standinLoadProjectFolder(dir.string()), 3);
    // The last element tells how c.mkv came in: left out, so that the last is a photo, or taken as
    // a still or as a clip. videoAsClip matters only when includeVideo is set.
    const struct {
        int includeVideo, videoAsClip, count, lastKind;
    } cases[] = {{0, 0, 2, ELEM_PHOTO}, {1, 0, 3, ELEM_VIDEO_STILL}, {1, 1, 3, ELEM_VIDEO}};
    for (const auto& c : cases) {
        ASSERT_EQ(importScenes(c.includeVideo, c.videoAsClip, 50), 0);
        ASSERT_EQ(listCount(&ElementList), c.count);
        EXPECT_EQ(static_cast<Element*>(listLast(&ElementList))->kind, c.lastKind);
        // Emptied after each round, or the next count would include this round's elements.
        common::listFreeAll(&ElementList);
        stillCacheFree();
    }
}

#endif

}  // namespace
