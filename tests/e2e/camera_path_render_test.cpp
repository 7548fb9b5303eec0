// A photo with a camera path rendered by the host through the plug-in's
// exports: the clip's length, its fields against windows cut out here, and
// the clip written as an MP4 file that ffprobe reads back.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "../../src/splpath/spl_path.h"  // the sample record the render request fills
#include "host_list.h"
#include "host_nsl.h"
#include "host_video.h"
#include "support/plugin_host.h"
#include "project_records.h"
#include "support/pixels.h"

namespace {

// Renders a photo element along a hand-made camera path and compares the resulting clip with
// fields computed independently in the test. The fixture fills one sample per field,
// nslRenderLumoria2Element turns them into a clip whose handle lands in path.renderedClip, and the
// tests read that clip back through cmGetField or write it out as a file. Element, path and
// samples are fixture members joined by pointers, so a render sees whatever SetUp left in them.
constexpr int kW = 400, kH = 300, kFrames = 10;


class CameraPathRender : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        ASSERT_TRUE(standinRegisterOperator(plugin.info, plugin.handle));
        source = opAllocImage(kW, kH, IMAGE_FORMAT_YUVA, 0);
        // The first channel follows x, the second y and the third their product, so a window cut
        // one pixel off gives different words and the exact comparison notices.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                words(source)[y * kW + x] =
                    (uint32_t(16 + x % 200) << 24) | (uint32_t(16 + y % 200) << 16) | (uint32_t(16 + (x * y) % 200) << 8) | 0xFF;
        element.kind = ELEM_PHOTO;
        element.uid = 7;
        element.avRecord = standinAddPictureScene("gradient", source);
        element.cropWidth = element.sourceWidth = kW;
        element.cropHeight = element.sourceHeight = kH;
        element.brightness = element.contrast = element.saturation = 100;
        element.duration = kFrames;
        listInit(&path.keys);
        element.cameraPath = &path;
        // The samples the render request leaves for the host: a pan to the
        // right with fractional window sizes, one sample per field.
        spl.width = kW;
        spl.height = kH;
        listInit(&spl.nodes);
        listInit(&spl.segments);
        spl.fieldCount = 2 * kFrames;
        // Allocated with malloc because TearDown releases the three arrays with free.
        spl.fieldX = static_cast<double*>(std::malloc(spl.fieldCount * sizeof(double)));
        spl.fieldY = static_cast<double*>(std::malloc(spl.fieldCount * sizeof(double)));
        spl.fieldSize = static_cast<double*>(std::malloc(spl.fieldCount * sizeof(double)));
        // The quarter steps reach both rounding directions: field 1 is 161.25 wide, field 7 is
        // 167.75. The fraction in X has to be cut off, as 100.3 centres on column 100.
        for (uint64_t i = 0; i < spl.fieldCount; ++i) {
            spl.fieldX[i] = 100.0 + 7.0 * double(i) + 0.3;
            spl.fieldY[i] = 150.0 - double(i);
            spl.fieldSize[i] = 160.0 + 0.25 * double(i % 4) + double(i);
        }
        path.splPath = &spl;
    }
    void TearDown() override {
        std::free(spl.fieldX), std::free(spl.fieldY), std::free(spl.fieldSize);
        // A failed render leaves the handle 0, and then there is no clip to delete.
        if (path.renderedClip) nslDeleteAVRecord(path.renderedClip);
        opFreeImage(source);
        PluginHost::TearDown();
    }

    // The field the sample of field `i` should show, cut and scaled here.
    Image* expectedField(int i) const {
        const int cx = static_cast<int>(spl.fieldX[i]), cy = static_cast<int>(spl.fieldY[i]);
        // Rounds to nearest, then up to an even width so that w / 2 splits it exactly: 161.25
        // gives 161 and then 162, 167.75 gives 168.
        int w = static_cast<int>(spl.fieldSize[i]);
        if (spl.fieldSize[i] - w >= 0.5) ++w;
        if (w % 2) ++w;
        const int h = cmCalcDims(0, 720, 576, 1067, w, 30000, 1000, 3) & 0xFFFF;
        Image* window = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Centres the window on the sample: with cx 100 and w 160 the columns run from 20
                // to 179.
                const int px = cx - w / 2 + x, py = cy - h / 2 + y;
                // Pixels off the picture are black, and so is the last row of an odd height: with
                // h 121, row 120 stays black.
                const bool inside = px >= 0 && px < kW && py >= 0 && py < kH && y < (h / 2) * 2;
                words(window)[y * w + x] = inside ? words(source)[py * kW + px] : IMAGE_BLACK;
            }
        Image* field = opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 0);
        opScaleImage(window, field, 0);
        opFreeImage(window);
        return field;
    }

    Image* source = nullptr;
    Element element = {};
    CameraPath path = {};
    SplPath spl = {};
};

