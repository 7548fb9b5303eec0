// The player of the desktop window: previews and played clips shown over the
// whole screen at their frame rate, until they end or the user stops them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "standin/core/state.h"
#include "standin/gui/screen.h"
#include "standin/gui/toolkit.h"
#include "host_image.h"

namespace standin::gui {

namespace {

int gFramesShown = 0;

}  // namespace

bool drawPicture(const Image* picture, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return true;
    Image* fitted = opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0);
    if (!fitted || opScaleImage(picture, fitted, 0) != 0) {
        opFreeImage(fitted);
        return false;
    }
    Screen& s = screen();
    for (int row = 0; row < height; ++row) {
        if (y + row < 0 || y + row >= s.height) continue;
        const auto* in = reinterpret_cast<const uint32_t*>(fitted->pixels + static_cast<ptrdiff_t>(row) * fitted->rowStride);
        for (int col = 0; col < width; ++col)
            if (x + col >= 0 && x + col < s.width)
                s.pixels[static_cast<size_t>(y + row) * s.width + x + col] = screenColour(in[col]);
    }
    opFreeImage(fitted);
    return true;
}

namespace {

// Draws a format-1 frame fitted into the screen (its pixel aspect kept), on black.
bool drawFrame(const Image* frame) {
    Screen& s = screen();
    const double aspect = frame->pixelAspect > 0 ? frame->pixelAspect / 1000.0 : 1.0;
    const double shownWidth = frame->width * aspect;
    const double fit = std::min(s.width / shownWidth, static_cast<double>(s.height) / frame->height);
    const int w = std::clamp(static_cast<int>(shownWidth * fit), 1, s.width);
    const int h = std::clamp(static_cast<int>(frame->height * fit), 1, s.height);
    std::fill(s.pixels.begin(), s.pixels.end(), 0xFF000000u);
    return drawPicture(frame, (s.width - w) / 2, (s.height - h) / 2, w, h);
}

}  // namespace

int playFrames(int count, int fps, const std::function<Image*(int frame)>& frameAt) {
    if (!realWindowOpen()) {
        std::fprintf(stderr, "[stand-in] no desktop window is open to play in\n");
        return -1;
    }
    Screen& s = screen();
    const std::vector<uint32_t> kept = s.pixels;
    const auto step = std::chrono::microseconds(1000000 / std::max(1, fps));
    auto due = std::chrono::steady_clock::now();
    int result = 0;
    for (int k = 0; k < count && result == 0; ++k) {
        Image* frame = frameAt(k);
        if (!frame || !drawFrame(frame)) result = -1;
        opFreeImage(frame);
        if (result != 0) break;
        ++gFramesShown;
        const int off = s.refreshOff;
        s.refreshOff = 0;  // a playing clip is shown whatever the program holds back
        presentScreen();
        s.refreshOff = off;
        due += step;
        // Waits for the frame's time, watching for a stop.
        while (result == 0) {
            if (realWindowStopRequested()) {
                result = 1;
                break;
            }
            if (std::chrono::steady_clock::now() >= due) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    s.pixels = kept;
    presentScreen();
    return result;
}

}  // namespace standin::gui

int standinWindowFramesShown() { return standin::gui::gFramesShown; }
