#include "standin/video/video_decoder.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "host_image.h"
#include "standin/scenes/photo_codec.h"
#include "standin/standin.h"

#if STANDIN_HAVE_FFMPEG

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace standin {

struct VideoDecoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    int stream = -1;
    double framesPerTick = 0;  // frames per unit of the stream's time base
    int64_t startPts = 0;
    int next = 0;  // the index the next decoded frame will have, when decoding in order
    bool draining = false;
};

namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

bool openInput(const std::string& path, AVFormatContext*& format, int& stream, std::string& reason) {
    format = nullptr;
    av_log_set_level(AV_LOG_FATAL);  // reasons are reported by the store, not printed by the libraries
    int result = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    if (result < 0) {
        reason = "cannot open the video: " + avError(result);
        return false;
    }
    if ((result = avformat_find_stream_info(format, nullptr)) < 0) {
        reason = "cannot read the video's streams: " + avError(result);
        avformat_close_input(&format);
        return false;
    }
    stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        reason = "the file has no video stream";
        avformat_close_input(&format);
        return false;
    }
    if (!avcodec_find_decoder(format->streams[stream]->codecpar->codec_id)) {
        reason = std::string("no decoder for ") + avcodec_get_name(format->streams[stream]->codecpar->codec_id);
        avformat_close_input(&format);
        return false;
    }
    return true;
}

// Format-1 picture of a decoded frame, in studio range.
Image* toImage(VideoDecoder* d, std::string& reason) {
    const AVFrame* f = d->frame;
    const auto source = static_cast<AVPixelFormat>(f->format);
    if (source == AV_PIX_FMT_YUVA444P) {
        // A rendered clip: its four planes are the picture's words, bit for bit.
        Image* image = opAllocImage(f->width, f->height, IMAGE_FORMAT_YUVA, 0);
        if (!image) {
            reason = "no memory for a video frame";
            return nullptr;
        }
        for (int y = 0; y < f->height; ++y) {
            auto* out = reinterpret_cast<uint32_t*>(image->pixels + static_cast<ptrdiff_t>(y) * image->rowStride);
            const uint8_t* p0 = f->data[0] + y * f->linesize[0];
            const uint8_t* p1 = f->data[1] + y * f->linesize[1];
            const uint8_t* p2 = f->data[2] + y * f->linesize[2];
            const uint8_t* p3 = f->data[3] + y * f->linesize[3];
            for (int x = 0; x < f->width; ++x)
                out[x] = uint32_t{p0[x]} << 24 | uint32_t{p1[x]} << 16 | uint32_t{p2[x]} << 8 | p3[x];
        }
        return image;
    }
    d->sws = sws_getCachedContext(d->sws, f->width, f->height, source, f->width, f->height, AV_PIX_FMT_YUV444P,
                                  SWS_POINT, nullptr, nullptr, nullptr);
    if (!d->sws) {
        reason = "cannot convert the video's pixels";
        return nullptr;
    }
    const bool fullRange = f->color_range == AVCOL_RANGE_JPEG || source == AV_PIX_FMT_YUVJ420P ||
                           source == AV_PIX_FMT_YUVJ422P || source == AV_PIX_FMT_YUVJ444P;
    const int* matrix = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(d->sws, matrix, fullRange ? 1 : 0, matrix, 0, 0, 1 << 16, 1 << 16);
    uint8_t* planes[4] = {};
    int strides[4] = {};
    if (av_image_alloc(planes, strides, f->width, f->height, AV_PIX_FMT_YUV444P, 16) < 0) {
        reason = "no memory for a video frame";
        return nullptr;
    }
    sws_scale(d->sws, f->data, f->linesize, 0, f->height, planes, strides);
    Image* image = opAllocImage(f->width, f->height, IMAGE_FORMAT_YUVA, 0);
    if (image) {
        auto* out = reinterpret_cast<uint32_t*>(image->pixels);
        for (int y = 0; y < f->height; ++y)
            for (int x = 0; x < f->width; ++x)
                out[static_cast<size_t>(y) * f->width + x] = (uint32_t{planes[0][y * strides[0] + x]} << 24) |
                                                             (uint32_t{planes[1][y * strides[1] + x]} << 16) |
                                                             (uint32_t{planes[2][y * strides[2] + x]} << 8) | 0xFF;
        const AVRational sar = f->sample_aspect_ratio;
        if (sar.num > 0 && sar.den > 0) image->pixelAspect = static_cast<uint16_t>(std::lround(1000.0 * sar.num / sar.den));
    } else {
        reason = "no memory for a video frame";
    }
    av_freep(&planes[0]);
    return image;
}

}  // namespace

