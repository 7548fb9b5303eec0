// The collage and camera-path preview modes of the action protocol: the
// lengths they report, the field indices of the camera kinds and the windows
// the fields show, checked against windows cut out independently here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "support/camera_keys.h"
#include "support/collage_fixture.h"
#include "support/pixels.h"
#include "gui/camera_path/camera_path_model.h"
#include "gui/camera_path/camera_path_preview.h"
#include "gui/camera_path/camera_path_smooth_view.h"
#include "host_gui.h"
#include "host_video.h"
#include "lumoria2/entry/exports.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/project/show_settings.h"
#include "lumoria2/render/preview_state.h"
#include "splpath/spl_path.h"

namespace {

constexpr int kPictureWidth = 400, kPictureHeight = 300;


// A picture whose every pixel tells where it is.
uint32_t pictureWord(int x, int y) {
    return (uint32_t(16 + x % 200) << 24) | (uint32_t(16 + y % 200) << 16) | (uint32_t(16 + (x + y) % 200) << 8) | 0xFF;
}

class RenderModes : public CollageTest {
protected:
    void SetUp() override {
        CollageTest::SetUp();
        previewState = {};
        setSmoothCameraMotion(false);  // whole-pixel windows unless a test turns smooth motion on
        Image* picture = opAllocImage(kPictureWidth, kPictureHeight, IMAGE_FORMAT_YUVA, 0);
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x) words(picture)[y * kPictureWidth + x] = pictureWord(x, y);
        source = opCloneImage(picture, 0);
        photo = photoOf(picture, "gradient");
        ASSERT_NE(photo->avRecord, 0);
        // Holds 25, 50, 25 and travels 10, 20, 30 (the last one never counts),
        // a control point on the second travel.
        photo->cameraPath = makeCameraPath({{.x = 100, .y = 100, .hold = 25, .travel = 10, .sizeIn = 200, .sizeOut = 180},
                                            {.x = 250, .y = 150, .hold = 50, .travel = 20, .sizeIn = 160, .sizeOut = 120},
                                            {.type = CAMERA_KEY_CONTROL, .x = 300, .y = 100, .sizeIn = 0, .sizeOut = 0},
                                            {.x = 300, .y = 200, .hold = 25, .travel = 30, .sizeIn = 100, .sizeOut = 80}});
    }
    void TearDown() override {
        for (Image* field : standinTakeFields()) opFreeImage(field);
        cameraPathFree(photo->cameraPath);
        photo->cameraPath = nullptr;
        opFreeImage(source);
        stillCacheFree();
        previewState = {};
        setSmoothCameraMotion(false);
        CollageTest::TearDown();
    }

    static int32_t act(uint16_t type, int32_t fieldNumber = 0) {
        ActionRecord record = {};
        record.type = type;
        record.fieldNumber = fieldNumber;
        record.scaleNum = 1;
        record.scaleDen = 1;
        return OperatorAction(&record);
    }

    void startCamera(int kind) {
        previewState.cameraPreviewActive = 1;
        previewState.cameraPreviewKind = kind;
        previewState.previewCameraElement = photo;
    }

    // Gives every field of the path the same sample.
    static void sampleOn(CameraPath* path, double x, double y, double size, uint64_t count) {
        if (path->splPath) splPathFree(path->splPath);
        path->splPath = splPathNew(kPictureWidth, kPictureHeight);
        SplPath* spl = path->splPath;
        spl->fieldX = static_cast<double*>(std::malloc(count * sizeof(double)));
        spl->fieldY = static_cast<double*>(std::malloc(count * sizeof(double)));
        spl->fieldSize = static_cast<double*>(std::malloc(count * sizeof(double)));
        spl->fieldCount = count;
        std::fill(spl->fieldX, spl->fieldX + count, x);
        std::fill(spl->fieldY, spl->fieldY + count, y);
        std::fill(spl->fieldSize, spl->fieldSize + count, size);
    }
    void sampleEverywhere(double x, double y, double size, uint64_t count) {
        sampleOn(photo->cameraPath, x, y, size, count);
    }

