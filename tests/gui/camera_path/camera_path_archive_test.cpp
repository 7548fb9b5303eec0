// Camera path archive files: layout, ratios across sizes and frame rates,
// clamping, short files, and values from outside that are not numbers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "support/camera_keys.h"
#include "gui/camera_path/camera_path_archive.h"
#include "gui/camera_path/camera_path_model.h"
#include "gui/collage/collage_model.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/picture/picture_source.h"
#include "standin/standin.h"

namespace {

// Archive bytes built by hand.
struct ArchiveBytes {
    // Grows as the chained calls append, so the order of the calls is the order of the items in
    // the file.
    std::vector<uint8_t> bytes;
    ArchiveBytes& i32(int32_t v) {
        // Low byte first: the shift takes the bytes from the value itself, so the result is
        // little-endian whatever the host is. The cast to unsigned keeps the shift of a negative
        // value, such as the count -1, free of sign bits.
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return *this;
    }
    ArchiveBytes& f64(double v) {
        // The bit pattern is written unchanged, so NaN, infinities and denormals reach the parser
        // exactly as given.
        const auto u = std::bit_cast<uint64_t>(v);
        for (int i = 0; i < 8; ++i) bytes.push_back(uint8_t(u >> (8 * i)));
        return *this;
    }
    // type, W/x, H/y, mode, hold s, travel s, ease out, ease in, W/sizeIn, W/sizeOut
    ArchiveBytes& key(double rx, double ry, double hold, double travel, double rIn, double rOut) {
        // Each key takes 64 bytes: four 4-byte integers and six 8-byte doubles. Type 1, mode 1 and
        // the eases 2 and 3 are fixed here; a test that needs another mode must spell the items
        // out itself.
        return i32(1).f64(rx).f64(ry).i32(1).f64(hold).f64(travel).i32(2).i32(3).f64(rIn).f64(rOut);
    }
};

// Gives every test its own temporary directory and an empty element. Tests go through files with
// cameraPathWriteArchive and cameraPathReadArchive, or hand bytes straight to
// cameraPathParseArchive through parse().
class CameraPathArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        findSaveProjectHook();
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/lmc-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The name carries no extension: the archive functions add ".lmc" themselves, which is why
        // fileBytes and writeBytes append it by hand.
        base = dir + "/path";
    }
    void TearDown() override {
        // A path hung on the fixture's element is released here; paths that tests hold in local
        // variables are theirs to free.
        cameraPathFree(element.cameraPath);
        std::system(("rm -rf " + dir).c_str());
    }
    std::vector<uint8_t> fileBytes(const std::string& name) const {
        std::ifstream in(name + ".lmc", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void writeBytes(const std::vector<uint8_t>& bytes) const {
        // Truncating makes the file exactly these bytes long. cameraPathWriteArchive differs: it
        // leaves the tail of a longer file in place.
        std::ofstream out(base + ".lmc", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Parses without touching the disk. The caller owns the returned path, which is null when the
    // bytes run out; 77 is the id the new path must carry.
    CameraPath* parse(const ArchiveBytes& a, int w = 1000, int h = 500, int fps = 25) {
        return cameraPathParseArchive(a.bytes.data(), a.bytes.size(), w, h, fps, 77);
    }
    std::string dir, base;
    Element element = {};
};

TEST_F(CameraPathArchiveTest, FileLayoutIsRatiosAndSeconds) {
    // On 1000 x 500 at 25 frames per second, y 250 is stored as 500 / 250 = 2.0, hold 50 as 2.0 s,
    // travel 25 as 1.0 s and sizeIn 500 as 1000 / 500 = 2.0. The zeros in x and sizeOut cannot be
    // divided by and are stored as 0.0.
    CameraPath* p = makeCameraPath({{.x = 0, .y = 250, .moveMode = CAMERA_MOVE_STRAIGHT, .hold = 50, .travel = 25,
                                     .easeOut = 2, .easeIn = 3, .sizeIn = 500, .sizeOut = 0}});
    ASSERT_EQ(cameraPathWriteArchive(p, base.c_str(), 1000, 500), 0);
    const std::vector<uint8_t> expected =
        ArchiveBytes{}.i32(1).i32(1).i32(1).f64(0.0).f64(2.0).i32(2).f64(2.0).f64(1.0).i32(2).i32(3).f64(2.0).f64(0.0).bytes;
    EXPECT_EQ(fileBytes(base), expected);
    struct stat st = {};
    ASSERT_EQ(stat((base + ".lmc").c_str(), &st), 0);
    // The mask leaves only the permission bits: the owner may read and write, nobody else may do
    // either.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    cameraPathFree(p);
}

// Because positions and widths are stored as ratios, reading at twice the size doubles them: x 250
// is stored as 1000 / 250 = 4 and read as 2000 / 4 = 500; sizeOut 200 is stored as 5 and read as
// 400.
TEST_F(CameraPathArchiveTest, RoundTripFitsAnotherSizeAndFrameRate) {
    element.cameraPath = makeCameraPath({{.x = 250, .y = 100, .hold = 29, .travel = 50, .sizeIn = 500, .sizeOut = 200},
                                         {.type = CAMERA_KEY_CONTROL, .x = 0, .y = 499},
                                         {.x = 999, .y = 0, .hold = 50, .sizeIn = 1000, .sizeOut = 100}});
    ASSERT_EQ(cameraPathWriteArchive(element.cameraPath, base.c_str(), 1000, 500), 0);
    const int32_t id = element.cameraPath->pathId;
    ASSERT_EQ(cameraPathReadArchive(&element, base.c_str(), 2000, 1000), 0);
    const CameraPath* p = element.cameraPath;
    EXPECT_EQ(p->pathId, id);  // the element's path keeps its id
    ASSERT_EQ(listCount(&p->keys), 3);
    const CameraKey* k = keyAt(p, 1);
    EXPECT_EQ(k->x, 500);
    EXPECT_EQ(k->y, 200);
    EXPECT_EQ(k->sizeIn, 1000);
    EXPECT_EQ(k->sizeOut, 400);
    EXPECT_EQ(k->holdFrames, 28);  // 29 / 25 = 1.16 s, which reads back as 28 frames
    EXPECT_EQ(k->travelFrames, 50);
    EXPECT_EQ(keyAt(p, 2)->type, CAMERA_KEY_CONTROL);
    EXPECT_EQ(keyAt(p, 2)->x, 0);  // written as 0.0
    EXPECT_EQ(keyAt(p, 2)->y, 998);  // 1000 / (500 / 499) truncated
    EXPECT_EQ(keyAt(p, 3)->x, 1997);  // 2000 / (1000 / 999) = 1997.99.. truncated
    EXPECT_EQ(keyAt(p, 3)->sizeOut, 200);

    // At 50 frames per second the seconds double.
    standinSetFramesPerSecond(50);
    // The file still holds the travel written at 25 frames per second, 50 / 25 = 2 s, which at 50
    // frames per second gives 100 frames.
    ASSERT_EQ(cameraPathReadArchive(&element, base.c_str(), 1000, 500), 0);
    EXPECT_EQ(keyAt(element.cameraPath, 1)->travelFrames, 100);
}

TEST_F(CameraPathArchiveTest, SecondsAndRatiosAreTruncatedAndClamped) {
    struct Case {
        double hold;  // seconds
        double rIn;   // W / sizeIn
        int frames;
        int size;  // on a 1010-pixel picture: a tenth is 101, made even 100
    };
    // 1.99 s is 49.75 frames, cut to 49. Ratio 10 gives exactly 101, which is not below the tenth
    // and stays odd; 10.5 gives 96 and is raised to 100. Ratio 0.5 asks for 2020 and is held at
    // the picture's 1010, while ratio 0 takes the smallest width.
    for (const Case c : {Case{2.0, 2.0, 50, 505}, Case{1.99, 1.0, 49, 1010}, Case{0.0, 10.0, 0, 101},
                         Case{1.0, 10.5, 25, 100}, Case{1.0, 0.5, 25, 1010}, Case{1.0, 0.0, 25, 100}}) {
        SCOPED_TRACE(c.hold);
        CameraPath* p = parse(ArchiveBytes{}.i32(1).i32(1).key(2, 2, c.hold, 0, c.rIn, c.rIn), 1010, 500);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(keyAt(p, 1)->holdFrames, c.frames);
        EXPECT_EQ(keyAt(p, 1)->sizeIn, c.size);
        cameraPathFree(p);
    }
}

// The expected values follow from the division: 1000 / infinity is 0, so x becomes 0 and the width
// its minimum of 100, whereas a tiny positive ratio gives a huge quotient held at the last pixel,
// 999, and the full width, 1000.
TEST_F(CameraPathArchiveTest, ValuesThatAreNoNumbersBecomeTheNearestValidOnes) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double rx, seconds, rWidth;
        int x, frames, width;  // on 1000 x 500 at 25 frames per second; at most the longest element
    };
    // The 16-bit case asks for pixel 70000, and its 1e8 s would be 2.5e9 frames, more than a
    // 32-bit int holds, so limiting has to come before narrowing. Dividing 1000 by the denormal
    // overflows to infinity, yet as a time it is 0 frames.
    for (const Case c : {Case{"NaN", nan, nan, nan, 0, 0, 100}, Case{"infinite", inf, inf, inf, 0, 108000, 100},
                         Case{"minus infinity", -inf, -inf, -inf, 0, 0, 100},
                         Case{"negative", -2.0, -3.0, -2.0, 0, 0, 100},
                         Case{"tiny ratios", 1e-300, 1e300, 1e-300, 999, 108000, 1000},
                         Case{"tiny negative ratios", -1e-300, -1e300, -1e-300, 0, 0, 100},
                         Case{"beyond 16 bits", 1000.0 / 70000, 1e8, 1000.0 / 70000, 999, 108000, 1000},
                         Case{"denormal", 5e-324, 5e-324, 5e-324, 999, 0, 1000}}) {
        SCOPED_TRACE(c.name);
        CameraPath* p = parse(ArchiveBytes{}.i32(1).i32(1).key(c.rx, c.rx, c.seconds, c.seconds, c.rWidth, c.rWidth));
        ASSERT_NE(p, nullptr);
        const CameraKey* k = keyAt(p, 1);
        EXPECT_EQ(k->x, c.x);
        // The same ratio is passed for x and y, so y meets the same limit on its own side: 499 is
        // the last row of 500.
        EXPECT_EQ(k->y, c.x == 999 ? 499 : 0);
        EXPECT_EQ(k->holdFrames, c.frames);
        EXPECT_EQ(k->travelFrames, c.frames);
        EXPECT_EQ(k->sizeIn, c.width);
        EXPECT_EQ(k->sizeOut, c.width);
        cameraPathFree(p);
    }
}

TEST_F(CameraPathArchiveTest, HoldTravelModeAndWidthFromAFileStayWithinWhatARouteCanBe) {
    // Absurd holds and travels stop at the longest element (108000 frames);
    // a move mode other than 1 or 2 takes the nearer; on a one-pixel
    // picture a window is still the narrowest one the field rule cuts.
    struct Case {
        // 4320 s at 25 frames per second is exactly 108000 frames, so that row reaches the limit
        // without being cut.
        const char* name;
        double seconds;
        int32_t mode;
        int width, height;
        int frames, moveMode, window;
    } cases[] = {
        {"ten million seconds", 1e7, 1, 1000, 500, 108000, 1, 100},
        {"a million seconds", 1e6, 2, 1000, 500, 108000, 2, 100},
        {"just the longest", 4320.0, 1, 1000, 500, 108000, 1, 100},
        {"mode 0", 1.0, 0, 1000, 500, 25, 1, 100},
        {"mode 3", 1.0, 3, 1000, 500, 25, 2, 100},
        {"negative mode", 1.0, -7, 1000, 500, 25, 1, 100},
        {"huge mode", 1.0, 0x7FFFFFFF, 1000, 500, 25, 2, 100},
        {"one pixel", 1.0, 1, 1, 1, 25, 1, kNarrowestWindow},
        {"three pixels", 1.0, 1, 3, 3, 25, 1, kNarrowestWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveBytes a;
        // Written item by item because key() fixes the mode. Ratio 20 asks for a window of 1000 /
        // 20 = 50, below the tenth, so the wide pictures get 100.
        a.i32(1).i32(1).i32(1).f64(2).f64(2).i32(c.mode).f64(c.seconds).f64(c.seconds).i32(0).i32(0).f64(20).f64(20);
        CameraPath* p = parse(a, c.width, c.height);
        ASSERT_NE(p, nullptr);
        const CameraKey* k = keyAt(p, 1);
        EXPECT_EQ(k->holdFrames, c.frames);
        EXPECT_EQ(k->travelFrames, c.frames);
        EXPECT_EQ(k->moveMode, c.moveMode);
        EXPECT_EQ(k->sizeIn, c.window);
        EXPECT_EQ(k->sizeOut, c.window);
        cameraPathFree(p);
    }
}

// A file cut anywhere inside an item, not just before it, must report that item's code, and the
// element must keep the path it had.
TEST_F(CameraPathArchiveTest, AShortFileFailsWithTheCodeOfTheMissingItem) {
    ArchiveBytes full;
    full.i32(1).i32(6);
    for (int i = 0; i < 6; ++i) full.key(2, 2, 1, 1, 2, 2);
    struct Cut {
        size_t size;
        int code;
    };
    // Offset of the sixth key: 8 bytes of header, then five keys of 64 bytes, 328 in all. Within a
    // key, x starts at 4, y at 12, the mode at 20, the hold at 24, the travel at 32, the eases at
    // 40 and 44, and the widths at 48 and 56.
    const size_t sixth = 8 + 5 * 64;
    const std::vector<Cut> cuts = {{0, 17531},          {3, 17531},          {4, 17547},          {7, 17547},
                                   {sixth, 17575},      {sixth + 2, 17575},  {sixth + 4, 17581},  {sixth + 11, 17581},
                                   {sixth + 12, 17600}, {sixth + 20, 17619}, {sixth + 24, 17625}, {sixth + 32, 17633},
                                   {sixth + 40, 17641}, {sixth + 44, 17646}, {sixth + 48, 17652}, {sixth + 56, 17672},
                                   {sixth + 63, 17672}};
    element.cameraPath = makeCameraPath({{.x = 3}});
    CameraPath* before = element.cameraPath;
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.size);
        // Cleared for each cut, so that the comparison below proves one code was logged and no
        // second one followed.
        standinClearLog();
        writeBytes({full.bytes.begin(), full.bytes.begin() + std::ptrdiff_t(cut.size)});
        EXPECT_EQ(cameraPathReadArchive(&element, base.c_str(), 1000, 500), -1);
        EXPECT_EQ(standinLogCodes(), std::vector<int>{cut.code});
        // Same pointer and same key count: five good keys read before the cut must not reach the
        // element.
        EXPECT_EQ(element.cameraPath, before);
        EXPECT_EQ(listCount(&before->keys), 1);
    }
    // The uncut bytes load, which shows that the failures above came from the length alone.
    writeBytes(full.bytes);
    ASSERT_EQ(cameraPathReadArchive(&element, base.c_str(), 1000, 500), 0);
    EXPECT_EQ(listCount(&element.cameraPath->keys), 6);
}

