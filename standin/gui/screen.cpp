// The screen: a framebuffer of 32-bit 0xAARRGGBB pixels, the toolkit's drawing
// calls on it, host units, and the screen saved as a PNG.
#include "standin/gui/screen.h"

#ifndef STANDIN_HAVE_PHOTO_LIBS
// Keeps one framebuffer in memory and sends both the toolkit's drawing and the host's vg calls to
// it through screen(). The frame is made on first use at the size resetScreen last stored, so a
// new size means dropping the frame together with the toolkit's state and the real window. Host
// colours become opaque ARGB words before they reach the pixels, and pictures are read and written
// as ARGB images. Painting changes memory only; presentScreen shows the result, and here it is
// called when the last vgDisableRefresh is undone.
#define STANDIN_HAVE_PHOTO_LIBS 1
#endif
#if STANDIN_HAVE_PHOTO_LIBS
#include <png.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "standin/core/state.h"
#include "standin/gui/toolkit.h"
#include "host_gui.h"
#include "host_image.h"

namespace standin::gui {

namespace {

Screen* gScreen = nullptr;
// The size the next framebuffer gets; a frame that already exists keeps its own width and height.
int gWidth = 1280, gHeight = 720;

// The toolkit's palette, as 0xRRGGBBAA (turned into colour words on request).
constexpr uint32_t kPalette[] = {
    0x000000FF, 0xFFFFFFFF, 0x303030FF, 0x404040FF, 0x505050FF, 0x606060FF, 0x707070FF, 0x808080FF,
    0x909090FF, 0xA0A0A0FF, 0xB0B0B0FF, 0xC0C0C0FF, 0xD0D0D0FF, 0xE0E0E0FF, 0x2060C0FF, 0x4080E0FF,
    0xC03030FF, 0x30A030FF, 0xE0C040FF, 0x383838FF, 0x202020FF, 0x284878FF,
};

}  // namespace

Screen& screen() {
    if (!gScreen) {
        gScreen = new Screen;
        gScreen->width = gWidth;
        gScreen->height = gHeight;
        // Starts opaque black. The cast comes before the multiplication so the pixel count is
        // computed as size_t.
        gScreen->pixels.assign(static_cast<size_t>(gWidth) * gHeight, 0xFF000000u);
    }
    return *gScreen;
}

// The toolkit is reset while the old frame still exists, so a screen() call made from there does
// not allocate a new one at the old size. The new frame appears with the next screen() call;
// references and pixel pointers taken earlier are dead after the delete.
void resetScreen(int width, int height) {
    resetToolkit();
    closeRealWindow();
    delete gScreen;
    gScreen = nullptr;
    gWidth = width;
    gHeight = height;
    resetInput();
    resetRequesters();
    resetGuiIcons();
}

void fillRect(int x, int y, int width, int height, uint32_t argb) {
    Screen& s = screen();
    // Clips by corners: x = -5 with width 20 gives x0 = 0 and x1 = 15, so 15 pixels per row are
    // filled. A negative or fully clipped width ends as a count of 0.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, s.width), y1 = std::min(y + height, s.height);
    for (int row = y0; row < y1; ++row) std::fill_n(&s.pixels[static_cast<size_t>(row) * s.width + x0], std::max(0, x1 - x0), argb);
}

void frameRect(int x, int y, int width, int height, uint32_t argb) {
    // Without this, a zero size would still draw edges, as the lines below are one pixel thick
    // whatever the size.
    if (width <= 0 || height <= 0) return;
    fillRect(x, y, width, 1, argb);
    fillRect(x, y + height - 1, width, 1, argb);
    fillRect(x, y, 1, height, argb);
    fillRect(x + width - 1, y, 1, height, argb);
}

std::vector<uint32_t> saveArea(int x, int y, int width, int height) {
    Screen& s = screen();
    // A negative size counts as 0 and gives an empty vector. Places outside the screen keep this
    // opaque black, so the result has width times height entries even when the area is partly off
    // screen.
    std::vector<uint32_t> area(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0), 0xFF000000u);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const int sx = x + col, sy = y + row;
            if (sx >= 0 && sy >= 0 && sx < s.width && sy < s.height)
                area[static_cast<size_t>(row) * width + col] = s.pixels[static_cast<size_t>(sy) * s.width + sx];
        }
    return area;
}

void restoreArea(const std::vector<uint32_t>& area, int x, int y, int width, int height) {
    Screen& s = screen();
    // An area of another size is ignored, as its rows could not be indexed by this width. Pass the
    // same width and height that saveArea was given.
    if (area.size() != static_cast<size_t>(std::max(width, 0)) * std::max(height, 0)) return;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const int sx = x + col, sy = y + row;
            if (sx >= 0 && sy >= 0 && sx < s.width && sy < s.height)
                s.pixels[static_cast<size_t>(sy) * s.width + sx] = area[static_cast<size_t>(row) * width + col];
        }
}