    // A w-wide window centred on (cx, cy) of the source picture, cut with
    // black around it.
    Image* expectedWindow(int cx, int cy, int w) const {
        const int h = cmCalcDims(0, 720, 576, 1067, w, 30000, 1000, 3) & 0xFFFF;
        Image* window = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int px = cx - w / 2 + x, py = cy - h / 2 + y;
                const bool inside = px >= 0 && px < kPictureWidth && py >= 0 && py < kPictureHeight &&
                                    px <= cx + w / 2 - 1 && py <= cy + h / 2 - 1;
                words(window)[y * w + x] = inside ? words(source)[py * kPictureWidth + px] : IMAGE_BLACK;
            }
        return window;
    }

    // That window scaled into the default field.
    Image* expectedField(int cx, int cy, int w) const {
        Image* window = expectedWindow(cx, cy, w);
        Image* field = opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 0);
        opScaleImage(window, field, 0);
        opFreeImage(window);
        return field;
    }

    // The window the sample of field `index` asks for, from the path's field arrays.
    Image* expectedSampleWindow(int index) const {
        const SplPath* spl = photo->cameraPath->splPath;
        int w = static_cast<int>(spl->fieldSize[index]);
        if (spl->fieldSize[index] - w >= 0.5) ++w;
        if (w % 2) ++w;
        return expectedWindow(static_cast<int>(spl->fieldX[index]), static_cast<int>(spl->fieldY[index]), w);
    }

    static size_t differingPixels(const Image* a, const Image* b) {
        if (a->width != b->width || a->height != b->height) return SIZE_MAX;
        size_t differing = 0;
        for (size_t i = 0; i < size_t(a->width) * a->height; ++i) differing += words(a)[i] != words(b)[i];
        return differing;
    }

    // Renders one field and compares it with the expected one pixel for pixel.
    void expectFieldShows(int32_t fieldNumber, Image* expected) {
        ASSERT_EQ(act(ACTION_FIELD, fieldNumber), 0);
        std::vector<Image*> fields = standinTakeFields();
        ASSERT_EQ(fields.size(), 1u);
        Image* got = fields[0];
        EXPECT_EQ(differingPixels(got, expected), 0u) << "field " << fieldNumber;
        opFreeImage(got);
        opFreeImage(expected);
    }

    Element* photo = nullptr;
    Image* source = nullptr;
};

TEST_F(RenderModes, CameraLengthsOfTheFullPathAndFromTheSecondKeyframe) {
    startCamera(CAMERA_PREVIEW_FULL);
    ASSERT_EQ(act(ACTION_LENGTH), 0);
    EXPECT_EQ(standinLastLength(), 260);
    EXPECT_EQ(previewState.lastLength, 260);
    EXPECT_EQ(previewState.previewFrameWidth, 720);
    EXPECT_EQ(previewState.previewFieldHeight, 288);
    // The length rebuilt the spline for the picture and sampled every field.
    EXPECT_EQ(previewState.previewCameraPath, photo->cameraPath);
    ASSERT_NE(photo->cameraPath->splPath, nullptr);
    EXPECT_EQ(photo->cameraPath->splPath->fieldCount, 260u);
    EXPECT_EQ(photo->cameraPath->splPath->width, kPictureWidth);

    // The overview reads the path as it is.
    startCamera(CAMERA_PREVIEW_OVERVIEW);
    ASSERT_EQ(act(ACTION_LENGTH), 0);
    EXPECT_EQ(standinLastLength(), 260);

    // From the second keyframe, or from the control point after it.
    for (int key : {2, 3}) {
        startCamera(CAMERA_PREVIEW_FROM_KEY);
        previewState.currentKeyPoint = keyAt(photo->cameraPath, key);
        ASSERT_EQ(act(ACTION_LENGTH), 0);
        EXPECT_EQ(standinLastLength(), 190) << "current key " << key;
    }
}

TEST_F(RenderModes, FieldsShowTheWindowOfTheirSample) {
    startCamera(CAMERA_PREVIEW_FULL);
    ASSERT_EQ(act(ACTION_LENGTH), 0);
    auto expectedAt = [&](int index) {
        Image* window = expectedSampleWindow(index);
        Image* field = opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 0);
        opScaleImage(window, field, 0);
        opFreeImage(window);
        return field;
    };
    for (int index : {0, 51, 70, 259}) expectFieldShows(index, expectedAt(index));

    // From the second keyframe the first field is the window of field 70.
    startCamera(CAMERA_PREVIEW_FROM_KEY);
    previewState.currentKeyPoint = keyAt(photo->cameraPath, 2);
    ASSERT_EQ(act(ACTION_LENGTH), 0);
    expectFieldShows(0, expectedAt(70));
    expectFieldShows(189, expectedAt(259));
}

