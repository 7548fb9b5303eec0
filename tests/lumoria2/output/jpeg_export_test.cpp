// Pictures saved as JPEG files: read back with the JPEG library's own
// command-line decoder (djpeg), not with anything of this project, and the
// file names, replacement and failures of the save.
#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host_gui.h"
#include "lumoria2/output/jpeg_export.h"
#include "support/host_folder_fixture.h"
#include "support/pixels.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    const uint8_t* pixel(int x, int y) const { return &bytes[(static_cast<size_t>(y) * width + x) * 3]; }
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file decoded to RGB by djpeg; empty when it does not decode.
Rgb decode(const std::string& jpeg) {
    const std::string ppm = jpeg + ".ppm";
    Rgb out;
    if (std::system(("djpeg -pnm -outfile '" + ppm + "' '" + jpeg + "' 2>/dev/null").c_str()) != 0) return out;
    const std::string data = readAll(ppm);
    fs::remove(ppm);
    int w = 0, h = 0, maxval = 0, used = 0;
    if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &w, &h, &maxval, &used) != 3 || maxval != 255) return out;
    const size_t start = static_cast<size_t>(used) + 1, size = static_cast<size_t>(w) * h * 3;
    if (data.size() < start + size) return out;
    out.width = w;
    out.height = h;
    out.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(start),
                     data.begin() + static_cast<std::ptrdiff_t>(start + size));
    return out;
}

class JpegExport : public HostFolderTest {
protected:
    JpegExport() : HostFolderTest("jpeg-export-") {}
    void SetUp() override {
        HostFolderTest::SetUp();
        ASSERT_EQ(std::system("djpeg -version >/dev/null 2>&1 </dev/null"), 0)
            << "djpeg (libjpeg-turbo-progs) reads the files back: scripts/install-deps.sh installs it";
    }
    void TearDown() override {
        opFreeImage(picture);
        HostFolderTest::TearDown();
    }
    // A picture with a black and a white block (16-pixel aligned, as the
    // encoder's blocks are) above smooth colour ramps.
    void makePicture(int w, int h) {
        picture = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
        ASSERT_NE(picture, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t rgba;
                if (y < 32 && x < 32) rgba = 0x000000FFu;
                else if (y < 32 && x < 64) rgba = 0xFFFFFFFFu;
                else {
                    const uint32_t r = 40 + 170 * x / w, g = 30 + 190 * y / h, b = 200 - 150 * (x + y) / (w + h);
                    rgba = (r << 24) | (g << 16) | (b << 8) | 0x80;  // alpha is dropped
                }
                at(picture, x, y) = vgRGB2YUV(rgba);
            }
    }
    int32_t exportTo(const std::string& path) {
        standinQueueRequesterAnswer({true, path, {}});
        return exportJpeg(picture);
    }
    // Every file in the folder, with its path from the folder.
    std::set<std::string> files() const {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file()) out.insert(fs::relative(e.path(), dir).string());
        return out;
    }

    Image* picture = nullptr;
};

TEST_F(JpegExport, DecodesElsewhereToThePictureWithFullRangeBlackAndWhite) {
    makePicture(160, 96);
    const std::string path = file("out.jpg");
    ASSERT_EQ(exportTo(path), 0);
    EXPECT_TRUE(standinLogCodes().empty());
    EXPECT_EQ(standinPointer(), StandinPointer::Standard);
    const Rgb rgb = decode(path);
    ASSERT_EQ(rgb.width, 160);
    ASSERT_EQ(rgb.height, 96);
    double squared = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 160; ++x) {
            const uint32_t argb = vgYUV2ARGB(at(picture, x, y));
            const uint8_t* p = rgb.pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                const double d = double(p[c]) - double((argb >> (16 - 8 * c)) & 0xFF);
                squared += d * d;
            }
        }
    const double psnr = 10 * std::log10(255.0 * 255.0 / (squared / (160 * 96 * 3)));
    EXPECT_GE(psnr, 45.0);
    // Inside the blocks, away from the chroma smoothing at their edges.
    for (int y = 4; y < 28; ++y)
        for (int x = 4; x < 28; ++x)
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(rgb.pixel(x, y)[c], 0) << x << "," << y;
                ASSERT_EQ(rgb.pixel(x + 32, y)[c], 255) << x + 32 << "," << y;
            }
    // The file is the encoded bytes only, ending with the end marker.
    const std::string data = readAll(path);
    ASSERT_GE(data.size(), 4u);
    EXPECT_EQ(data.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(data.substr(data.size() - 2), "\xFF\xD9");
}