bool probeVideo(const std::string& path, int& frames, std::string& reason) {
    AVFormatContext* format = nullptr;
    int stream = -1;
    if (!openInput(path, format, stream, reason)) return false;
    int64_t count = format->streams[stream]->nb_frames;
    if (count <= 0) {
        // No count in the container: count the stream's packets.
        count = 0;
        AVPacket* packet = av_packet_alloc();
        while (packet && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream) ++count;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&format);
    frames = static_cast<int>(std::min<int64_t>(count, 1 << 30));
    return true;
}

VideoDecoder* openVideo(const std::string& path, std::string& reason) {
    auto* d = new VideoDecoder;
    if (!openInput(path, d->format, d->stream, reason)) {
        delete d;
        return nullptr;
    }
    AVStream* st = d->format->streams[d->stream];
    // The same pixel budget as the photo decoders, from the stream's header
    // (a size the container does not state is left to the decoder).
    const int sw = st->codecpar->width, sh = st->codecpar->height;
    if (sw > 0 && sh > 0 && !photoSizeAllowed(static_cast<size_t>(sw), static_cast<size_t>(sh), reason)) {
        closeVideo(d);
        return nullptr;
    }
    const AVCodec* decoder = avcodec_find_decoder(st->codecpar->codec_id);
    d->codec = avcodec_alloc_context3(decoder);
    d->frame = av_frame_alloc();
    d->packet = av_packet_alloc();
    int result = -1;
    if (d->codec && d->frame && d->packet && (result = avcodec_parameters_to_context(d->codec, st->codecpar)) >= 0) {
        // Slices of a frame on several threads; never frames ahead, so a seek
        // costs no more. The rendered clips' coder has no slices: it decodes
        // the next frame on a second thread, a seek then costing one frame more.
        if (st->codecpar->codec_id == AV_CODEC_ID_FFVHUFF) {
            d->codec->thread_count = std::min(2, std::max(1, av_cpu_count()));
            d->codec->thread_type = FF_THREAD_FRAME;
        } else {
            d->codec->thread_count = 0;
            d->codec->thread_type = FF_THREAD_SLICE;
        }
        result = avcodec_open2(d->codec, decoder, nullptr);
    }
    if (result < 0) {
        reason = "cannot start the video decoder: " + avError(result);
        closeVideo(d);
        return nullptr;
    }
    // The base rate, not the average: an average taken over a short clip's
    // duration drifts, and frame numbers from time stamps with it.
    AVRational rate = st->r_frame_rate.num > 0 ? st->r_frame_rate : st->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = {25, 1};
    d->framesPerTick = av_q2d(st->time_base) * av_q2d(rate);
    d->startPts = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    return d;
}