TEST_F(RenderModes, WindowsOfFractionalSizeAreRoundedUpToEven) {
    sampleEverywhere(200, 150, 101.7, 260);
    for (int kind : {CAMERA_PREVIEW_FULL, CAMERA_PREVIEW_FROM_KEY}) {
        startCamera(kind);
        previewState.previewCameraPath = photo->cameraPath;
        previewState.currentKeyPoint = keyAt(photo->cameraPath, 2);
        expectFieldShows(0, expectedField(200, 150, 102));
    }
}

// The host's camera-path export: the unscaled window of the field, cut from
// the element's adjusted picture of that field.
TEST_F(RenderModes, FinalCameraPathIsTheWindowOfTheField) {
    ASSERT_EQ(cameraPathBuildSplPath(photo, kPictureWidth, kPictureHeight), 0);
    ASSERT_EQ(splPathBuildFields(photo->cameraPath->splPath, 130), 0);
    for (int index : {0, 70, 259}) {
        Image* got = lumoria2GetFinalCameraPath(photo, 0, index, 0);
        ASSERT_NE(got, nullptr) << index;
        Image* expected = expectedSampleWindow(index);
        EXPECT_EQ(differingPixels(got, expected), 0u) << "field " << index;
        opFreeImage(got);
        opFreeImage(expected);
    }
    EXPECT_EQ(lumoria2GetFinalCameraPath(photo, 0, 260, 0), nullptr);
}

// While the element's camera path renders, its prepared camera picture is
// what every field's window is cut from; the windows are the ones cut from
// each field's own picture: inside, clipped on each side, of odd heights.
TEST_F(RenderModes, FinalCameraPathCutFromThePreparedPictureIsTheSameWindow) {
    Image* prepared = cameraPathPicture(photo, 1000);
    ASSERT_NE(prepared, nullptr);
    Element* other = newElement(ELEM_PHOTO);
    Image* foreign = opAllocImage(kPictureWidth, kPictureHeight, IMAGE_FORMAT_YUVA, 0);
    gxSetImage(foreign, 0xEB8080FF, 0);
    struct Case {
        double x, y, size;
    };
    std::vector<Case> cases = {{200, 150, 100}, {10, 5, 160}, {395, 297, 120}, {0, 150, 80}, {200, 299, 398}};
    for (double size = 100; size <= 130; size += 2) cases.push_back({201, 149, size});
    bool oddHeight = false;
    for (const Case& c : cases) {
        const int w = static_cast<int>(c.size);
        oddHeight |= (cmCalcDims(0, 720, 576, 1067, w, 30000, 1000, 3) & 0xFFFF) % 2 == 1;
        sampleEverywhere(c.x, c.y, c.size, 2);
        Image* expected = expectedWindow(static_cast<int>(c.x), static_cast<int>(c.y), w);
        // Each field's own picture, the prepared one, and a camera picture of another element.
        for (int way = 0; way < 3; ++way) {
            previewState.cameraPicture = way == 0 ? nullptr : way == 1 ? prepared : foreign;
            previewState.cameraPictureElement = way == 0 ? nullptr : way == 1 ? photo : other;
            const int fetches = standinPhotoFetches();
            Image* got = lumoria2GetFinalCameraPath(photo, 0, 1, 0);
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(differingPixels(got, expected), 0u) << c.x << "," << c.y << " size " << c.size << " way " << way;
            // Only the prepared picture spares fetching the photo again.
            EXPECT_EQ(standinPhotoFetches() == fetches, way == 1) << "way " << way;
            opFreeImage(got);
        }
        opFreeImage(expected);
    }
    EXPECT_TRUE(oddHeight);
    previewState.cameraPicture = nullptr;
    previewState.cameraPictureElement = nullptr;
    opFreeImage(prepared);
    opFreeImage(foreign);
}

