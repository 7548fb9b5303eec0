// The host's share of a camera render alone: nslRenderLumoria2Element on an
// operator whose camera export only copies a ready picture, so what is timed
// is the host placing the 500 fields into their 250 frames, splitting each
// frame into planes and storing the clip (a lossless Matroska file).
//
// Rows, at 720x576 and at 1920x1080:
//   host:   pictures of the frame's size (as smooth camera motion gives them),
//           each field's lines copied into the frame;
//   scaled: pictures half as large again as the frame, each field scaled
//           into its lines (as the default whole-pixel windows are);
//   encode: the reference, the same frames already split into planes and
//           fed straight to libavcodec's FFVHUFF encoder and the Matroska
//           muxer, with the encoder's own thread count (as the ffmpeg program
//           runs it), no host in between.
// Frames per second of each and the ratio of each to encode.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "host_image.h"
#include "host_nsl.h"
#include "operator.h"
#include "project_records.h"
#include "ratio_reporter.h"
#include "standin/standin.h"

namespace {

constexpr int kFrames = 250;
constexpr int kPictures = 4;  // distinct pictures the export cycles through

std::vector<Image*> pictures;

// A picture with detail everywhere, different for each k: gradients, a fine
// pattern that moves with k, alpha varying too.
Image* makePicture(int width, int height, int k) {
    Image* image = opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0);
    if (!image) return nullptr;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image->pixels + static_cast<ptrdiff_t>(y) * image->rowStride);
        for (int x = 0; x < width; ++x) {
            const uint32_t luma = 16 + (x * 219 / width + (((x + 3 * k) / 7 + y / 5) % 3) * 9) % 220;
            const uint32_t cb = 64 + (y * 128 / height), cr = 192 - (x * 128 / width);
            const uint32_t alpha = 255 - ((x + y + k) % 64 == 0 ? 255 : 0);
            row[x] = (luma << 24) | (cb << 16) | (cr << 8) | alpha;
        }
    }
    return image;
}

void freePictures() {
    for (Image* p : pictures) opFreeImage(p);
    pictures.clear();
}

bool makePictures(int width, int height) {
    freePictures();
    for (int k = 0; k < kPictures; ++k) {
        Image* p = makePicture(width, height, k);
        if (!p) return false;
        pictures.push_back(p);
    }
    return true;
}

int32_t noAction(ActionRecord*) { return 0; }

const OperatorTag kOperator[] = {{OPTAG_ACTION_ENTRY, reinterpret_cast<uintptr_t>(&noAction)}, {OPTAG_END, 0}};

}  // namespace

// The camera export the host finds by name in this program: a copy of a ready picture.
extern "C" __attribute__((visibility("default"))) Image* lumoria2GetFinalCameraPath(Element*, int32_t, int32_t n,
                                                                                       int32_t) {
    return opCloneImage(pictures[static_cast<size_t>(n / 2) % pictures.size()], 0);
}

