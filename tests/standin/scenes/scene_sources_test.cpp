// The stand-in's sources: photo files decoded upright, the scene list of a
// project folder, and the video store read field by field.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "host_image.h"
#include "host_nsl.h"
#include "host_video.h"
#include "support/host_folder_fixture.h"
#include "standin/standin.h"
#include "support/pixels.h"

namespace {

namespace fs = std::filesystem;

class SceneSources : public HostFolderTest {
protected:
    SceneSources() : HostFolderTest("scenes-") {}
};

// 32 x 16 picture with four quadrant lumas: top left 40, top right 100,
// bottom left 160, bottom right 220 (grey, so JPEG keeps them closely).
Image* quadrants() {
    Image* image = opAllocImage(32, 16, 1, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint32_t luma = (y < 8 ? (x < 16 ? 40 : 100) : (x < 16 ? 160 : 220));
            words(image)[y * 32 + x] = (luma << 24) | 0x008080FF;
        }
    return image;
}

TEST_F(SceneSources, ExifOrientationTurnsPhotosUpright) {
    // Where the stored top-left quadrant (40) lands, and the displayed size.
    struct Case {
        int orientation;
        int width, height;
        int topLeft, topRight, bottomLeft;
    } cases[] = {
        {0, 32, 16, 40, 100, 160}, {1, 32, 16, 40, 100, 160}, {2, 32, 16, 100, 40, 220},
        {3, 32, 16, 220, 160, 100}, {4, 32, 16, 160, 220, 40}, {5, 16, 32, 40, 160, 100},
        {6, 16, 32, 160, 40, 220}, {7, 16, 32, 220, 100, 160}, {8, 16, 32, 100, 220, 40},
    };
    Image* stored = quadrants();
    for (const Case& c : cases) {
        const std::string path = file("o" + std::to_string(c.orientation) + ".jpg");
        ASSERT_TRUE(standinWriteJpeg(stored, path, 95, c.orientation));
        const AVRecord scene = standinAddSceneFile(path);
        ASSERT_NE(scene, 0);
        Image* photo = nslGetLumoria(scene);
        ASSERT_NE(photo, nullptr) << c.orientation;
        EXPECT_EQ(photo->width, c.width) << c.orientation;
        EXPECT_EQ(photo->height, c.height) << c.orientation;
        EXPECT_EQ(photo->pixelAspect, 1000);
        const int w = photo->width, h = photo->height;
        EXPECT_NEAR(luma(photo, 2, 2), c.topLeft, 4) << c.orientation;
        EXPECT_NEAR(luma(photo, w - 3, 2), c.topRight, 4) << c.orientation;
        EXPECT_NEAR(luma(photo, 2, h - 3), c.bottomLeft, 4) << c.orientation;
        opFreeImage(photo);
    }
    opFreeImage(stored);
}

uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::string bigEndian(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

TEST_F(SceneSources, PngOrientationComesFromItsExifChunk) {
    Image* stored = quadrants();
    ASSERT_TRUE(standinWritePng(stored, file("plain.png")));
    opFreeImage(stored);
    std::ifstream in(file("plain.png"), std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Little-endian TIFF data with one entry: orientation (0x0112), a SHORT, 6.
    const std::string tiff("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 26);
    const std::string chunk = "eXIf" + tiff;
    const size_t afterHeader = 8 + 8 + 13 + 4;  // signature, then the IHDR chunk
    png.insert(afterHeader, bigEndian(uint32_t(tiff.size())) + chunk + bigEndian(crc32(chunk)));
    std::ofstream(file("turned.png"), std::ios::binary) << png;
    Image* photo = nslGetLumoria(standinAddSceneFile(file("turned.png")));
    ASSERT_NE(photo, nullptr) << standinLastSceneError();
    EXPECT_EQ(photo->width, 16);
    EXPECT_EQ(photo->height, 32);
    EXPECT_NEAR(luma(photo, 2, 2), 160, 2);  // turned clockwise: the bottom-left quadrant on top
    opFreeImage(photo);
    // A chunk length past the end of the file is not followed.
    png.replace(afterHeader, 4, bigEndian(0x7FFFFFF0u));
    std::ofstream(file("bad.png"), std::ios::binary) << png;
    Image* bad = nslGetLumoria(standinAddSceneFile(file("bad.png")));
    if (bad) opFreeImage(bad);
}

TEST_F(SceneSources, PngKeepsColoursAndAlpha) {
    Image* picture = opAllocImage(5, 3, 1, 0);
    const uint32_t colours[3] = {0x515AF0FF, 0x91362280, 0x29F06E00};
    for (int i = 0; i < 15; ++i) words(picture)[i] = colours[i % 3];
    ASSERT_TRUE(standinWritePng(picture, file("p.png")));
    const AVRecord scene = standinAddSceneFile(file("p.png"));
    Image* back = nslGetLumoria(scene);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->width, 5);
    for (int i = 0; i < 15; ++i) {
        const uint32_t a = words(back)[i], b = colours[i % 3];
        for (int shift : {24, 16, 8}) EXPECT_NEAR(int(a >> shift & 0xFF), int(b >> shift & 0xFF), 2) << i;
        EXPECT_EQ(a & 0xFF, b & 0xFF) << i;
    }
    opFreeImage(back);
    opFreeImage(picture);
}

TEST_F(SceneSources, UnreadablePhotosGiveNoPictureAndAReason) {
    Image* picture = quadrants();
    ASSERT_TRUE(standinWriteJpeg(picture, file("good.jpg"), 90, 0));
    opFreeImage(picture);
    std::ifstream in(file("good.jpg"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(file("cut.jpg"), std::ios::binary) << bytes.substr(0, bytes.size() / 3);
    std::ofstream(file("text.jpg")) << "this is not a photo at all";
    std::ofstream(file("empty.png"));
    std::ofstream(file("header.png"), std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const char* name : {"cut.jpg", "text.jpg", "empty.png", "header.png"}) {
        const AVRecord scene = standinAddSceneFile(file(name));
        ASSERT_NE(scene, 0) << name;
        Image* photo = nslGetLumoria(scene);
        if (std::string(name) == "cut.jpg" && photo) {
            // A cut JPEG may still decode its first part; it never crashes.
            opFreeImage(photo);
            continue;
        }
        EXPECT_EQ(photo, nullptr) << name;
        EXPECT_NE(standinLastSceneError().find(name), std::string::npos) << standinLastSceneError();
    }
    EXPECT_EQ(standinAddSceneFile(file("missing.jpg")), 0);
    EXPECT_EQ(standinAddSceneFile(file("notes.txt")), 0);
}

TEST_F(SceneSources, ProjectFolderBecomesTheSceneList) {
    Image* picture = quadrants();
    ASSERT_TRUE(standinWritePng(picture, file("b.png")));
    ASSERT_TRUE(standinWriteJpeg(picture, file("a.JPG"), 90, 0));
    opFreeImage(picture);
    std::ofstream(file("notes.txt")) << "skipped";
    ASSERT_EQ(standinLoadProjectFolder(dir.string()), 2);
    EXPECT_EQ(nslGetSceneListCount(), 2);
    const AVRecord first = nslGetFirstScene();
    const AVRecord second = nslGetNextScene(first);
    EXPECT_EQ(nslGetNextScene(second), 0);
    char path[NSL_PHOTO_PATH_SIZE];
    EXPECT_EQ(nslAVRecordGetPhoto(first, path), 0);
    EXPECT_EQ(fs::path(path).filename(), "a.JPG");
    EXPECT_EQ(nslAVRecordGetPhoto(second, nullptr), 0);
    EXPECT_EQ(standinFromText(nslGetAVRecordName(second)), "b");
    EXPECT_EQ(nslAVRecordGetPhoto(424242, path), 1);
    EXPECT_EQ(path[0], 0);
    EXPECT_EQ(nslAVRecordGetReferenceFrame(first), -1);
    EXPECT_EQ(nslGetVideoFrameOffset(first, 0), -1);
    EXPECT_EQ(standinLoadProjectFolder(file("no-such-folder")), -1);
    // A list of files keeps its own order.
    ASSERT_EQ(standinLoadProjectFiles({file("b.png"), file("notes.txt"), file("a.JPG")}), 2);
    EXPECT_EQ(standinFromText(nslGetAVRecordName(nslGetFirstScene())), "b");
    EXPECT_EQ(nslGetSceneListCount(), 2);
}

TEST_F(SceneSources, PictureScenesAreCountedCopies) {
    Image* picture = quadrants();
    const AVRecord scene = standinAddPictureScene("mem", picture);
    Image* a = nslGetLumoria(scene);
    Image* b = nslGetLumoria(nslCopyAVRecord(scene, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::memcmp(a->pixels, picture->pixels, 32 * 16 * 4), 0);
    EXPECT_EQ(standinPhotoFetches(), 2);
    for (Image* i : {a, b, picture}) opFreeImage(i);
}

#if STANDIN_HAVE_FFMPEG

// Frame i of a clip: even lines luma 20 + 10 i, odd lines 120 + 10 i.
std::vector<Image*> clipFrames(int count, int w = 32, int h = 16) {
    std::vector<Image*> frames;
    for (int i = 0; i < count; ++i) {
        Image* f = opAllocImage(w, h, 1, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) words(f)[y * w + x] = (uint32_t((y & 1 ? 120 : 20) + 10 * i) << 24) | 0x008080FF;
        frames.push_back(f);
    }
    return frames;
}

TEST_F(SceneSources, VideoScenesLieOnTheirOwnFramesOfTheStore) {
    auto frames = clipFrames(6);
    ASSERT_TRUE(standinWriteVideo(file("one.mkv"), frames, 25));
    ASSERT_TRUE(standinWriteVideo(file("two.mkv"), {frames.begin(), frames.begin() + 4}, 25));
    for (Image* f : frames) opFreeImage(f);
    const AVRecord one = standinAddSceneFile(file("one.mkv"));
    const AVRecord two = standinAddSceneFile(file("two.mkv"));
    ASSERT_NE(one, 0) << standinLastSceneError();
    ASSERT_NE(two, 0);
    EXPECT_EQ(nslAVRecordGetPhoto(one, nullptr), -1);
    EXPECT_EQ(nslGetLumoria(one), nullptr);
    EXPECT_EQ(nslGetTrimmedAVRecordLength(one), 6);
    EXPECT_EQ(nslGetVideoFrameOffset(one, 0), 0);
    EXPECT_EQ(nslGetVideoFrameOffset(two, 0), 6);
    EXPECT_EQ(nslGetVideoFrameOffset(two, 3), 9);
    EXPECT_EQ(nslGetVideoFrameOffset(two, 4), -1);
    EXPECT_EQ(nslAVRecordGetReferenceFrame(two), 6);
    // Trimming to frames 1..4 of the clip.
    ASSERT_TRUE(standinSetTrim(one, 1, 5));
    EXPECT_FALSE(standinSetTrim(one, 2, 7));
    EXPECT_EQ(nslGetTrimmedAVRecordLength(one), 4);
    EXPECT_EQ(nslGetVideoFrameOffset(one, 0), 1);
    EXPECT_EQ(nslGetVideoFrameOffset(one, 3), 4);
    EXPECT_EQ(nslGetVideoFrameOffset(one, 4), -1);
    EXPECT_EQ(nslAVRecordGetReferenceFrame(one), 1);
    ASSERT_TRUE(standinSetReferenceFrame(one, 3));
    EXPECT_EQ(nslAVRecordGetReferenceFrame(one), 3);
    EXPECT_EQ(nslGetTrimmedAVRecordLength(nslCopyAVRecord(one, 0)), 4);
}

TEST_F(SceneSources, FieldsAreTheLinesOfAFrameInTheSetOrder) {
    auto frames = clipFrames(5);
    ASSERT_TRUE(standinWriteVideo(file("clip.mkv"), frames, 25));
    for (Image* f : frames) opFreeImage(f);
    ASSERT_NE(standinAddSceneFile(file("clip.mkv")), 0) << standinLastSceneError();
    CmStream* stream = cmOpen(0, 0);
    Image* field = opAllocImage(32, 8, 1, 0);
    // Field 2 f is the first in time of frame f: the even lines when field 0 leads.
    for (int f : {0, 3, 1, 4}) {
        ASSERT_EQ(cmGetField(stream, field, 0, 2 * f), 0);
        EXPECT_EQ(luma(field, 5, 3), 20 + 10 * f) << f;
        ASSERT_EQ(cmGetField(stream, field, 2, 2 * f + 1), 0);
        EXPECT_EQ(luma(field, 5, 3), 120 + 10 * f) << f;
    }
    EXPECT_EQ(standinVideoFramesDecoded(), 4);  // both fields of a frame decode it once
    standinSetFirstFieldStatus(1);
    ASSERT_EQ(cmGetField(stream, field, 0, 6), 0);
    EXPECT_EQ(luma(field, 5, 3), 150);  // frame 3, odd lines first
    // Scaled into any field size.
    Image* big = opAllocImage(64, 20, 1, 0);
    ASSERT_EQ(cmGetField(stream, big, 0, 7), 0);
    EXPECT_EQ(luma(big, 40, 10), 50);
    EXPECT_EQ(cmGetField(stream, field, 0, 10), -1);  // past the store
    EXPECT_EQ(cmGetField(stream, field, 1, 0), -1);   // unknown mode
    opFreeImage(field);
    opFreeImage(big);
}

TEST_F(SceneSources, CompressedClipsAreReadInAnyOrder) {
    // MPEG-4 with key frames every 12 frames: reading back and forth seeks.
    std::vector<Image*> frames;
    for (int i = 0; i < 30; ++i) {
        Image* f = opAllocImage(64, 32, 1, 0);
        gxSetImage(f, (uint32_t(20 + 6 * i) << 24) | 0x008080FF, 0);
        frames.push_back(f);
    }
    ASSERT_TRUE(standinWriteVideo(file("clip.mp4"), frames, 25));
    for (Image* f : frames) opFreeImage(f);
    const AVRecord clip = standinAddSceneFile(file("clip.mp4"));
    ASSERT_NE(clip, 0) << standinLastSceneError();
    EXPECT_EQ(nslGetTrimmedAVRecordLength(clip), 30);
    CmStream* stream = cmOpen(0, 0);
    Image* field = opAllocImage(64, 16, 1, 0);
    for (int frame : {0, 1, 2, 20, 3, 29, 28, 13, 5, 14}) {
        ASSERT_EQ(cmGetField(stream, field, 0, 2 * frame), 0) << frame;
        EXPECT_NEAR(luma(field, 30, 8), 20 + 6 * frame, 3) << frame;
    }
    opFreeImage(field);
}

TEST_F(SceneSources, UnreadableVideosAreRefused) {
    std::ofstream(file("broken.mp4")) << "not a video";
    EXPECT_EQ(standinAddSceneFile(file("broken.mp4")), 0);
    EXPECT_NE(standinLastSceneError().find("broken.mp4"), std::string::npos);
}

#else

TEST_F(SceneSources, WithoutVideoDecodingVideoScenesAreRefusedWithAReason) {
    std::ofstream(file("clip.mp4")) << "x";
    EXPECT_EQ(standinAddSceneFile(file("clip.mp4")), 0);
    EXPECT_NE(standinLastSceneError().find("no video decoding"), std::string::npos);
    EXPECT_FALSE(standinHasVideo());
}

#endif

}  // namespace