TEST_F(RenderModes, ExportsAnswerNullForWhatAnElementLacks) {
    const int live = standinLiveImageCount();
    EXPECT_EQ(lumoria2GetFinalCameraPath(nullptr, 0, 0, 0), nullptr);
    // A path whose fields were never sampled.
    EXPECT_EQ(lumoria2GetFinalCameraPath(photo, 0, 0, 0), nullptr);
    Element* bare = newElement(ELEM_PHOTO);
    bare->avRecord = photo->avRecord;
    EXPECT_EQ(lumoria2GetFinalCameraPath(bare, 0, 0, 0), nullptr);
    // A collage element that lost its collage, with sampled fields.
    Element* lost = newElement(ELEM_COLLAGE);
    std::swap(lost->cameraPath, photo->cameraPath);
    sampleOn(lost->cameraPath, 200, 150, 100, 2);
    EXPECT_EQ(lumoria2GetFinalCameraPath(lost, 0, 0, 0), nullptr);
    EXPECT_EQ(lumoria2GetFinalCollage(lost, 0, 0, 0), nullptr);
    EXPECT_EQ(lumoria2GetFinalCollage(nullptr, 0, 0, 0), nullptr);
    std::swap(lost->cameraPath, photo->cameraPath);
    EXPECT_EQ(lumoria2GetImageNew(nullptr, 0), nullptr);
    EXPECT_EQ(lumoria2GetFinalField(nullptr, 1), nullptr);
    EXPECT_EQ(lumoria2CollageHasAnim(lost), 0);
    EXPECT_EQ(lumoria2CollageHasFades(lost), 0);
    EXPECT_EQ(standinLiveImageCount(), live);
}

// The overview draws the outline of the sample truncated: 101.7 spans 101
// columns, from cx - 50 to cx + 50, where a window would be 102 wide.
TEST_F(RenderModes, OverviewFrameIsTheTruncatedSize) {
    Image* picture = opAllocImage(720, 576, IMAGE_FORMAT_YUVA, 0);  // the output's shape
    gxSetImage(picture, IMAGE_BLACK, 0);
    picture->pixelAspect = 1067;
    previewState.cameraPicture = picture;
    previewState.overviewScaleX = 0.25;  // squares of side 1
    sampleEverywhere(300, 200, 101.7, 2);
    startCamera(CAMERA_PREVIEW_OVERVIEW);
    previewState.previewCameraPath = photo->cameraPath;
    ASSERT_EQ(act(ACTION_FIELD, 1), 0);
    std::vector<Image*> fields = standinTakeFields();
    ASSERT_EQ(fields.size(), 1u);
    ASSERT_EQ(fields[0]->width, 720);
    // A row of the field through the middle of the window: only the two sides are drawn.
    std::vector<int> drawn;
    for (int x = 0; x < 720; ++x)
        if (words(fields[0])[100 * 720 + x] != IMAGE_BLACK) drawn.push_back(x);
    EXPECT_EQ(drawn, (std::vector<int>{250, 350}));
    opFreeImage(fields[0]);
    // The picture shown is a copy: the camera picture stays clean.
    for (int x = 0; x < 720; ++x) ASSERT_EQ(words(picture)[200 * 720 + x], IMAGE_BLACK);
    previewState.cameraPicture = nullptr;
    opFreeImage(picture);
}

TEST_F(RenderModes, CameraFieldBeyondTheSamplesPutsNothing) {
    sampleEverywhere(200, 150, 100, 4);
    startCamera(CAMERA_PREVIEW_FULL);
    previewState.previewCameraPath = photo->cameraPath;
    const int live = standinLiveImageCount();
    EXPECT_EQ(act(ACTION_FIELD, 4), -1);
    EXPECT_TRUE(standinTakeFields().empty());
    EXPECT_EQ(standinLiveImageCount(), live);
}