namespace {

// Range 2: the pictures' size over the frame's in percent.
void host(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int percent = static_cast<int>(state.range(2));
    void* self = dlopen(nullptr, RTLD_NOW);
    standinReset();
    standinSetOutputFormat({w, h, 1000});
    if (!self || !standinRegisterOperator(kOperator, self) || !makePictures(w * percent / 100, h * percent / 100)) {
        state.SkipWithError("cannot set up the operator");
    } else {
        CameraPath path = {};
        Element element = {};
        element.kind = ELEM_PHOTO;
        element.uid = 3;
        element.cameraPath = &path;
        for (auto _ : state) {
            if (nslRenderLumoria2Element(&element, kFrames, 0, 0) != 0) {
                state.SkipWithError(("render failed: " + standinLastRenderError()).c_str());
                break;
            }
            state.PauseTiming();
            nslDeleteAVRecord(path.renderedClip);  // and its file
            path.renderedClip = 0;
            state.ResumeTiming();
        }
    }
    freePictures();
    if (self) dlclose(self);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
}

// The reference: planar frames ready, FFVHUFF into Matroska by libavcodec alone.
bool encodeClip(const std::string& file, const std::vector<AVFrame*>& frames, int w, int h) {
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, nullptr, file.c_str()) < 0) return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_FFVHUFF);
    AVCodecContext* c = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    AVPacket* packet = av_packet_alloc();
    bool ok = c && packet;
    AVStream* stream = nullptr;
    if (ok) {
        c->width = w;
        c->height = h;
        c->pix_fmt = AV_PIX_FMT_YUVA444P;
        c->time_base = {1, 25};
        c->thread_count = 0;
        if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(c, encoder, nullptr) >= 0 && (stream = avformat_new_stream(format, nullptr)) &&
             avcodec_parameters_from_context(stream->codecpar, c) >= 0;
    }
    if (ok) {
        stream->time_base = c->time_base;
        ok = avio_open(&format->pb, file.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(format, nullptr) >= 0;
    }
    auto drain = [&](const AVFrame* frame) {
        if (avcodec_send_frame(c, frame) < 0) return false;
        while (avcodec_receive_packet(c, packet) == 0) {
            packet->duration = 1;
            av_packet_rescale_ts(packet, c->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
        return true;
    };
    for (int k = 0; ok && k < kFrames; ++k) {
        AVFrame* frame = frames[static_cast<size_t>(k) % frames.size()];
        frame->pts = k;
        ok = drain(frame);
    }
    ok = ok && drain(nullptr) && av_write_trailer(format) >= 0;
    av_packet_free(&packet);
    avcodec_free_context(&c);
    if (format->pb) avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

void encode(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    std::vector<AVFrame*> frames;
    bool ok = true;
    for (int k = 0; ok && k < kPictures; ++k) {
        Image* picture = makePicture(w, h, k);
        AVFrame* frame = av_frame_alloc();
        ok = picture && frame;
        if (ok) {
            frame->format = AV_PIX_FMT_YUVA444P;
            frame->width = w;
            frame->height = h;
            ok = av_frame_get_buffer(frame, 0) >= 0;
        }
        for (int y = 0; ok && y < h; ++y) {
            const auto* px = reinterpret_cast<const uint32_t*>(picture->pixels + static_cast<ptrdiff_t>(y) * picture->rowStride);
            for (int x = 0; x < w; ++x) {
                frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(px[x] >> 24);
                frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(px[x] >> 16);
                frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(px[x] >> 8);
                frame->data[3][y * frame->linesize[3] + x] = static_cast<uint8_t>(px[x]);
            }
        }
        opFreeImage(picture);
        if (frame) frames.push_back(frame);
    }
    const std::string file =
        (std::filesystem::temp_directory_path() / ("lumoria2-encode-" + std::to_string(getpid()) + ".mkv")).string();
    if (!ok) state.SkipWithError("no memory for the frames");
    for (auto _ : state)
        if (!ok || !encodeClip(file, frames, w, h)) {
            state.SkipWithError("encoding failed");
            break;
        }
    std::filesystem::remove(file);
    for (AVFrame* frame : frames) av_frame_free(&frame);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
}

BENCHMARK(host)->Name("host/720x576")->Args({720, 576, 100})->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(host)->Name("scaled/720x576")->Args({720, 576, 150})->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(encode)->Name("encode/720x576")->Args({720, 576})->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(host)->Name("host/1920x1080")->Args({1920, 1080, 100})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(host)->Name("scaled/1920x1080")->Args({1920, 1080, 150})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(encode)->Name("encode/1920x1080")->Args({1920, 1080})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char* size : {"720x576", "1920x1080"})
        for (const char* mode : {"host", "scaled"}) {
            const double r = reporter.ratio(std::string(mode) + "/" + size, std::string("encode/") + size);
            if (r > 0) std::printf("time %s / encode at %s: %.2fx\n", mode, size, r);
        }
    return 0;
}
