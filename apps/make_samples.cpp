// Writes the demo's sample photos: generated pictures at a few sizes and
// orientations (a sky with a sun over hills, a striped portrait, a landscape
// stored turned with an EXIF orientation tag as a camera held upright writes
// it, a colour chart and a title card with text), a short clip of the sun
// crossing the hills, and the jingle: a synthesised chime.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host_gui.h"
#include "host_image.h"
#include "host_title.h"
#include "standin/standin.h"

namespace {

uint32_t rgb(double r, double g, double b) {
    auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0), 255.0))); };
    return vgRGB2YUV((byte(r) << 24) | (byte(g) << 16) | (byte(b) << 8) | 0xFF);
}

Image* landscape(int w, int h) {
    Image* image = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
    auto* p = reinterpret_cast<uint32_t*>(image->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;
            const double hill = 0.65 + 0.08 * std::sin(u * 9.0) + 0.05 * std::sin(u * 23.0 + 1.0);
            const double sun = std::hypot(u - 0.72, (v - 0.25) * h / w);
            uint32_t c;
            if (v > hill)
                c = rgb(40 + 60 * u, 120 + 60 * (v - hill) * 3, 40);
            else if (sun < 0.07)
                c = rgb(255, 220, 90);
            else
                c = rgb(90 + 100 * v, 150 + 80 * v, 235);
            p[y * w + x] = c;
        }
    return image;
}

Image* portrait(int w, int h) {
    Image* image = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
    auto* p = reinterpret_cast<uint32_t*>(image->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;
            const bool stripe = int(v * 12) % 2 == 0;
            p[y * w + x] = stripe ? rgb(200 + 50 * u, 80, 60 + 120 * v) : rgb(250, 240 - 100 * u, 200);
        }
    return image;
}

// Six hues by four brightness steps over a grey ramp: colour handling shows
// at a glance (turned channels, lost saturation, clipped ends).
Image* colourChart(int w, int h) {
    Image* image = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
    auto* p = reinterpret_cast<uint32_t*>(image->pixels);
    static constexpr double hues[6][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
    const int rampTop = h * 4 / 5;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c;
            if (y >= rampTop) {
                const double g = 255.0 * x / (w - 1);
                c = rgb(g, g, g);
            } else {
                const int col = x * 6 / w, row = y * 4 / rampTop;
                const bool gap = x % (w / 6) < 6 || y % (rampTop / 4) < 6;
                const double level = 255.0 * (4 - row) / 4;
                c = gap ? rgb(20, 20, 20) : rgb(hues[col][0] * level, hues[col][1] * level, hues[col][2] * level);
            }
            p[y * w + x] = c;
        }
    return image;
}

// A dark card with two lines of text from the title library.
Image* titleCard(int w, int h) {
    Image* image = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
    auto* p = reinterpret_cast<uint32_t*>(image->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[y * w + x] = rgb(30 + 40.0 * y / h, 30, 60 + 60.0 * x / w);
    SaveStyle* style = vtAllocSaveStyle();
    if (!style) return image;
    style->faceColour = vgRGB2YUV(0xFFF0C0FFu);
    style->shadowSize = 4;
    style->shadowColour = vgRGB2YUV(0x000000C0u);
    const std::u16string text = standinToText("lumoria2\nsample title card");
    const std::u16string font = standinToText("DejaVu Sans");
    TextImageRequest request = {};
    request.size = 72;
    request.text = reinterpret_cast<const xchar*>(text.c_str());
    request.fontName = reinterpret_cast<const xchar*>(font.c_str());
    request.fontSize = h / 8;
    request.flags = 9;
    request.style = style;
    if (Image* lettering = vtTextImageStyle(&request)) {
        fxComposeSP(lettering, image, (w - lettering->width) / 2.0, (h - lettering->height) / 2.0, 1.0, 1);
        opFreeImage(lettering);
    }
    vtFreeSaveStyle(style);
    return image;
}

// The landscape as a camera turned a quarter clockwise stores it: turned
// counter-clockwise, with orientation 6 telling readers to turn it back.
Image* storedTurned(const Image* upright) {
    Image* stored = opAllocImage(upright->height, upright->width, IMAGE_FORMAT_YUVA, 0);
    const auto* src = reinterpret_cast<const uint32_t*>(upright->pixels);
    auto* dst = reinterpret_cast<uint32_t*>(stored->pixels);
    for (int y = 0; y < upright->height; ++y)
        for (int x = 0; x < upright->width; ++x)
            dst[(upright->width - 1 - x) * stored->width + y] = src[y * upright->width + x];
    return stored;
}

// Two seconds of the sun moving over the hills, 320 x 240 at 25 frames a second.
bool writeSunClip(const std::string& path) {
    std::vector<Image*> frames;
    for (int f = 0; f < 50; ++f) {
        Image* frame = landscape(320, 240);
        const double cx = 40 + 240.0 * f / 49, cy = 70 - 30 * std::sin(3.14159 * f / 49);
        auto* p = reinterpret_cast<uint32_t*>(frame->pixels);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                if (std::hypot(x - cx, y - cy) < 18) p[y * 320 + x] = rgb(255, 200, 60);
        frames.push_back(frame);
    }
    const bool ok = standinWriteVideo(path, frames, 25);
    for (Image* f : frames) opFreeImage(f);
    return ok;
}

// A chime of 0.8 s: two bell partials dying away, 16-bit mono at 44.1 kHz.
bool writeChime(const std::string& path) {
    const int rate = 44100, n = rate * 4 / 5;
    std::vector<int16_t> samples(n);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate, attack = std::fmin(1.0, t / 0.005);
        const double v = 0.6 * std::sin(2 * M_PI * 880 * t) * std::exp(-4 * t) +
                         0.3 * std::sin(2 * M_PI * 1320 * t) * std::exp(-6 * t);
        samples[i] = static_cast<int16_t>(std::lround(20000 * attack * v));
    }
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + 2 * n);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(2 * rate);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(2 * n);
    out.write(reinterpret_cast<const char*>(samples.data()), 2 * n);
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: lumoria2-samples FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    Image* hills = landscape(640, 426);
    Image* stripes = portrait(360, 480);
    Image* turned = storedTurned(hills);
    Image* chart = colourChart(1200, 900);
    Image* card = titleCard(1280, 720);
    const bool ok = standinWriteJpeg(hills, folder + "/01-hills.jpg", 88, 0) &&
                    standinWriteJpeg(stripes, folder + "/02-stripes.jpg", 88, 0) &&
                    standinWriteJpeg(turned, folder + "/03-hills-turned.jpg", 88, 6) &&
                    standinWriteJpeg(chart, folder + "/04-colour-chart.jpg", 90, 0) &&
                    standinWriteJpeg(card, folder + "/05-title-card.jpg", 90, 0) &&
                    writeChime(folder + "/06-chime.wav") && writeSunClip(folder + "/07-sun-clip.mp4");
    for (Image* i : {hills, stripes, turned, chart, card}) opFreeImage(i);
    if (!ok) std::fputs("lumoria2-samples: cannot write the samples\n", stderr);
    return ok ? 0 : 1;
}