Image* decodeVideoFrame(VideoDecoder* d, int index, std::string& reason) {
    if (!d || index < 0) {
        reason = "no such frame";
        return nullptr;
    }
    if (index < d->next || index > d->next + 48) {
        // Back, or far ahead: seek to the key frame before it and decode on.
        const int64_t target = d->startPts + static_cast<int64_t>(std::floor(index / d->framesPerTick));
        av_seek_frame(d->format, d->stream, index == 0 ? d->startPts : target, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(d->codec);
        d->draining = false;
        d->next = -1;
    }
    for (;;) {
        int result = avcodec_receive_frame(d->codec, d->frame);
        if (result == 0) {
            const int64_t ts = d->frame->best_effort_timestamp;
            const int at = ts != AV_NOPTS_VALUE ? static_cast<int>(std::lround((ts - d->startPts) * d->framesPerTick))
                                                : std::max(d->next, 0);
            d->next = at + 1;
            if (at >= index) {
                Image* image = toImage(d, reason);
                av_frame_unref(d->frame);
                return image;
            }
            av_frame_unref(d->frame);
            continue;
        }
        if (result == AVERROR_EOF) {
            reason = "frame " + std::to_string(index) + " is past the end of the video";
            d->next = 1 << 30;  // the next request seeks
            return nullptr;
        }
        if (result != AVERROR(EAGAIN)) {
            reason = "video decoding failed: " + avError(result);
            return nullptr;
        }
        if (d->draining) {
            reason = "video decoding stalled";
            return nullptr;
        }
        result = av_read_frame(d->format, d->packet);
        if (result < 0) {
            d->draining = true;
            avcodec_send_packet(d->codec, nullptr);
            continue;
        }
        if (d->packet->stream_index == d->stream) avcodec_send_packet(d->codec, d->packet);
        av_packet_unref(d->packet);
    }
}

void closeVideo(VideoDecoder* d) {
    if (!d) return;
    sws_freeContext(d->sws);
    av_packet_free(&d->packet);
    av_frame_free(&d->frame);
    avcodec_free_context(&d->codec);
    avformat_close_input(&d->format);
    delete d;
}

struct VideoWriter {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    // Each frame's planes, in one buffer: the encoder keeps a frame it is
    // given until it has coded it, so every frame takes a buffer of its own,
    // given back to the pool when the encoder lets go of it.
    AVBufferPool* pool = nullptr;
    AVPacket* packet = nullptr;
    int width = 0, height = 0;
    bool lossless = false, interlaced = false, alpha = false, headerWritten = false;
    int fieldOrder = -1;
    int64_t nextPts = 0;
    // sound: AAC, fed in frames of the encoder's size
    AVCodecContext* audio = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* audioFrame = nullptr;
    std::vector<float> pending;  // interleaved stereo samples not yet encoded
    int64_t audioPts = 0;
    ~VideoWriter() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        av_buffer_pool_uninit(&pool);  // freed once the encoder's last frame is gone
        av_frame_free(&audioFrame);
        avcodec_free_context(&codec);
        avcodec_free_context(&audio);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

namespace {

// Row alignment of the planes handed to the encoder.
constexpr int kPlaneAlign = 64;

bool drain(VideoWriter& w, AVCodecContext* codec, AVStream* stream, const AVFrame* frame, std::string& reason) {
    int result = avcodec_send_frame(codec, frame);
    if (result < 0 && !(frame == nullptr && result == AVERROR_EOF)) {
        reason = "encoding failed: " + avError(result);
        return false;
    }
    while ((result = avcodec_receive_packet(codec, w.packet)) == 0) {
        // Every frame lasts one tick; without it a container may end the clip
        // at the last frame's start and drop that frame.
        if (w.packet->duration <= 0 && codec == w.codec) w.packet->duration = 1;
        av_packet_rescale_ts(w.packet, codec->time_base, stream->time_base);
        w.packet->stream_index = stream->index;
        if ((result = av_interleaved_write_frame(w.format, w.packet)) < 0) {
            reason = "writing failed: " + avError(result);
            return false;
        }
    }
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
}

bool openSound(VideoWriter& w, int rate, std::string& reason) {
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder || !(w.audio = avcodec_alloc_context3(encoder))) {
        reason = "no AAC encoder";
        return false;
    }
    w.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    w.audio->sample_rate = rate;
    av_channel_layout_default(&w.audio->ch_layout, 2);
    w.audio->bit_rate = 160000;
    w.audio->time_base = {1, rate};
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(w.audio, encoder, nullptr);
    if (result < 0 || !(w.audioStream = avformat_new_stream(w.format, nullptr))) {
        reason = "cannot start the sound encoder: " + avError(result);
        return false;
    }
    avcodec_parameters_from_context(w.audioStream->codecpar, w.audio);
    w.audioStream->time_base = w.audio->time_base;
    w.audioFrame = av_frame_alloc();
    if (!w.audioFrame) return false;
    w.audioFrame->format = AV_SAMPLE_FMT_FLTP;
    w.audioFrame->sample_rate = rate;
    w.audioFrame->nb_samples = w.audio->frame_size > 0 ? w.audio->frame_size : 1024;
    av_channel_layout_copy(&w.audioFrame->ch_layout, &w.audio->ch_layout);
    return av_frame_get_buffer(w.audioFrame, 0) >= 0;
}

// Encodes the pending samples a whole encoder frame at a time; with `all`
// the rest too, filled up with silence.
bool encodeSound(VideoWriter& w, bool all, std::string& reason) {
    const size_t per = static_cast<size_t>(w.audioFrame->nb_samples);
    size_t used = 0;
    while (w.pending.size() - used >= 2 * per || (all && w.pending.size() > used)) {
        if (av_frame_make_writable(w.audioFrame) < 0) return false;
        auto* left = reinterpret_cast<float*>(w.audioFrame->data[0]);
        auto* right = reinterpret_cast<float*>(w.audioFrame->data[1]);
        for (size_t i = 0; i < per; ++i) {
            const bool have = used + 2 * i + 1 < w.pending.size();
            left[i] = have ? w.pending[used + 2 * i] : 0.0f;
            right[i] = have ? w.pending[used + 2 * i + 1] : 0.0f;
        }
        used = std::min(w.pending.size(), used + 2 * per);
        w.audioFrame->pts = w.audioPts;
        w.audioPts += static_cast<int64_t>(per);
        if (!drain(w, w.audio, w.audioStream, w.audioFrame, reason)) return false;
    }
    w.pending.erase(w.pending.begin(), w.pending.begin() + static_cast<ptrdiff_t>(used));
    return true;
}

}  // namespace

VideoWriter* openVideoWriter(const std::string& path, int width, int height, int fps,
                             const VideoWriteOptions& options, std::string& reason) {
    if (width <= 0 || height <= 0 || fps <= 0) {
        reason = "nothing to write";
        return nullptr;
    }
    auto w = std::make_unique<VideoWriter>();
    w->width = width;
    w->height = height;
    w->lossless = path.size() >= 4 && path.compare(path.size() - 4, 4, ".mkv") == 0;
    w->alpha = w->lossless && options.keepAlpha;
    av_log_set_level(AV_LOG_FATAL);  // no encoder banners: failures come back as reasons
    if (avformat_alloc_output_context2(&w->format, nullptr, nullptr, path.c_str()) < 0 || !w->format) {
        reason = "unknown video container";
        return nullptr;
    }
    // Lossless clips are written once and read back once or twice: a Huffman
    // coder costs a fraction of an arithmetic one, for files about twice the size.
    const AVCodec* encoder = avcodec_find_encoder(w->lossless ? AV_CODEC_ID_FFVHUFF : AV_CODEC_ID_H264);
    if (!encoder && !w->lossless) encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!encoder || !(w->codec = avcodec_alloc_context3(encoder))) {
        reason = "no video encoder";
        return nullptr;
    }
    AVCodecContext* c = w->codec;
    c->width = width;
    c->height = height;
    c->pix_fmt = w->alpha ? AV_PIX_FMT_YUVA444P : w->lossless ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P;
    c->time_base = {1, fps};
    c->framerate = {fps, 1};
    c->gop_size = 12;
    c->color_range = AVCOL_RANGE_MPEG;
    // The lossless coder works a frame per thread, each thread holding its
    // own frame: three (where there are the cores) keep pace with a render
    // whose planes are split on a thread of their own; a fourth gains nothing
    // and holds one frame more.
    c->thread_count = w->lossless ? std::min(3, std::max(1, av_cpu_count())) : 0;
    if (encoder->id == AV_CODEC_ID_H264) {
        av_opt_set(c->priv_data, "preset", "veryfast", 0);
        av_opt_set(c->priv_data, "crf", "18", 0);
    } else if (!w->lossless) {
        c->bit_rate = 4000000;
    }
    w->interlaced = options.fieldOrder >= 0;
    w->fieldOrder = options.fieldOrder;
    if (w->interlaced) {
        c->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
        c->field_order = options.fieldOrder == 0 ? AV_FIELD_TT : AV_FIELD_BB;
    }
    if (options.pixelAspect > 0) c->sample_aspect_ratio = av_d2q(options.pixelAspect / 1000.0, 10000);
    if (w->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(c, encoder, nullptr);
    if (result < 0 || !(w->stream = avformat_new_stream(w->format, nullptr))) {
        reason = "cannot start the encoder: " + avError(result);
        return nullptr;
    }
    avcodec_parameters_from_context(w->stream->codecpar, c);
    w->stream->time_base = c->time_base;
    w->stream->sample_aspect_ratio = c->sample_aspect_ratio;
    if (options.soundRate > 0 && !openSound(*w, options.soundRate, reason)) return nullptr;
    // The clips are read back by FFmpeg, which does not check the Matroska
    // CRC elements: summing every cluster is work for nobody.
    AVDictionary* muxerOptions = nullptr;
    if (w->lossless) av_dict_set(&muxerOptions, "write_crc32", "0", 0);
    if ((result = avio_open(&w->format->pb, path.c_str(), AVIO_FLAG_WRITE)) >= 0)
        result = avformat_write_header(w->format, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (result < 0) {
        reason = "cannot write " + path + ": " + avError(result);
        return nullptr;
    }
    w->headerWritten = true;
    w->frame = av_frame_alloc();
    w->packet = av_packet_alloc();
    const int frameBytes = av_image_get_buffer_size(c->pix_fmt, width, height, kPlaneAlign);
    if (frameBytes > 0) w->pool = av_buffer_pool_init(static_cast<size_t>(frameBytes), nullptr);
    if (!w->frame || !w->packet || !w->pool) {
        reason = "no memory for the encoder";
        return nullptr;
    }
    return w.release();
}

namespace {

// A new frame of the writer's format on a buffer of its pool; false when memory is short.
bool takePooledFrame(VideoWriter& w) {
    AVFrame* f = w.frame;
    av_frame_unref(f);
    f->format = w.codec->pix_fmt;
    f->width = w.width;
    f->height = w.height;
    f->buf[0] = av_buffer_pool_get(w.pool);
    return f->buf[0] && av_image_fill_arrays(f->data, f->linesize, f->buf[0]->data, w.codec->pix_fmt, w.width,
                                             w.height, kPlaneAlign) >= 0;
}

// Splits a row of packed words into its four planes (alpha when asked for).
void splitYuvaRow(const uint32_t* px, int width, uint8_t* luma, uint8_t* cb, uint8_t* cr, uint8_t* alpha) {
    int x = 0;
#if defined(__SSE2__)
    // 16 words at a time: each byte lane shifted down, masked, and packed
    // twice (the values fit both saturations, so the packs are exact).
    const __m128i low = _mm_set1_epi32(0xFF);
    for (; x + 16 <= width; x += 16) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + x));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + x + 4));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + x + 8));
        const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + x + 12));
        auto plane = [&](int shift) {
            const __m128i s = _mm_cvtsi32_si128(shift);
            const __m128i a = _mm_packs_epi32(_mm_and_si128(_mm_srl_epi32(v0, s), low), _mm_and_si128(_mm_srl_epi32(v1, s), low));
            const __m128i b = _mm_packs_epi32(_mm_and_si128(_mm_srl_epi32(v2, s), low), _mm_and_si128(_mm_srl_epi32(v3, s), low));
            return _mm_packus_epi16(a, b);
        };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(luma + x), plane(24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + x), plane(16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + x), plane(8));
        if (alpha) _mm_storeu_si128(reinterpret_cast<__m128i*>(alpha + x), plane(0));
    }