// Every allocation of a field failing in turn, in each mode: the field fails
// (-1, nothing put) or shows what it can (0, one field put), and no picture
// stays behind. The field itself and the picture it shows come first.
TEST_F(RenderModes, FailedAllocationsLeaveNoPictureBehind) {
    photo->fineAngle = 3.0;  // a turn that can fail too
    startCamera(CAMERA_PREVIEW_FULL);
    ASSERT_EQ(act(ACTION_LENGTH), 0);
    Image* overview = opCloneImage(source, 0);
    const std::pair<const char*, std::function<void()>> modes[] = {
        {"window", [&] { startCamera(CAMERA_PREVIEW_FULL); }},
        {"overview",
         [&] {
             startCamera(CAMERA_PREVIEW_OVERVIEW);
             previewState.cameraPicture = overview;
             previewState.overviewScaleX = 1.0;
         }},
        {"element",
         [&] {
             previewState.cameraPreviewActive = 0;
             previewState.elementPreviewActive = 1;
             previewState.previewElement = photo;
         }},
    };
    for (const auto& [name, start] : modes) {
        start();
        stillCacheFree();
        const int live = standinLiveImageCount();
        std::vector<int32_t> results;
        // The first 20 allocations cover every step of a field in each mode.
        for (int nth = 1; nth <= 20; ++nth) {
            standinFailAllocation(nth);
            const int32_t result = act(ACTION_FIELD, 5);
            standinFailAllocation(0);
            results.push_back(result);
            std::vector<Image*> fields = standinTakeFields();
            EXPECT_EQ(fields.size(), result == 0 ? 1u : 0u) << name << ", allocation " << nth;
            for (Image* f : fields) opFreeImage(f);
            stillCacheFree();
            EXPECT_EQ(standinLiveImageCount(), live) << name << ", allocation " << nth;
        }
        EXPECT_EQ(results[0], -1) << name;
        EXPECT_EQ(results[1], -1) << name;
        EXPECT_EQ(results.back(), 0) << name;
    }
    previewState.cameraPicture = nullptr;
    opFreeImage(overview);
}

TEST_F(RenderModes, CameraLengthFailures) {
    // A path of holds and travels of 0 frames.
    CameraPath* empty = makeCameraPath({{.x = 100, .y = 100}});
    std::swap(empty, photo->cameraPath);
    startCamera(CAMERA_PREVIEW_FULL);
    EXPECT_EQ(act(ACTION_LENGTH), -1);
    std::swap(empty, photo->cameraPath);
    cameraPathFree(empty);

    // No element, and an element without a path.
    standinClearLog();
    startCamera(CAMERA_PREVIEW_FULL);
    previewState.previewCameraElement = nullptr;
    EXPECT_EQ(act(ACTION_LENGTH), -1);
    Element* bare = newElement(ELEM_PHOTO);
    previewState.previewCameraElement = bare;
    EXPECT_EQ(act(ACTION_LENGTH), -1);
    EXPECT_EQ(standinLengthCalls(), 0);
}

TEST_F(RenderModes, CollageFollowingItsVideosWithoutAnyReportsNothing) {
    Element* collage = addCollage();
    collage->collage->lengthMode = 1;
    addPictureItem(collage->collage, photo->uid);  // a photo, not a video
    previewState.collagePreviewActive = 1;
    previewState.previewCollage = collage->collage;
    ASSERT_EQ(act(ACTION_LENGTH), 0);
    EXPECT_EQ(standinLastLength(), 0);
    EXPECT_EQ(standinLengthCalls(), 1);

    Element* video = addVideo(40);
    addPictureItem(collage->collage, video->uid);
    ASSERT_EQ(act(ACTION_LENGTH), 0);
    EXPECT_EQ(standinLastLength(), 80);

    collage->collage->lengthMode = 0;
    collage->collage->duration = 30;
    ASSERT_EQ(act(ACTION_LENGTH), 0);
    EXPECT_EQ(standinLastLength(), 60);
}

TEST_F(RenderModes, CollageFieldIsTheFrameSizedComposition) {
    Element* collage = addCollage();
    collage->collage->background.colour = vgRGB2YUV(0x00FF00FF);
    previewState.collagePreviewActive = 1;
    previewState.previewCollage = collage->collage;
    ASSERT_EQ(act(ACTION_LENGTH), 0);
    ASSERT_EQ(act(ACTION_FIELD, 3), 0);
    std::vector<Image*> fields = standinTakeFields();
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]->width, 720);
    EXPECT_EQ(fields[0]->height, 576);
    EXPECT_EQ(words(fields[0])[288 * 720 + 360], vgRGB2YUV(0x00FF00FF));
    opFreeImage(fields[0]);
}

TEST_F(RenderModes, DefaultFieldMissingIsLogged) {
    // The host gives no default field image once the output size is not valid.
    standinSetOutputFormat({0, 0, 1067});
    previewState.collagePreviewActive = 1;
    Element* collage = addCollage();
    previewState.previewCollage = collage->collage;
    EXPECT_EQ(act(ACTION_LENGTH), -1);
    EXPECT_TRUE(standinLogged(9807));
    previewState = {};
    startCamera(CAMERA_PREVIEW_FULL);
    EXPECT_EQ(act(ACTION_LENGTH), -1);
    EXPECT_TRUE(standinLogged(9830));
}

}  // namespace