TEST_F(CameraPathArchiveTest, AHugeCountIsReadOnlyAsFarAsTheBytesGo) {
    // The count is -1 but just one key follows. It is neither taken as an empty route nor used as
    // a size to trust: the reading stops where the second key should begin.
    CameraPath* p = parse(ArchiveBytes{}.i32(1).i32(-1).key(2, 2, 1, 1, 2, 2));
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{17575});  // the second key's type
    CameraPath* empty = parse(ArchiveBytes{}.i32(1).i32(0));  // an empty route loads
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->pathId, 77);
    EXPECT_EQ(listCount(&empty->keys), 0);
    cameraPathFree(empty);
}

TEST_F(CameraPathArchiveTest, OverwritingALongerArchiveLeavesItsTailButReadsTheNewKeys) {
    CameraPath* longer = makeCameraPath({{.x = 1}, {.x = 2}, {.x = 3}, {.x = 4}});
    CameraPath* shorter = makeCameraPath({{.x = 500}});
    ASSERT_EQ(cameraPathWriteArchive(longer, base.c_str(), 1000, 500), 0);
    ASSERT_EQ(cameraPathWriteArchive(shorter, base.c_str(), 1000, 500), 0);
    // The second write covers only the first 8 + 64 = 72 of 264 bytes. The reader goes by the new
    // count of 1 and never reaches the three old keys behind it.
    EXPECT_EQ(fileBytes(base).size(), 8u + 4 * 64);
    ASSERT_EQ(cameraPathReadArchive(&element, base.c_str(), 1000, 500), 0);
    ASSERT_EQ(listCount(&element.cameraPath->keys), 1);
    EXPECT_EQ(keyAt(element.cameraPath, 1)->x, 500);
    cameraPathFree(longer);
    cameraPathFree(shorter);
}

