// The stand-in's sources: photo files decoded upright, the scene list of a
// project folder, and the video store read field by field.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "host_gui.h"
#include "host_image.h"
#include "host_nsl.h"
#include "host_video.h"
#include "support/host_folder_fixture.h"
#include "standin/standin.h"
#include "support/pixels.h"

namespace {

namespace fs = std::filesystem;

// Writes small photos and clips to the fixture's folder, adds them as scenes with
// standinAddSceneFile, and checks what the scene, photo and field calls give back. Test pictures
// are mostly flat areas of known luma, so a single sampled pixel tells which quadrant, line set or
// frame arrived. Where a file needs an unusual layout or damage, helpers assemble or patch its PNG
// or JPEG bytes directly. Fetched and allocated pictures are released by the test with
// opFreeImage. The video tests are built only when STANDIN_HAVE_FFMPEG is set; otherwise one test
// expects videos to be refused.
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
            // Luma is the top byte, the two chroma bytes at 0x80 mean no colour, and the low 0xFF
            // is opaque alpha, so luma 40 gives the word 0x288080FF.
            words(image)[y * 32 + x] = (luma << 24) | 0x008080FF;
        }
    return image;
}

TEST_F(SceneSources, ExifOrientationTurnsPhotosUpright) {
    // Where the stored top-left quadrant (40) lands, and the displayed size.
    struct Case {
        int orientation;
        int width, height;
        // Three corners are enough, since no two of the orientations 1 to 8 share even the same
        // top pair. Orientation 6, a clockwise turn, brings the stored bottom left (160) to the
        // top left, the top left (40) to the top right and the bottom right (220) to the bottom
        // left, and 32 x 16 becomes 16 x 32.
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
        // Samples sit two pixels inside each corner, away from the quadrant borders. Quadrant
        // lumas are at least 60 apart, so a tolerance of 4 absorbs JPEG loss without letting a
        // wrong quadrant pass.
        EXPECT_NEAR(luma(photo, 2, 2), c.topLeft, 4) << c.orientation;
        EXPECT_NEAR(luma(photo, w - 3, 2), c.topRight, 4) << c.orientation;
        EXPECT_NEAR(luma(photo, 2, h - 3), c.bottomLeft, 4) << c.orientation;
        opFreeImage(photo);
    }
    opFreeImage(stored);
}

// The CRC-32 that PNG chunks carry, worked out bit by bit from the low end. `0u - (crc & 1)` is
// all ones when the low bit is set and zero otherwise, so the polynomial is mixed in only for a
// set bit.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// PNG stores its lengths and checksums with the high byte first: 26 becomes 00 00 00 1A. The
// braces list four characters, so zero bytes stay in the string.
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
    // This comes to 33: the signature takes 8 bytes, the IHDR length and type 8, its data 13 and
    // its checksum 4. IHDR must stay the first chunk, so this is the earliest place for another
    // one.
    const size_t afterHeader = 8 + 8 + 13 + 4;  // signature, then the IHDR chunk
    // The length field counts the 26 data bytes alone, while the checksum runs over the type and
    // the data. Counting the type in the length would shift every chunk that follows.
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
    // A picture and a null are both accepted here. The test asks only that decoding the false
    // length comes to an end, and frees whatever it got.
    if (bad) opFreeImage(bad);
}