// ---- Rendering and previews through the host ----

#include <dlfcn.h>

#include <filesystem>

#include "gui/camera_path/camera_path_preview.h"
#include "lumoria2/render/element_render.h"
#include "host_nsl.h"

namespace {

class ElementRender : public RenderModes {
protected:
    void SetUp() override {
        RenderModes::SetUp();
        // The exports are looked up by name in this program, which holds the plug-in.
        self = dlopen(nullptr, RTLD_NOW);
        ASSERT_TRUE(standinRegisterOperator(GetOperatorInfo(), self));
        photo->inShow = 1;
    }
    void TearDown() override {
        if (self) dlclose(self);
        RenderModes::TearDown();
    }
    // Field `field` of a clip's trimmed frames read back from the video store.
    static Image* clipField(AVRecord clip, int field) {
        const int32_t frame = nslGetVideoFrameOffset(clip, field / 2);
        Image* image = opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 0);
        EXPECT_EQ(cmGetField(cmOpen(0, 0), image, 0, 2 * frame + field % 2), 0);
        return image;
    }
    void* self = nullptr;
};

TEST_F(ElementRender, StillPhotoBecomesAClipOfItsDuration) {
    cameraPathFree(photo->cameraPath);
    photo->cameraPath = nullptr;
    photo->duration = 3;
    AVRecord previous = 0;
    for (int status : {0, 1}) {
        standinSetFirstFieldStatus(status);
        const int saves = standinSaveHookCalls();
        ASSERT_EQ(elementRender(photo, 0), 0);
        const AVRecord clip = photo->renderedRecord;
        ASSERT_NE(clip, 0);
        if (previous) {
            EXPECT_FALSE(standinAVRecordExists(previous));  // replaced, not leaked
        }
        previous = clip;
        EXPECT_EQ(nslGetTrimmedAVRecordLength(clip), 3);
        EXPECT_TRUE(standinAVRecordInterlaced(clip));
        EXPECT_EQ(standinSaveHookCalls(), saves + (saveProjectHook ? 1 : 0));
        // Each field read back is the field the export gives for that place in time.
        for (int field : {0, 1, 4, 5}) {
            Image* expected = lumoria2GetFinalField(photo, field % 2 == 0 ? 1 : 2);
            Image* got = clipField(clip, field);
            EXPECT_EQ(differingPixels(got, expected), 0u) << "status " << status << ", field " << field;
            opFreeImage(expected), opFreeImage(got);
        }
    }
    nslDeleteAVRecord(photo->renderedRecord);
    photo->renderedRecord = 0;
}

TEST_F(ElementRender, CameraPathClipShowsTheWindowOfEveryField) {
    ASSERT_EQ(elementRender(photo, 0), 0);
    const AVRecord clip = photo->cameraPath->renderedClip;
    ASSERT_NE(clip, 0);
    EXPECT_EQ(photo->renderedRecord, 0);
    EXPECT_EQ(nslGetTrimmedAVRecordLength(clip), 130);
    EXPECT_EQ(photo->cameraPath->splPath, nullptr);  // freed after the render
    EXPECT_EQ(previewState.cameraPicture, nullptr);
    // The samples again, for windows cut here.
    ASSERT_EQ(cameraPathBuildSplPath(photo, kPictureWidth, kPictureHeight), 0);
    ASSERT_EQ(splPathBuildFields(photo->cameraPath->splPath, 130), 0);
    for (int index : {0, 71, 140, 259}) {
        Image* window = expectedSampleWindow(index);
        Image* expected = opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 0);
        opScaleImage(window, expected, 0);
        Image* got = clipField(clip, index);
        EXPECT_EQ(differingPixels(got, expected), 0u) << "field " << index;
        opFreeImage(window), opFreeImage(expected), opFreeImage(got);
    }
}