TEST_F(CameraPathArchiveTest, LoadingReplacesThePathAndDeletesItsClip) {
    CameraPath* stored = makeCameraPath({{.x = 8}});
    ASSERT_EQ(cameraPathWriteArchive(stored, base.c_str(), 100, 100), 0);
    cameraPathFree(stored);
    element.cameraPath = makeCameraPath({{.x = 1}, {.x = 2}});
    element.cameraPath->renderedClip = standinNewAVRecord("clip", StandinMedia::Video, 10);
    // The handle is copied first, because loading replaces the contents of the path that holds it.
    const AVRecord clip = element.cameraPath->renderedClip;
    ASSERT_EQ(cameraPathReadArchive(&element, base.c_str(), 100, 100), 0);
    EXPECT_FALSE(standinAVRecordExists(clip));
    // Deleting the clip changes the project, and the save hook must have been called exactly once
    // by then.
    EXPECT_EQ(standinSaveHookCalls(), 1);
    EXPECT_EQ(listCount(&element.cameraPath->keys), 1);
    EXPECT_EQ(element.cameraPath->renderedClip, 0);
}

TEST_F(CameraPathArchiveTest, MissingFilesAndNamesFail) {
    EXPECT_EQ(cameraPathReadArchive(&element, (dir + "/none").c_str(), 100, 100), -1);
    EXPECT_TRUE(standinLogCodes().empty());  // a missing archive is no error worth a log
    EXPECT_EQ(cameraPathReadArchive(&element, nullptr, 100, 100), -1);
    CameraPath* p = makeCameraPath({{}});
    EXPECT_EQ(cameraPathWriteArchive(p, nullptr, 100, 100), -1);
    EXPECT_EQ(cameraPathWriteArchive(p, (dir + "/no/such/dir/x").c_str(), 100, 100), -1);
    // The log holds only the failed opening, so neither of the calls with a null name logged
    // anything.
    EXPECT_EQ(standinLogCodes(), std::vector<int>{17196});
    cameraPathFree(p);
}

