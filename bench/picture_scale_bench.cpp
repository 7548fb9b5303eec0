// The host scaler (opScaleImage) against libswscale's bicubic on the same
// sizes: a 12-megapixel picture (4000 x 3000) brought to 720 x 576 and to
// 1920 x 1080. Prints the time ratios and, as counters, the PSNR of both
// results against a reference computed in double precision. The host scaler
// shrinks with a Keys cubic (a = -0.75) stretched by the scale, after
// averaging blocks of 2 x 2 pixels where the shrink is 4 or more (at 720 x
// 576 here); swscale's bicubic is its own cubic stretched likewise.
//
// The picture is made here: a sum of sinusoids in luma and chroma, some of
// them below the Nyquist frequency of both targets, some between that and the
// source's. The reference is the ideal band-limited result: the low
// components alone, evaluated in double at the target's pixel centres. A
// scaler loses PSNR by damping the low components and by letting the high
// ones through as aliases.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "host_image.h"
#include "standin/standin.h"
#include "ratio_reporter.h"

namespace {

constexpr int kSourceWidth = 4000, kSourceHeight = 3000;

// One sinusoid: amplitude, cycles per source pixel across and down, phase.
struct Wave {
    double amplitude, fx, fy, phase;
    bool low;  // below both targets' Nyquist frequency (0.09 cycles per source pixel across for 720)
};
constexpr Wave kLuma[] = {
    {40, 0.004, 0.003, 0.3, true}, {25, 0.021, -0.013, 1.1, true}, {15, 0.047, 0.052, 2.0, true},
    {10, 0.31, 0.02, 0.7, false},  {8, 0.05, 0.36, 1.9, false},
};
constexpr Wave kChroma[] = {
    {30, 0.002, 0.006, 0.5, true}, {15, 0.033, 0.011, 2.4, true}, {6, 0.27, 0.29, 0.1, false},
};

double sum(const Wave* waves, int n, double x, double y, bool lowOnly) {
    double v = 0;
    for (int i = 0; i < n; ++i)
        if (!lowOnly || waves[i].low)
            v += waves[i].amplitude * std::sin(2 * M_PI * (waves[i].fx * x + waves[i].fy * y) + waves[i].phase);
    return v;
}

// Luma, Cb and Cr of the picture at source position (x, y), in double.
void value(double x, double y, bool lowOnly, double out[3]) {
    out[0] = 126 + sum(kLuma, 5, x, y, lowOnly);
    out[1] = 128 + sum(kChroma, 3, x, y, lowOnly);
    out[2] = 128 - sum(kChroma, 3, y, x, lowOnly);
}

uint8_t toByte(double v) { return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v)))); }

Image* makeSource() {
    Image* image = opAllocImage(kSourceWidth, kSourceHeight, IMAGE_FORMAT_YUVA, 0);
    auto* p = reinterpret_cast<uint32_t*>(image->pixels);
    for (int y = 0; y < kSourceHeight; ++y)
        for (int x = 0; x < kSourceWidth; ++x) {
            double v[3];
            value(x, y, false, v);
            p[static_cast<size_t>(y) * kSourceWidth + x] =
                (uint32_t{toByte(v[0])} << 24) | (uint32_t{toByte(v[1])} << 16) | (uint32_t{toByte(v[2])} << 8) | 0xFF;
        }
    return image;
}

const Image* source() {
    static Image* image = makeSource();
    return image;
}

// PSNR over luma and both chroma channels against the band-limited reference.
double psnr(const Image* result) {
    const double sx = static_cast<double>(kSourceWidth) / result->width;
    const double sy = static_cast<double>(kSourceHeight) / result->height;
    const auto* p = reinterpret_cast<const uint32_t*>(result->pixels);
    double squares = 0;
    for (int y = 0; y < result->height; ++y)
        for (int x = 0; x < result->width; ++x) {
            double v[3];
            value((x + 0.5) * sx - 0.5, (y + 0.5) * sy - 0.5, true, v);
            const uint32_t q = p[static_cast<size_t>(y) * result->width + x];
            const double got[3] = {double(q >> 24), double((q >> 16) & 0xFF), double((q >> 8) & 0xFF)};
            for (int c = 0; c < 3; ++c) squares += (got[c] - v[c]) * (got[c] - v[c]);
        }
    const double mse = squares / (3.0 * result->width * result->height);
    return 10 * std::log10(255.0 * 255.0 / mse);
}