// Forces alpha to 0xFF, so a colour's transparency has no effect on the screen.
uint32_t screenColour(uint32_t yuva) { return vgYUV2ARGB(yuva) | 0xFF000000u; }

double unitScale() {
    const Screen& s = screen();
    // The smaller ratio wins so that scaled layouts fit both ways: 1280 x 720 gives 1.25, and 1280
    // x 1024 also gives 1.25 because the width limits it.
    return std::min(s.width / 1024.0, s.height / 576.0);
}

#if STANDIN_HAVE_PHOTO_LIBS
bool saveScreenPng(const std::string& path) {
    Screen& s = screen();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Made before setjmp, so a jump back from a libpng error does not skip its construction or its
    // destructor.
    std::vector<png_byte> row(static_cast<size_t>(s.width) * 3);
    bool ok = png && info;
    // libpng reports errors by jumping back here with a nonzero value; the writing block is then
    // skipped and the cleanup below still runs.
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, s.width, s.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                const uint32_t p = s.pixels[static_cast<size_t>(y) * s.width + x];
                // Alpha is dropped: 0xFF2060C0 is stored as the bytes 20 60 C0.
                row[3 * x] = (p >> 16) & 0xFF;
                row[3 * x + 1] = (p >> 8) & 0xFF;
                row[3 * x + 2] = p & 0xFF;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    // Also reached when either struct could not be created, hence the null choices.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // The file is closed in either case, and a failed close, such as buffered data that cannot be
    // written, also makes the result false. A partly written file stays on disk.
    return std::fclose(file) == 0 && ok;
}
#else
// Built without libpng (the Windows build): no screenshot is written.
bool saveScreenPng(const std::string&) { return false; }
#endif

}  // namespace standin::gui

void standin::resetGui() { standin::gui::resetScreen(1280, 720); }

using namespace standin::gui;

namespace {

Image* newScreenPicture(int32_t width, int32_t height) {
    Image* image = opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0);
    if (!image) return nullptr;
    // The buffer is allocated as YUVA and relabelled, which relies on both formats using one
    // 32-bit word per pixel. vgWriteImage accepts only this label.
    image->format = VG_IMAGE_ARGB;
    image->pixelAspect = 1000;
    auto* p = reinterpret_cast<uint32_t*>(image->pixels);
    std::fill_n(p, static_cast<size_t>(width) * height, 0xFF000000u);
    return image;
}