TEST_F(CameraPathArchiveTest, AFullDiskLogsTheItemThatCouldNotBeWritten) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // /dev/full opens normally and then refuses every write for lack of space. The link puts it
    // under the archive's name, so the failure comes at the first item and not at the opening,
    // which has its own code, 17196.
    ASSERT_EQ(symlink("/dev/full", (base + ".lmc").c_str()), 0);
    CameraPath* p = makeCameraPath({{}});
    EXPECT_EQ(cameraPathWriteArchive(p, base.c_str(), 100, 100), -1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{17204});
    cameraPathFree(p);
}

TEST_F(CameraPathArchiveTest, TheDirectoryLivesUnderVXHOME) {
    char buffer[300];
    const char* saved = std::getenv("VXHOME");
    // Copied before setenv, which may invalidate the text getenv returned; afterwards the old
    // pointer is only tested for null.
    const std::string keep = saved ? saved : "";
    setenv("VXHOME", "/home/show", 1);
    ASSERT_EQ(cameraPathArchiveDirectory(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "/home/show/programs/lumoria2/campatharchives/");
    // The whole directory name is 45 characters long, so 20 bytes cannot hold it, and the call
    // must fail instead of handing back a shortened path.
    EXPECT_EQ(cameraPathArchiveDirectory(buffer, 20), -1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{17191});
    standinClearLog();
    unsetenv("VXHOME");
    EXPECT_EQ(cameraPathArchiveDirectory(buffer, sizeof buffer), -1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{17190});
    if (saved) setenv("VXHOME", keep.c_str(), 1);
}

TEST_F(CameraPathArchiveTest, ApplyingFitsTheArchiveToTheElementsAdjustedPicture) {
    // Stored on 500 x 250, the ratios are 2 for x, y and sizeIn and 5 for sizeOut. On the adjusted
    // 500 x 1000 picture they give x 250, y 500, sizeIn 250 and sizeOut 100; without the rotation
    // x would be 500 and y 250.
    CameraPath* stored = makeCameraPath({{.x = 250, .y = 125, .sizeIn = 250, .sizeOut = 100}});
    ASSERT_EQ(cameraPathWriteArchive(stored, base.c_str(), 500, 250), 0);
    cameraPathFree(stored);

    listInit(&ElementList);
    Image* photo = opAllocImage(1000, 600, IMAGE_FORMAT_YUVA, 0);
    auto* e = static_cast<Element*>(std::calloc(1, sizeof(Element)));
    e->kind = ELEM_PHOTO;
    e->uid = 4242;
    e->avRecord = standinAddPictureScene("photo", photo);
    opFreeImage(photo);
    e->cropWidth = 1000, e->cropHeight = 500;
    e->rotation = 90;  // the adjusted picture is 500 x 1000
    e->cameraPath = makeCameraPath({{.x = 1}});
    e->cameraPath->renderedClip = standinNewAVRecord("clip", StandinMedia::Video, 10);
    listAppend(&ElementList, e);

    ASSERT_EQ(cameraPathApplyArchive(e, base.c_str()), 0);
    const CameraKey* k = keyAt(e->cameraPath, 1);
    EXPECT_EQ(k->x, 250);
    EXPECT_EQ(k->y, 500);
    EXPECT_EQ(k->sizeIn, 250);
    EXPECT_EQ(k->sizeOut, 100);
    EXPECT_EQ(e->cameraPath->renderedClip, 0);
    EXPECT_EQ(standinPointer(), StandinPointer::Standard);

    // Not in the show: its picture cannot be had, and the path stays.
    listUnlink(&ElementList, e);
    // Unlinking only takes the element off the list; the test still owns it and frees both the
    // path and the element below.
    CameraPath* kept = e->cameraPath;
    EXPECT_EQ(cameraPathApplyArchive(e, base.c_str()), -1);
    EXPECT_EQ(e->cameraPath, kept);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{17192});
    cameraPathFree(e->cameraPath);
    std::free(e);
    stillCacheFree();
}