// With smooth camera motion every field of the clip is the window at its
// exact place, of the output's width and the window's shape in the photo's
// pixel aspect, resampled from the prepared picture, on the field's own lines.
TEST_F(ElementRender, SmoothCameraClipShowsTheExactWindowOfEveryField) {
    setSmoothCameraMotion(true);
    ASSERT_EQ(elementRender(photo, 0), 0);
    const AVRecord clip = photo->cameraPath->renderedClip;
    ASSERT_NE(clip, 0);
    EXPECT_EQ(nslGetTrimmedAVRecordLength(clip), 130);
    EXPECT_EQ(previewState.cameraPyramid, nullptr);  // gone with the render
    Image* prepared = cameraPathPicture(photo, 1000);
    ASSERT_NE(prepared, nullptr);
    ASSERT_EQ(cameraPathBuildSplPath(photo, prepared->width, prepared->height), 0);
    ASSERT_EQ(splPathBuildFields(photo->cameraPath->splPath, 130), 0);
    for (int index : {0, 71, 140, 259}) {
        const FieldLines lines = {(index & 1) ^ (cmGetFirstFieldStatus() ? 1 : 0), true};
        Image* window = cameraPathSmoothWindow(prepared, nullptr, photo->cameraPath, index, lines);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->width, 720);
        EXPECT_EQ(window->height, 540);  // 4:3 on the photo's square pixels
        EXPECT_EQ(window->pixelAspect, prepared->pixelAspect);
        Image* expected = opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 0);
        opScaleImage(window, expected, 0);
        Image* got = clipField(clip, index);
        EXPECT_EQ(differingPixels(got, expected), 0u) << "field " << index;
        opFreeImage(window), opFreeImage(expected), opFreeImage(got);
    }
    opFreeImage(prepared);
}

TEST_F(ElementRender, FailedFieldLeavesNoClip) {
    Element* lost = newElement(ELEM_PHOTO);  // no scene: no picture for any field
    lost->duration = 2;
    const int records = standinAVRecordCount(), live = standinLiveImageCount();
    EXPECT_EQ(elementRender(lost, 0), -1);
    EXPECT_EQ(lost->renderedRecord, 0);
    EXPECT_EQ(standinAVRecordCount(), records);
    EXPECT_EQ(standinLiveImageCount(), live);
}

TEST_F(ElementRender, PreviewsPlayEveryFieldOfTheirMode) {
    ASSERT_EQ(cameraPathPreview(photo), 0);
    std::vector<Image*> fields = standinTakeFields();
    EXPECT_EQ(fields.size(), 260u);
    for (Image* f : fields) opFreeImage(f);
    EXPECT_EQ(photo->cameraPath->splPath, nullptr);
    EXPECT_EQ(previewState.cameraPreviewActive, 0);
    EXPECT_EQ(previewState.cameraPicture, nullptr);

    photo->duration = 4;
    ASSERT_EQ(elementPreview(photo), 0);
    fields = standinTakeFields();
    EXPECT_EQ(fields.size(), 8u);
    for (Image* f : fields) opFreeImage(f);
    EXPECT_EQ(previewState.elementPreviewActive, 0);

    Element* collage = addCollage();
    collage->collage->duration = 3;
    ASSERT_EQ(collageElementPreview(collage), 0);
    fields = standinTakeFields();
    EXPECT_EQ(fields.size(), 6u);
    for (Image* f : fields) opFreeImage(f);
    EXPECT_EQ(collageElementPreview(photo), -1);  // no collage to play
}

// Without an open desktop window a preview sent there fails before the
// operator renders anything, rather than pretending.
TEST_F(ElementRender, PreviewToTheWindowFailsVisibly) {
    standinSetPreviewOutput(StandinPreviewOutput::Window, "");
    const int lengths = standinLengthCalls();
    photo->duration = 3;
    EXPECT_EQ(elementPreview(photo), -1);
    EXPECT_EQ(standinLengthCalls(), lengths);
    EXPECT_TRUE(standinTakeFields().empty());
    standinSetPreviewOutput(StandinPreviewOutput::Memory, "");
}

TEST_F(ElementRender, PreviewWrittenAsPictures) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("preview-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    standinSetPreviewOutput(StandinPreviewOutput::PngSequence, dir.string());
    photo->duration = 3;
    ASSERT_EQ(elementPreview(photo), 0);
    EXPECT_TRUE(standinTakeFields().empty());
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.path().extension() == ".png";
    EXPECT_EQ(files, 3);
    std::filesystem::remove_all(dir);
}

}  // namespace
