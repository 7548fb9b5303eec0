// Golden pictures of the screen: 8-bit RGB PNG files read and written with
// libpng, and the box-average reduction that the comparisons are made on, so
// that text edges of the font rasteriser weigh little.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace golden {

// Keeps pictures as packed RGB, three bytes a pixel with rows from the top down and no padding,
// the layout every function here indexes by hand. A test reads a picture, shrinks it with reduce
// and hands it with another to compare, which only measures and leaves the verdict to the caller.
// Since compare sees bytes and not rows, the caller has to check that both sizes agree first.
struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
};

inline bool readPng(const std::string& path, Rgb& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = true;
    // libpng reports an error by jumping back to here, so a failed read in the else branch still
    // reaches the clean-up below.
    if (setjmp(png_jmpbuf(png))) {
        ok = false;
    } else {
        png_init_io(png, file);
        png_read_info(png, info);
        out.width = static_cast<int>(png_get_image_width(png, info));
        out.height = static_cast<int>(png_get_image_height(png, info));
        // Other colour types and depths are refused, not converted, because the row offsets below
        // count three bytes a pixel.
        ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8;
        if (ok) {
            out.bytes.resize(static_cast<size_t>(out.width) * out.height * 3);
            for (int y = 0; y < out.height; ++y) png_read_row(png, &out.bytes[static_cast<size_t>(y) * out.width * 3], nullptr);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}

inline bool writePng(const std::string& path, const Rgb& picture) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, &picture.bytes[static_cast<size_t>(y) * picture.width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose writes out what stdio still buffers, so a write that fails only there also gives
    // false.
    return std::fclose(file) == 0;
}

inline Rgb reduce(const Rgb& in, int factor) {
    Rgb out;
    // The division drops columns and rows that fill no whole block: 1023 wide by factor 4 gives
    // 255, leaving out the last three columns.
    out.width = in.width / factor;
    out.height = in.height / factor;
    out.bytes.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x0 = 0; x0 < out.width; ++x0)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += in.bytes[(static_cast<size_t>(y * factor + dy) * in.width + x0 * factor + dx) * 3 + c];
                // Half the block's area is added to round to nearest: by factor 4 a sum of 2040
                // gives 2048 / 16 = 128.
                out.bytes[(static_cast<size_t>(y) * out.width + x0) * 3 + c] =
                    static_cast<uint8_t>((sum + factor * factor / 2) / (factor * factor));
            }
    return out;
}

// How many pixels differ by more than `slack` in some channel, and the largest difference.
struct Difference {
    int off = 0, worst = 0;
};
inline Difference compare(const Rgb& a, const Rgb& b, int slack) {
    Difference d;
    for (size_t i = 0; i + 2 < a.bytes.size() && i + 2 < b.bytes.size(); i += 3) {
        int m = 0;
        for (int c = 0; c < 3; ++c) m = std::max(m, std::abs(int(a.bytes[i + c]) - int(b.bytes[i + c])));
        // A difference equal to slack still passes, as the test is strict.
        d.off += m > slack;
        d.worst = std::max(d.worst, m);
    }
    return d;
}

}  // namespace golden