// The headers alone are larger than a tiny picture's pixels: the encoder's
// output grows its buffer instead of running past it.
TEST_F(JpegExport, TinyPicturesExport) {
    for (int size : {1, 10}) {
        opFreeImage(picture);
        picture = opAllocImage(size, size, IMAGE_FORMAT_YUVA, 0);
        gxSetImage(picture, vgRGB2YUV(0xFFFFFFFFu), 0);
        const std::string path = file("tiny" + std::to_string(size) + ".jpg");
        ASSERT_EQ(exportTo(path), 0);
        const Rgb rgb = decode(path);
        ASSERT_EQ(rgb.width, size);
        ASSERT_EQ(rgb.height, size);
        for (uint8_t v : rgb.bytes) ASSERT_EQ(v, 255);
    }
}

// The extension is that of the file's own name: dots in folder names, a
// name starting with a dot and several dots in a name.
TEST_F(JpegExport, NameTakesTheJpegExtension) {
    makePicture(64, 48);
    fs::create_directories(dir / "pictures.2017");
    fs::create_directories(dir / "j.smith");
    std::ofstream(file("j.jpg")) << "not ours";
    struct Case {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"holiday.png", "holiday.jpg"},
        {"beach", "beach.jpg"},
        {"pictures.2017/beach", "pictures.2017/beach.jpg"},
        {"j.smith/beach.png", "j.smith/beach.jpg"},
        {"archive.tar.png", "archive.tar.jpg"},
        {".hidden", ".hidden.jpg"},
    };
    for (const Case& c : cases) {
        const std::set<std::string> before = files();
        ASSERT_EQ(exportTo(file(c.chosen)), 0) << c.chosen;
        std::set<std::string> added = files();
        for (const std::string& f : before) added.erase(f);
        EXPECT_EQ(added, std::set<std::string>{c.written}) << c.chosen;
    }
    EXPECT_EQ(readAll(file("j.jpg")), "not ours");
    EXPECT_TRUE(standinLogCodes().empty());
}

TEST_F(JpegExport, NameThatWouldOverflowIsRefused) {
    makePicture(64, 48);
    // The requester's buffer holds 4999 bytes and the end mark: no room for ".jpg".
    const std::string chosen = file(std::string(4999 - file("").size(), 'a'));
    ASSERT_EQ(chosen.size(), 4999u);
    EXPECT_EQ(exportTo(chosen), -1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{6706});
    EXPECT_TRUE(files().empty());
}

TEST_F(JpegExport, CancelWritesNothing) {
    makePicture(64, 48);
    standinQueueRequesterAnswer({false, file("holiday.png"), {}});
    EXPECT_EQ(exportJpeg(picture), 0);
    EXPECT_EQ(exportJpeg(picture), 0);  // nothing queued: cancelled too
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(standinLogCodes().empty());
    const auto calls = standinRequesterCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].requester, "extended file");
}

TEST_F(JpegExport, ExistingFileIsReplaced) {
    makePicture(64, 48);
    std::ofstream(file("holiday.jpg")) << std::string(100000, 'x');
    ASSERT_EQ(exportTo(file("holiday.png")), 0);
    const std::string data = readAll(file("holiday.jpg"));
    ASSERT_GE(data.size(), 4u);
    EXPECT_LT(data.size(), 100000u);
    EXPECT_EQ(data.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(data.substr(data.size() - 2), "\xFF\xD9");
    EXPECT_EQ(decode(file("holiday.jpg")).width, 64);
    EXPECT_EQ(files(), std::set<std::string>{"holiday.jpg"});
}

TEST_F(JpegExport, FailuresAreLoggedAndLeaveFilesAsTheyWere) {
    makePicture(64, 48);
    // The requester fails: both buffers are freed (the leak check of the sanitizer build sees it).
    standinFailFileRequesters(true);
    EXPECT_EQ(exportJpeg(picture), -1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{6691});
    standinFailFileRequesters(false);
    standinClearLog();

    // A folder that does not exist.
    EXPECT_EQ(exportTo(file("missing/a.png")), -1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{6706});
    standinClearLog();

    // A file size limit cuts the write short: the file there stays as it was.
    std::ofstream(file("kept.jpg")) << "kept";
    rlimit old = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int32_t result = exportTo(file("kept.png"));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{6720});
    EXPECT_EQ(readAll(file("kept.jpg")), "kept");
    EXPECT_EQ(files(), std::set<std::string>{"kept.jpg"});
    EXPECT_EQ(standinPointer(), StandinPointer::Standard);
}

TEST_F(JpegExport, NoPictureIsAFailure) {
    EXPECT_EQ(exportJpeg(nullptr), -1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{6470});
    EXPECT_TRUE(standinRequesterCalls().empty());
}

}  // namespace