void hostScaler(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Image* target = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
    for (auto _ : state) {
        if (opScaleImage(source(), target, 0) != 0) state.SkipWithError("scale failed");
        benchmark::ClobberMemory();
    }
    state.counters["psnr_dB"] = psnr(target);
    opFreeImage(target);
}

// The same picture as four 8-bit planes (Y, Cb, Cr, alpha), so that swscale
// scales each channel with no colour conversion, as the host scaler does.
AVFrame* planes(const Image* image) {
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUVA444P;
    frame->width = image->width;
    frame->height = image->height;
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    const auto* p = reinterpret_cast<const uint32_t*>(image->pixels);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const uint32_t q = p[static_cast<size_t>(y) * image->width + x];
            for (int c = 0; c < 4; ++c) frame->data[c][y * frame->linesize[c] + x] = static_cast<uint8_t>(q >> (24 - 8 * c));
        }
    return frame;
}

Image* packed(const AVFrame* frame) {
    Image* image = opAllocImage(frame->width, frame->height, IMAGE_FORMAT_YUVA, 0);
    auto* p = reinterpret_cast<uint32_t*>(image->pixels);
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x) {
            uint32_t q = 0;
            for (int c = 0; c < 4; ++c) q |= uint32_t{frame->data[c][y * frame->linesize[c] + x]} << (24 - 8 * c);
            p[static_cast<size_t>(y) * frame->width + x] = q;
        }
    return image;
}

// threads 1: swscale's own single-threaded path; 0: as many as the host scaler uses.
void swscaleBicubic(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int threads = static_cast<int>(state.range(2));
    static AVFrame* in = planes(source());
    AVFrame* out = av_frame_alloc();
    out->format = AV_PIX_FMT_YUVA444P;
    out->width = w;
    out->height = h;
    SwsContext* sws = sws_alloc_context();
    if (!in || !out || av_frame_get_buffer(out, 0) < 0 || !sws) {
        state.SkipWithError("no frames");
        return;
    }
    av_opt_set_int(sws, "srcw", kSourceWidth, 0);
    av_opt_set_int(sws, "srch", kSourceHeight, 0);
    av_opt_set_int(sws, "src_format", AV_PIX_FMT_YUVA444P, 0);
    av_opt_set_int(sws, "dstw", w, 0);
    av_opt_set_int(sws, "dsth", h, 0);
    av_opt_set_int(sws, "dst_format", AV_PIX_FMT_YUVA444P, 0);
    av_opt_set_int(sws, "sws_flags", SWS_BICUBIC, 0);
    av_opt_set_int(sws, "threads", threads == 0 ? std::thread::hardware_concurrency() : threads, 0);
    if (sws_init_context(sws, nullptr, nullptr) < 0) {
        state.SkipWithError("swscale refused the sizes");
        sws_freeContext(sws);
        return;
    }
    for (auto _ : state) {
        if (sws_scale_frame(sws, out, in) < 0) state.SkipWithError("sws_scale_frame failed");
        benchmark::ClobberMemory();
    }
    Image* result = packed(out);
    state.counters["psnr_dB"] = psnr(result);
    opFreeImage(result);
    sws_freeContext(sws);
    av_frame_free(&out);
}

BENCHMARK(hostScaler)->Name("opScaleImage/720x576")->Args({720, 576})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(swscaleBicubic)->Name("swscale/720x576/1thread")->Args({720, 576, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(swscaleBicubic)->Name("swscale/720x576/threads")->Args({720, 576, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(hostScaler)->Name("opScaleImage/1920x1080")->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(swscaleBicubic)->Name("swscale/1920x1080/1thread")->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(swscaleBicubic)->Name("swscale/1920x1080/threads")->Args({1920, 1080, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    standinReset();
    source();  // made before any timing
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char* size : {"720x576", "1920x1080"}) {
        const auto host = reporter.times.find(std::string("opScaleImage/") + size );
        for (const char* kind : {"1thread", "threads"}) {
            const auto other = reporter.times.find(std::string("swscale/") + size + "/" + kind );
            if (host != reporter.times.end() && other != reporter.times.end() && host->second > 0)
                std::printf("12 MP -> %s: swscale (%s) / opScaleImage time: %.2fx\n", size, kind,
                            other->second / host->second);
        }
    }
    return 0;
}