// Rounds before clamping: 214.4 gives 214, 274.4 gives 255 and -13.6 gives 0.
uint32_t clampByte(double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

int standinScreenReadsOutside() { return screen().readsOutside; }

HOST_API int32_t vgGetScreenWidth(void) { return screen().width; }
HOST_API int32_t vgGetScreenHeight(void) { return screen().height; }

HOST_API int32_t vgGetVisibleArea(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
    const Screen& s = screen();
    if (x0) *x0 = 0;
    if (y0) *y0 = 0;
    // The corners are inclusive, so a 1280 x 720 screen reports 1279 and 719. Null pointers are
    // skipped.
    if (x1) *x1 = s.width - 1;
    if (y1) *y1 = s.height - 1;
    return 0;
}

// Rounds to the nearest pixel, halves away from zero: at scale 1.25, 10 units are 12.5 and become
// 13.
HOST_API int32_t vgConvertWidth(int32_t units) { return static_cast<int32_t>(std::lround(units * unitScale())); }
HOST_API int32_t vgConvertHeight(int32_t units) { return static_cast<int32_t>(std::lround(units * unitScale())); }
HOST_API int32_t vgConvertGadgetWidth(int32_t units) {
    // A gadget keeps room for its border at every scale: two pixels beside the scaled size.
    return static_cast<int32_t>(std::lround(units * unitScale())) + 2;
}
HOST_API int32_t vgGetAddHeight(void) { return static_cast<int32_t>(std::lround(4 * unitScale())); }
HOST_API int32_t vgGetFontHeight(int32_t font) { return fontHeight(font); }

HOST_API int32_t vgGetTextWidth(const xchar* text, int32_t font) {
    return text ? textWidth(reinterpret_cast<const char16_t*>(text), font) : 0;
}

HOST_API void vgDrawText(int32_t x, int32_t y, const xchar* text, int32_t font, uint32_t colour) {
    if (text) drawText(x, y, reinterpret_cast<const char16_t*>(text), font, screenColour(colour));
}

HOST_API Image* vgAllocImage(int32_t width, int32_t height, int32_t) { return newScreenPicture(width, height); }

HOST_API int32_t vgWriteImage(Image* image, int32_t x, int32_t y) {
    if (!image || image->format != VG_IMAGE_ARGB) return -1;
    Screen& s = screen();
    const auto* p = reinterpret_cast<const uint32_t*>(image->pixels);
    for (int row = 0; row < image->height; ++row) {
        const int sy = y + row;
        // Rows and columns off the screen are skipped one by one, so a picture may hang over any
        // edge; the call returns 0 even if nothing was visible.
        if (sy < 0 || sy >= s.height) continue;
        for (int col = 0; col < image->width; ++col) {
            const int sx = x + col;
            if (sx >= 0 && sx < s.width)
                s.pixels[static_cast<size_t>(sy) * s.width + sx] = p[static_cast<size_t>(row) * image->width + col] | 0xFF000000u;
        }
    }
    return 0;
}

HOST_API Image* vgReadImage(VgPanel*, int32_t x, int32_t y, int32_t width, int32_t height, int32_t) {
    Screen& s = screen();
    // Counts the read but still serves it: x = 1270 with width 20 on a 1280 wide screen returns
    // ten real columns and ten black ones.
    if (x < 0 || y < 0 || x + width > s.width || y + height > s.height) ++s.readsOutside;
    Image* image = newScreenPicture(width, height);
    if (!image) return nullptr;
    const auto area = saveArea(x, y, width, height);
    std::copy(area.begin(), area.end(), reinterpret_cast<uint32_t*>(image->pixels));
    return image;
}

HOST_API void vgRectFill(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
    fillRect(x, y, width, height, screenColour(colour));
}

HOST_API void vgRectFillColorMonitor(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
    fillRect(x, y, width, height, vgYUV2ARGB_ColorBoost(colour) | 0xFF000000u);
}

HOST_API void vgFillBackground(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style) {
    // Any style other than 1 and 2 gets the desktop colour.
    const uint32_t argb = style == 1 ? 0xFF000000u : style == 2 ? kWindowBackground : kDesktop;
    fillRect(x, y, width, height, argb);
}

// The input is 0xRRGGBBAA: shifting out the alpha turns 0x2060C0FF into 0xFF2060C0. The pen stays
// set until the next call or a screen reset.
HOST_API void vgSetColorRGB(uint32_t rgba) { screen().pen = 0xFF000000u | (rgba >> 8); }

HOST_API void vgSetPixel(int32_t x, int32_t y) {
    Screen& s = screen();
    if (x >= 0 && y >= 0 && x < s.width && y < s.height) s.pixels[static_cast<size_t>(y) * s.width + x] = s.pen;
}

HOST_API uint32_t vgYUV2ARGB_ColorBoost(uint32_t yuva) {
    // Monitors show pictures a little more saturated than the GUI: chroma times 1.2.
    const double cb = (static_cast<double>((yuva >> 16) & 0xFF) - 128.0) * 1.2 + 128.0;
    // Chroma is stretched around its neutral value 128: 200 becomes 214.4, while 128 stays as it
    // is, so greys do not change.
    const double cr = (static_cast<double>((yuva >> 8) & 0xFF) - 128.0) * 1.2 + 128.0;
    // The mask keeps the top and lowest bytes, luma and alpha; only the two chroma bytes are
    // replaced.
    const uint32_t boosted = (yuva & 0xFF0000FFu) | (clampByte(cb) << 16) | (clampByte(cr) << 8);
    return vgYUV2ARGB(boosted);
}

HOST_API uint32_t vgGetNewGuiColorYUV(int32_t number) {
    constexpr int32_t count = sizeof(kPalette) / sizeof(kPalette[0]);
    // A number outside the table gives opaque black, the same as entry 0.
    return vgRGB2YUV(number >= 0 && number < count ? kPalette[number] : 0x000000FFu);
}

HOST_API void vgDisableRefresh(void) { ++screen().refreshOff; }
HOST_API void vgEnableRefresh(void) {
    Screen& s = screen();
    // Calls nest: after two disables the first enable only counts down and the second presents. An
    // enable without a disable neither goes below 0 nor presents.
    if (s.refreshOff > 0 && --s.refreshOff == 0) presentScreen();
}

void standinSetScreenSize(int width, int height) {
    // Out of range sizes are pulled in, so 100 x 100 becomes 320 x 200. Everything resetScreen
    // drops is lost, including an open real window.
    resetScreen(std::clamp(width, 320, 7680), std::clamp(height, 200, 4320));
}
bool standinSaveScreen(const std::string& path) { return saveScreenPng(path); }
uint32_t standinScreenPixel(int x, int y) {
    const Screen& s = screen();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
    return s.pixels[static_cast<size_t>(y) * s.width + x];
}
int standinRefreshDisabled() { return screen().refreshOff; }