TEST_F(CameraPathArchiveTest, ACollageTakesTheSizeItIsEditedAt) {
    // The 720 x 576 output frame of pixel aspect 1067 on a square-pixel screen
    // is composed at 720 x 540 in the camera path editor.
    takeOutputFormat();
    // The ratios are 2, 2, 2 and 1, so reading at 720 x 540 gives back the same numbers. Fitted to
    // the full 576 lines, y would come out as 288.
    CameraPath* stored = makeCameraPath({{.x = 360, .y = 270, .sizeIn = 360, .sizeOut = 720}});
    ASSERT_EQ(cameraPathWriteArchive(stored, base.c_str(), 720, 540), 0);
    cameraPathFree(stored);
    // This element never joins ElementList, yet applying succeeds, unlike the unlinked photo in
    // the test above. It lives on the stack, so only its path and collage are freed at the end.
    Element collage = {};
    collage.kind = ELEM_COLLAGE;
    collage.duration = 50;
    ASSERT_EQ(collageNew(&collage), 0);
    ASSERT_EQ(cameraPathApplyArchive(&collage, base.c_str()), 0);
    const CameraKey* k = keyAt(collage.cameraPath, 1);
    EXPECT_EQ(k->x, 360);
    EXPECT_EQ(k->y, 270);
    EXPECT_EQ(k->sizeIn, 360);
    EXPECT_EQ(k->sizeOut, 720);
    cameraPathFree(collage.cameraPath);
    collageFree(collage.collage);
}

}  // namespace
