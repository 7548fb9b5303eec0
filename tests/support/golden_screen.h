// Screenshots compared with the golden pictures of tests/fixtures/gui/:
// reduced 4 x 4, at most 0.2% of the pixels may differ by more than 8 in a
// channel and none by more than 32 (text edges follow the font rasteriser).
// LUMORIA2_UPDATE_GOLDEN set writes the golden pictures anew.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/golden_png.h"

namespace golden {

// Compares the screenshot file (removed afterwards) with the golden picture `name`.
inline void expectScreenMatches(const std::string& shot, const std::string& name) {
    Rgb screen;
    ASSERT_TRUE(readPng(shot, screen)) << shot;
    std::filesystem::remove(shot);
    const Rgb small = reduce(screen, 4);
    std::string path = LUMORIA2_FIXTURE_DIR;
    path += "/gui/";
    path += name;
    if (std::getenv("LUMORIA2_UPDATE_GOLDEN")) {
        ASSERT_TRUE(writePng(path, small));
    }
    Rgb expected;
    ASSERT_TRUE(readPng(path, expected)) << path;
    ASSERT_EQ(expected.width, small.width) << name;
    ASSERT_EQ(expected.height, small.height) << name;
    const Difference d = compare(small, expected, 8);
    EXPECT_LE(d.off, small.width * small.height / 500) << name;
    EXPECT_LE(d.worst, 32) << name;
}

}  // namespace golden