#endif
    for (; x < width; ++x) {
        const uint32_t word = px[x];
        luma[x] = static_cast<uint8_t>(word >> 24);
        cb[x] = static_cast<uint8_t>(word >> 16);
        cr[x] = static_cast<uint8_t>(word >> 8);
        if (alpha) alpha[x] = static_cast<uint8_t>(word);
    }
}

}  // namespace

bool writeVideoFrame(VideoWriter* w, const Image* image, std::string& reason) {
    if (!w || !image || image->width != w->width || image->height != w->height ||
        image->format != IMAGE_FORMAT_YUVA) {
        reason = "frames differ in size or format";
        return false;
    }
    if (!takePooledFrame(*w)) {
        reason = "no memory for a video frame";
        return false;
    }
    const int width = w->width, height = w->height;
    AVFrame* f = w->frame;
    auto rowOf = [image](int y) {
        return reinterpret_cast<const uint32_t*>(image->pixels + static_cast<ptrdiff_t>(y) * image->rowStride);
    };
    if (w->lossless) {
        // Full-size planes: each word split into its four bytes.
        for (int y = 0; y < height; ++y)
            splitYuvaRow(rowOf(y), width, f->data[0] + y * f->linesize[0], f->data[1] + y * f->linesize[1],
                         f->data[2] + y * f->linesize[2], w->alpha ? f->data[3] + y * f->linesize[3] : nullptr);
    } else {
        // Luma at full size, each chroma the rounded mean of a 2x2 block (of
        // what the picture has of it at an odd edge).
        for (int y = 0; y < height; y += 2) {
            const uint32_t* top = rowOf(y);
            const uint32_t* bottom = y + 1 < height ? rowOf(y + 1) : nullptr;
            uint8_t* luma0 = f->data[0] + y * f->linesize[0];
            for (int x = 0; x < width; ++x) luma0[x] = static_cast<uint8_t>(top[x] >> 24);
            if (bottom) {
                uint8_t* luma1 = luma0 + f->linesize[0];
                for (int x = 0; x < width; ++x) luma1[x] = static_cast<uint8_t>(bottom[x] >> 24);
            }
            uint8_t* cbRow = f->data[1] + (y / 2) * f->linesize[1];
            uint8_t* crRow = f->data[2] + (y / 2) * f->linesize[2];
            for (int x = 0; x < width; x += 2) {
                const bool right = x + 1 < width;
                const int n = (right ? 2 : 1) * (bottom ? 2 : 1);
                int cb = ((top[x] >> 16) & 0xFF) + (right ? (top[x + 1] >> 16) & 0xFF : 0);
                int cr = ((top[x] >> 8) & 0xFF) + (right ? (top[x + 1] >> 8) & 0xFF : 0);
                if (bottom) {
                    cb += ((bottom[x] >> 16) & 0xFF) + (right ? (bottom[x + 1] >> 16) & 0xFF : 0);
                    cr += ((bottom[x] >> 8) & 0xFF) + (right ? (bottom[x + 1] >> 8) & 0xFF : 0);
                }
                cbRow[x / 2] = static_cast<uint8_t>((cb + n / 2) / n);
                crRow[x / 2] = static_cast<uint8_t>((cr + n / 2) / n);
            }
        }
    }
    f->pts = w->nextPts++;
    f->interlaced_frame = w->interlaced ? 1 : 0;
    f->top_field_first = w->fieldOrder == 0 ? 1 : 0;
    const bool ok = drain(*w, w->codec, w->stream, f, reason);
    av_frame_unref(f);  // the encoder holds its own reference while it needs the buffer
    return ok;
}