TEST_F(CameraPathRender, ClipHoldsTheWindowOfEveryField) {
    ASSERT_EQ(nslRenderLumoria2Element(&element, kFrames, 0, 0), 0);
    const AVRecord clip = path.renderedClip;
    ASSERT_NE(clip, 0);
    EXPECT_EQ(element.renderedRecord, 0);
    EXPECT_EQ(nslGetTrimmedAVRecordLength(clip), kFrames);
    // Both fields of frame 0, the second field of frame 3 and the last field of the clip; their
    // widths come to 160, 162, 168 and 180.
    for (int i : {0, 1, 7, 19}) {
        Image* got = opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 0);
        // A field number is twice the store's frame number plus the parity, so field 7 is the
        // second field of the clip's frame 3.
        ASSERT_EQ(cmGetField(cmOpen(0, 0), got, 0, 2 * nslGetVideoFrameOffset(clip, i / 2) + i % 2), 0);
        Image* expected = expectedField(i);
        size_t differing = 0;
        for (int p = 0; p < 720 * 288; ++p) differing += words(got)[p] != words(expected)[p];
        EXPECT_EQ(differing, 0u) << "field " << i;
        opFreeImage(got), opFreeImage(expected);
    }
}

TEST_F(CameraPathRender, FieldBeyondTheSamplesFailsTheRender) {
    const int records = standinAVRecordCount();
    // 11 frames need fields 0 to 21 but the samples end at 19, so the render must fail and leave
    // neither a clip nor an extra record.
    EXPECT_EQ(nslRenderLumoria2Element(&element, kFrames + 1, 0, 0), -1);
    EXPECT_EQ(path.renderedClip, 0);
    EXPECT_EQ(standinAVRecordCount(), records);
}

// ffprobe's answer for the file's video stream, one key=value per line.
std::string probe(const std::string& file) {
    // -count_frames makes ffprobe decode the stream, which is what fills nb_read_frames.
    const std::string command = "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                "stream=codec_name,width,height,r_frame_rate,nb_read_frames,field_order "
                                "-of default=noprint_wrappers=1 '" + file + "' 2>/dev/null";
    std::string out;
    // If popen fails the text stays empty, and the checks that search it fail.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    return out;
}

TEST_F(CameraPathRender, ClipWrittenAsInterlacedMp4) {
    if (!standinHasVideo()) GTEST_SKIP() << "this build has no video encoding";
    if (std::system("ffprobe -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffprobe is not installed";
    ASSERT_EQ(nslRenderLumoria2Element(&element, kFrames, 0, 0), 0);
    const std::string file =
        (std::filesystem::path(::testing::TempDir()) / ("clip-" + std::to_string(getpid()) + ".mp4")).string();
    ASSERT_TRUE(standinWriteAVRecordVideo(path.renderedClip, file));
    const std::string info = probe(file);
    std::filesystem::remove(file);
    EXPECT_NE(info.find("codec_name=h264"), std::string::npos) << info;
    EXPECT_NE(info.find("width=720\nheight=576"), std::string::npos) << info;
    EXPECT_NE(info.find("r_frame_rate=25/1"), std::string::npos) << info;
    EXPECT_NE(info.find("nb_read_frames=" + std::to_string(kFrames)), std::string::npos) << info;
    // tt means that the top field is both coded and displayed first.
    EXPECT_NE(info.find("field_order=tt"), std::string::npos) << info;
}

}  // namespace