TEST_F(SceneSources, PngKeepsColoursAndAlpha) {
    Image* picture = opAllocImage(5, 3, 1, 0);
    // The three alphas are opaque, about half and fully transparent. The last one also shows that
    // colour survives under zero alpha.
    const uint32_t colours[3] = {0x515AF0FF, 0x91362280, 0x29F06E00};
    for (int i = 0; i < 15; ++i) words(picture)[i] = colours[i % 3];
    ASSERT_TRUE(standinWritePng(picture, file("p.png")));
    const AVRecord scene = standinAddSceneFile(file("p.png"));
    Image* back = nslGetLumoria(scene);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->width, 5);
    for (int i = 0; i < 15; ++i) {
        const uint32_t a = words(back)[i], b = colours[i % 3];
        // The colour bytes go through RGB in the file and back, which can round them by a step or
        // two. Alpha is not converted and has to match exactly.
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
    // These 16 bytes are the signature, an IHDR length of 13 and the chunk type, with no header
    // data after them. The explicit count is needed because the literal contains zero bytes.
    std::ofstream(file("header.png"), std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const char* name : {"cut.jpg", "text.jpg", "empty.png", "header.png"}) {
        const AVRecord scene = standinAddSceneFile(file(name));
        // Adding a photo succeeds even when its contents are damaged; the failure appears only
        // when the picture is fetched. A missing file or an extension that is not accepted gives
        // record 0 at once, as the last two checks show.
        ASSERT_NE(scene, 0) << name;
        Image* photo = nslGetLumoria(scene);
        EXPECT_EQ(photo, nullptr) << name;
        if (photo) opFreeImage(photo);
        EXPECT_NE(standinLastSceneError().find(name), std::string::npos) << standinLastSceneError();
    }
    EXPECT_EQ(standinAddSceneFile(file("missing.jpg")), 0);
    EXPECT_EQ(standinAddSceneFile(file("notes.txt")), 0);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The segments of a JPEG from after its SOI up to (not including) its SOS,
// each with its marker and length bytes; `rest` is the SOS and what follows.
std::vector<std::string> jpegSegments(const std::string& jpeg, std::string& rest) {
    std::vector<std::string> segments;
    size_t at = 2;
    // Stops at SOS (0xDA), because entropy-coded data follows it and no longer comes in segments
    // with a length. Fewer than four remaining bytes also end the walk, as no marker and length
    // could be read.
    while (at + 4 <= jpeg.size() && uint8_t(jpeg[at + 1]) != 0xDA) {
        // A JPEG length field counts its own two bytes but not the two marker bytes, hence the 2
        // added: a field of 16 makes a segment of 18 bytes.
        const size_t length = (uint8_t(jpeg[at + 2]) << 8 | uint8_t(jpeg[at + 3])) + 2;
        segments.push_back(jpeg.substr(at, length));
        at += length;
    }
    rest = jpeg.substr(at);
    return segments;
}

std::string segmentOf(uint8_t marker, const std::string& payload) {
    // The two length bytes count themselves: the 17 characters of "made by an editor" give 19,
    // stored as 00 13. The field has 16 bits, so a payload may hold at most 65533 bytes.
    const size_t length = payload.size() + 2;
    return std::string{char(0xFF), char(marker), char(length >> 8), char(length & 0xFF)} + payload;
}

// A PNG made by hand: the IHDR, the rows (each with its filter byte) in one
// stored deflate block, and chunks put before or after the IDAT.
std::string chunkOf(const std::string& type, const std::string& data) {
    return bigEndian(uint32_t(data.size())) + type + data + bigEndian(crc32(type + data));
}

// Nothing checks `rows` against the size, depth and colour type, so a caller can declare a picture
// far larger than its data. The oversize test relies on this.
std::string handPng(int w, int h, int depth, int colourType, const std::string& rows, const std::string& before = "",
                    const std::string& after = "") {
    const std::string ihdr = bigEndian(w) + bigEndian(h) + std::string{char(depth), char(colourType), 0, 0, 0};
    uint32_t a = 1, b = 0;
    // Adler-32, the checksum at the end of a zlib stream: `a` is one plus the sum of the bytes and
    // `b` the sum of the successive values of `a`, both modulo 65521. It covers the rows before
    // compression.
    for (unsigned char c : rows) a = (a + c) % 65521, b = (b + a) % 65521;
    const size_t n = rows.size();
    // After the two zlib header bytes, 01 marks a final stored block. Its length follows low byte
    // first and then inverted: 16 rows of 33 bytes are 528, or 0x0210, written 10 02 EF FD. The
    // length has 16 bits, so `rows` must stay below 65536 bytes.
    const std::string zlib = std::string("\x78\x01\x01", 3) + char(n & 0xFF) + char(n >> 8) + char(~n & 0xFF) +
                             char((~n >> 8) & 0xFF) + rows + bigEndian(b << 16 | a);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunkOf("IHDR", ihdr) + before + chunkOf("IDAT", zlib) + after +
           chunkOf("IEND", "");
}

// Little-endian TIFF data with one entry: orientation (0x0112), a SHORT, 6.
const std::string kTurnedTiff("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 26);

TEST_F(SceneSources, ExifOrientationIsFoundWhereverTheBlockStands) {
    Image* stored = quadrants();
    ASSERT_TRUE(standinWriteJpeg(stored, file("written.jpg"), 95, 6));
    std::string rest;
    std::vector<std::string> segments = jpegSegments(readAll(file("written.jpg")), rest);
    std::string exif;
    std::vector<std::string> others;
    // Moves the APP1 segment (0xE1), which holds the EXIF data, into `exif` and the others into
    // `others` in their old order. The conditional runs emplace_back only for the others, so no
    // empty entry is left behind.
    for (const std::string& s : segments) (uint8_t(s[1]) == 0xE1 ? exif : others.emplace_back()) = s;
    ASSERT_FALSE(exif.empty());
    const std::string soi("\xFF\xD8", 2), comment = segmentOf(0xFE, "made by an editor");
    auto beforeFrame = [&](const std::string& inserted) {  // after the tables, just before the SOF
        std::string out = soi;
        // The insertion hangs on a baseline frame header, marker 0xC0. Without one the text would
        // be left out altogether.
        for (const std::string& s : others) out += (uint8_t(s[1]) == 0xC0 ? inserted : "") + s;
        return out + rest;
    };
    auto joined = [&] {
        std::string out;
        for (const std::string& s : others) out += s;
        return out;
    };
    // The 8-bit grey picture as a PNG of its own rows, to carry eXIf chunks.
    std::string rows;
    for (int y = 0; y < 16; ++y) {
        // Each PNG row starts with its filter byte; 0 means the samples are stored unchanged.
        rows += '\0';
        for (int x = 0; x < 32; ++x) rows += char(y < 8 ? (x < 16 ? 40 : 100) : (x < 16 ? 160 : 220));
    }
    const std::string exifChunk = chunkOf("eXIf", kTurnedTiff);
    const struct Case {
        const char* name;
        std::string bytes;
        int topLeft;  // the stored bottom-left quadrant's luma
    } cases[] = {
        {"exif-first.jpg", soi + exif + joined() + rest, 160},
        {"comment-first.jpg", soi + comment + exif + joined() + rest, 160},
        {"tables-first.jpg", beforeFrame(exif), 160},
        {"comment-and-tables-first.jpg", beforeFrame(comment + exif), 160},
        // The PNG holds grey levels: 160 is the luma 16 + 160 * 219 / 255.
        {"exif-before-pixels.png", handPng(32, 16, 8, 0, rows, exifChunk), 153},
        {"exif-after-pixels.png", handPng(32, 16, 8, 0, rows, "", exifChunk), 153},
    };
    for (const Case& c : cases) {
        std::ofstream(file(c.name), std::ios::binary) << c.bytes;
        Image* photo = nslGetLumoria(standinAddSceneFile(file(c.name)));
        ASSERT_NE(photo, nullptr) << c.name << ": " << standinLastSceneError();
        EXPECT_EQ(photo->width, 16) << c.name;
        EXPECT_EQ(photo->height, 32) << c.name;
        EXPECT_NEAR(luma(photo, 2, 2), c.topLeft, 4) << c.name;  // turned clockwise: bottom left on top
        opFreeImage(photo);
    }
    opFreeImage(stored);
}

TEST_F(SceneSources, SixteenBitPngSamplesAreScaledToEightBits) {
    // Grey and colour ramps with no gAMA or sRGB chunk: each 16-bit sample
    // v * 257 reads as the 8-bit v, the same words as the 8-bit file.
    const int ramp[4] = {0, 63, 127, 191};
    struct Case {
        const char* name;
        int colourType, channels;
    } cases[] = {{"grey", 0, 1}, {"grey-alpha", 4, 2}, {"rgb", 2, 3}, {"rgba", 6, 4}};
    for (const Case& c : cases) {
        std::string rows8 = std::string(1, '\0'), rows16 = rows8;
        for (int x = 0; x < 4; ++x)
            for (int k = 0; k < c.channels; ++k) {
                // Alpha is the last of two or four channels. It stays at 255 so that only the
                // colour samples vary.
                const bool alpha = (c.channels == 2 || c.channels == 4) && k == c.channels - 1;
                // The offset of 40 per channel keeps red, green and blue apart, so swapped
                // channels would show. Sums past 255 wrap: 191 + 80 = 271 becomes 15.
                const int v = alpha ? 255 : (ramp[x] + 40 * k) % 256;
                rows8 += char(v);
                // Writing the byte twice makes the 16-bit sample v * 257: 63 becomes 0x3F3F, which
                // is 16191.
                rows16 += std::string{char(v), char(v)};
            }
        std::ofstream(file(std::string(c.name) + "8.png"), std::ios::binary) << handPng(4, 1, 8, c.colourType, rows8);
        std::ofstream(file(std::string(c.name) + "16.png"), std::ios::binary) << handPng(4, 1, 16, c.colourType, rows16);
        Image* eight = nslGetLumoria(standinAddSceneFile(file(std::string(c.name) + "8.png")));
        Image* sixteen = nslGetLumoria(standinAddSceneFile(file(std::string(c.name) + "16.png")));
        ASSERT_NE(eight, nullptr) << c.name << ": " << standinLastSceneError();
        ASSERT_NE(sixteen, nullptr) << c.name << ": " << standinLastSceneError();
        EXPECT_TRUE(samePixels(eight, sixteen)) << c.name;
        if (c.colourType == 0) {
            // Two files that agree could still both be wrong, so the grey values are also held
            // against the ramp itself. The low byte is blue, which equals the grey level here, and
            // one step is allowed for rounding through luma.
            for (int x = 0; x < 4; ++x) EXPECT_NEAR(int(vgYUV2ARGB(words(sixteen)[x]) & 0xFF), ramp[x], 1) << x;
        }
        opFreeImage(eight);
        opFreeImage(sixteen);
    }
}

// A progressive JPEG of the picture, written by libjpeg.
std::string progressiveJpeg(const Image* image) {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // With a null buffer and size 0, libjpeg allocates the memory itself and enlarges it as
    // needed. The final address and size are set by jpeg_finish_compress, so the copy is made
    // after that call, and the caller has to free the buffer.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = image->width;
    info.image_height = image->height;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    // Has to follow jpeg_set_defaults, which sets up the components the scan script is built from
    // and clears any earlier script.
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(image->width);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < image->width; ++x) row[x] = luma(image, x, int(info.next_scanline));
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

// The frame header of a JPEG given another size (its SOF segment patched).
std::string withJpegSize(std::string jpeg, int w, int h) {
    std::string rest;
    // `at` follows the segments through the file, starting after the two SOI bytes, so that the
    // patch lands in the whole string and not in the segment copies.
    size_t at = 2;
    for (const std::string& s : jpegSegments(jpeg, rest)) {
        const uint8_t m = uint8_t(s[1]);
        if (m == 0xC0 || m == 0xC2) {
            // The marker, the length and the precision byte take offsets 0 to 4 of the segment;
            // height comes at 5 and width at 7, high byte first. 60000 is written EA 60. The scan
            // data stays that of the small picture.
            jpeg[at + 5] = char(h >> 8), jpeg[at + 6] = char(h & 0xFF);
            jpeg[at + 7] = char(w >> 8), jpeg[at + 8] = char(w & 0xFF);
        }
        at += s.size();
    }
    return jpeg;
}

TEST_F(SceneSources, DamagedAndOversizedPhotosAreRefusedWithTheReason) {
    Image* picture = quadrants();
    ASSERT_TRUE(standinWriteJpeg(picture, file("good.jpg"), 90, 0));
    const std::string good = readAll(file("good.jpg")), progressive = progressiveJpeg(picture);
    opFreeImage(picture);
    std::string rest;
    jpegSegments(good, rest);
    // The offset of the SOS segment. Cuts measured from here leave all the tables and the frame
    // header whole, so the decoder gets as far as the pixels before it runs out of data.
    const size_t scan = good.size() - rest.size();
    // Damage inside the scan: a restart marker where none belongs.
    std::string marked = good;
    marked.replace(scan + (rest.size() / 2), 2, "\xFF\xD5");
    // One filter byte and four samples, a full 4 x 1 grey picture. Cut at 50 bytes, that PNG keeps
    // its 33 bytes of signature and IHDR, the 8 of the IDAT length and type, and 9 of the 16 data
    // bytes.
    const std::string grey(1 + 4, '\0');
    const struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"cut-10.jpg", good.substr(0, scan + rest.size() / 10), "JPEG"},
        {"cut-50.jpg", good.substr(0, scan + rest.size() / 2), "JPEG"},
        {"cut-90.jpg", good.substr(0, good.size() * 9 / 10), "JPEG"},
        {"marker-in-scan.jpg", marked, "JPEG"},
        {"progressive-cut.jpg", progressive.substr(0, progressive.size() / 2), "JPEG"},
        // Sizes from the header, refused before any pixel is allocated.
        {"huge-progressive.jpg", withJpegSize(progressive, 60000, 60000), "60000 x 60000"},
        {"huge-baseline.jpg", withJpegSize(good, 20000, 20000), "20000 x 20000"},
        {"huge.png", handPng(20000, 20000, 8, 0, grey), "20000 x 20000"},
        {"cut.png", handPng(4, 1, 8, 0, grey).substr(0, 50), "PNG"},
    };
    for (const Case& c : cases) {
        std::ofstream(file(c.name), std::ios::binary) << c.bytes;
        const AVRecord scene = standinAddSceneFile(file(c.name));
        ASSERT_NE(scene, 0) << c.name;
        Image* photo = nslGetLumoria(scene);
        EXPECT_EQ(photo, nullptr) << c.name;
        if (photo) opFreeImage(photo);
        const std::string error = standinLastSceneError();
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        // The message must give the cause as well as the file: the declared size for an oversized
        // picture, the format for a damaged one.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    // The whole file still decodes: the damage, not the form, is refused.
    std::ofstream(file("progressive.jpg"), std::ios::binary) << progressive;
    Image* whole = nslGetLumoria(standinAddSceneFile(file("progressive.jpg")));
    ASSERT_NE(whole, nullptr) << standinLastSceneError();
    opFreeImage(whole);
}

TEST_F(SceneSources, ProjectFolderBecomesTheSceneList) {
    Image* picture = quadrants();
    ASSERT_TRUE(standinWritePng(picture, file("b.png")));
    // The upper-case extension has to be recognised too. This file is written second yet expected
    // first, so the folder's list goes by name and not by time of writing.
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
    // The path may be null when only the kind of record is asked for: 0 stands for a photo, 1 for
    // an unknown record, and a video gives -1.
    EXPECT_EQ(nslAVRecordGetPhoto(second, nullptr), 0);
    EXPECT_EQ(standinFromText(nslGetAVRecordName(second)), "b");
    EXPECT_EQ(nslAVRecordGetPhoto(424242, path), 1);
    // The buffer still held the first photo's path, so this shows that a failed call empties it.
    EXPECT_EQ(path[0], 0);
    EXPECT_EQ(nslAVRecordGetReferenceFrame(first), -1);
    EXPECT_EQ(nslGetVideoFrameOffset(first, 0), -1);
    EXPECT_EQ(standinLoadProjectFolder(file("no-such-folder")), -1);
    // A list of files keeps its own order.
    ASSERT_EQ(standinLoadProjectFiles({file("b.png"), file("notes.txt"), file("a.JPG")}), 2);
    EXPECT_EQ(standinFromText(nslGetAVRecordName(nslGetFirstScene())), "b");
    // Still 2 and not 4: loading a list replaces the scenes that were there before.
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
    // Both fetched pictures and the original are released, one call each; neither fetch takes over
    // the test's own picture.
    for (Image* i : {a, b, picture}) opFreeImage(i);
}

#if STANDIN_HAVE_FFMPEG

// Frame i of a clip: even lines luma 20 + 10 i, odd lines 120 + 10 i.
std::vector<Image*> clipFrames(int count, int w = 32, int h = 16) {
    // The caller frees the frames. Odd-line luma reaches 250 at frame 13, so longer clips would
    // overflow the byte.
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
    // Clips lie one after another in the store in the order they were added: the first takes
    // frames 0 to 5, the second 6 to 9. Offsets count from the start of the scene, and one past
    // its end gives -1.
    EXPECT_EQ(nslGetVideoFrameOffset(two, 0), 6);
    EXPECT_EQ(nslGetVideoFrameOffset(two, 3), 9);
    EXPECT_EQ(nslGetVideoFrameOffset(two, 4), -1);
    EXPECT_EQ(nslAVRecordGetReferenceFrame(two), 6);
    // Trimming to frames 1..4 of the clip.
    ASSERT_TRUE(standinSetTrim(one, 1, 5));
    // The end of a trim is exclusive, so 7 lies beyond a clip of six frames. The refused call
    // leaves the earlier trim of four frames in place.
    EXPECT_FALSE(standinSetTrim(one, 2, 7));
    EXPECT_EQ(nslGetTrimmedAVRecordLength(one), 4);
    EXPECT_EQ(nslGetVideoFrameOffset(one, 0), 1);
    EXPECT_EQ(nslGetVideoFrameOffset(one, 3), 4);
    EXPECT_EQ(nslGetVideoFrameOffset(one, 4), -1);
    // As long as none has been set, the reference frame is the first frame of the trimmed scene,
    // and so it moved from 0 to 1 with the trim.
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
    // From here the odd lines lead. Field 6 is the first of frame 3 and gives 120 + 30 = 150;
    // field 7 then holds the even lines, 20 + 30 = 50.
    standinSetFirstFieldStatus(1);
    ASSERT_EQ(cmGetField(stream, field, 0, 6), 0);
    EXPECT_EQ(luma(field, 5, 3), 150);  // frame 3, odd lines first
    // Scaled into any field size.
    Image* big = opAllocImage(64, 20, 1, 0);
    ASSERT_EQ(cmGetField(stream, big, 0, 7), 0);
    EXPECT_EQ(luma(big, 40, 10), 50);
    // Five frames make fields 0 to 9, so 10 is the first number outside.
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
        // Each frame is one flat luma, so it can be recognised whichever lines are read: frame 20
        // has 140, and the last one, frame 29, has 194.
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
    // The order mixes steps forward, long jumps and steps back, so a reader that only ran onwards
    // from its last position would return wrong frames.
    for (int frame : {0, 1, 2, 20, 3, 29, 28, 13, 5, 14}) {
        ASSERT_EQ(cmGetField(stream, field, 0, 2 * frame), 0) << frame;
        // Neighbouring frames differ by 6, so a tolerance of 3 leaves room for coding loss while a
        // frame read one off should still stand out.
        EXPECT_NEAR(luma(field, 30, 8), 20 + 6 * frame, 3) << frame;
    }
    opFreeImage(field);
}

TEST_F(SceneSources, UnreadableVideosAreRefused) {
    std::ofstream(file("broken.mp4")) << "not a video";
    // Unlike a damaged photo, a damaged video is already refused when it is added, so there is no
    // record to fetch from.
    EXPECT_EQ(standinAddSceneFile(file("broken.mp4")), 0);
    EXPECT_NE(standinLastSceneError().find("broken.mp4"), std::string::npos);
}

#else

TEST_F(SceneSources, WithoutVideoDecodingVideoScenesAreRefusedWithAReason) {
    std::ofstream(file("clip.mp4")) << "x";
    EXPECT_EQ(standinAddSceneFile(file("clip.mp4")), 0);
    // The reason can be read as soon as adding has failed, and it names the absent decoding
    // instead of blaming the file.
    EXPECT_NE(standinLastSceneError().find("no video decoding"), std::string::npos);
    EXPECT_FALSE(standinHasVideo());
}

#endif

}  // namespace