bool writeVideoSound(VideoWriter* w, const float* samples, int frames, std::string& reason) {
    if (!w || !w->audio || frames < 0 || (frames && !samples)) {
        reason = "the video has no sound";
        return false;
    }
    w->pending.insert(w->pending.end(), samples, samples + 2 * static_cast<size_t>(frames));
    return encodeSound(*w, false, reason);
}

bool finishVideo(VideoWriter* w, std::string& reason) {
    if (!w) return false;
    std::unique_ptr<VideoWriter> owner(w);
    if (w->audio && (!encodeSound(*w, true, reason) || !drain(*w, w->audio, w->audioStream, nullptr, reason)))
        return false;
    if (!drain(*w, w->codec, w->stream, nullptr, reason)) return false;
    const int result = av_write_trailer(w->format);
    if (result < 0) {
        reason = "cannot finish the file: " + avError(result);
        return false;
    }
    return true;
}

void discardVideo(VideoWriter* w) { delete w; }

bool writeVideo(const std::string& path, Image* const* frames, int count, int fps, std::string& reason,
                const VideoWriteOptions& options) {
    if (!frames || count <= 0 || !frames[0] || frames[0]->format != IMAGE_FORMAT_YUVA) {
        reason = "nothing to write";
        return false;
    }
    VideoWriter* w = openVideoWriter(path, frames[0]->width, frames[0]->height, fps, options, reason);
    if (!w) return false;
    for (int i = 0; i < count; ++i)
        if (!writeVideoFrame(w, frames[i], reason)) {
            discardVideo(w);
            return false;
        }
    return finishVideo(w, reason);
}

}  // namespace standin

