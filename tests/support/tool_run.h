// Running the lumoria2 tool as a program from the tool tests, and reading
// the PNG files it writes.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/output_capture.h"

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `lumoria2 ARGS` (each quoted), keeping stdout and stderr in files of `dir`.
inline ToolRun runTool(const std::string& dir, const std::vector<std::string>& args) {
    std::string command = "'" LUMORIA2_TOOL_PATH "'";
    for (const std::string& a : args) command += " '" + a + "'";
    const std::string out = dir + "/stdout", err = dir + "/stderr";
    ToolRun run;
    const int raw = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

struct Rgb {
    int r, g, b;
};

// A PNG read back as RGB rows.
struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool read(const std::string& path) {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
        image.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
        width = static_cast<int>(image.width), height = static_cast<int>(image.height);
        return true;
    }
    Rgb at(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Colours pass through the host's luma/chroma words and back: a few steps of tolerance.
inline ::testing::AssertionResult near(const Png& png, int x, int y, uint32_t rgb) {
    const Rgb c = png.at(x, y);
    const int r = int(rgb >> 16 & 255), g = int(rgb >> 8 & 255), b = int(rgb & 255);
    if (std::abs(c.r - r) <= 6 && std::abs(c.g - g) <= 6 && std::abs(c.b - b) <= 6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << c.r << "," << c.g << ","
                                         << c.b << ", expected " << r << "," << g << "," << b;
}