bool standinHasVideo() { return true; }

#else  // no FFmpeg in this build

namespace standin {

struct VideoDecoder {};

namespace {
const char kNoVideo[] = "this build has no video decoding (FFmpeg's libraries were not found)";
}

bool probeVideo(const std::string&, int&, std::string& reason) {
    reason = kNoVideo;
    return false;
}
VideoDecoder* openVideo(const std::string&, std::string& reason) {
    reason = kNoVideo;
    return nullptr;
}
Image* decodeVideoFrame(VideoDecoder*, int, std::string& reason) {
    reason = kNoVideo;
    return nullptr;
}
void closeVideo(VideoDecoder*) {}
bool writeVideo(const std::string&, Image* const*, int, int, std::string& reason, const VideoWriteOptions&) {
    reason = kNoVideo;
    return false;
}
struct VideoWriter {};
VideoWriter* openVideoWriter(const std::string&, int, int, int, const VideoWriteOptions&, std::string& reason) {
    reason = kNoVideo;
    return nullptr;
}
bool writeVideoFrame(VideoWriter*, const Image*, std::string& reason) {
    reason = kNoVideo;
    return false;
}
bool writeVideoSound(VideoWriter*, const float*, int, std::string& reason) {
    reason = kNoVideo;
    return false;
}
bool finishVideo(VideoWriter*, std::string& reason) {
    reason = kNoVideo;
    return false;
}
void discardVideo(VideoWriter*) {}

}  // namespace standin

bool standinHasVideo() { return false; }

#endif

bool standinWriteVideo(const std::string& path, const std::vector<Image*>& frames, int fps) {
    std::string reason;
    if (standin::writeVideo(path, frames.data(), static_cast<int>(frames.size()), fps, reason)) return true;
    std::fprintf(stderr, "[stand-in] cannot write %s: %s\n", path.c_str(), reason.c_str());
    return false;
}
