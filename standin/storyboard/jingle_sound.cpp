// Sound files decoded with FFmpeg and resampled with libswresample to the
// finished show's rate and stereo layout.
#include "standin/storyboard/jingle_sound.h"

#if STANDIN_HAVE_FFMPEG

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace standin {

namespace {

// Decodes the best audio stream of a file into interleaved stereo floats: packets are read from
// the container, sent to the decoder, and the frames that come back are resampled and appended to
// the caller's vector. One SoundInput owns the FFmpeg objects for the whole run, so an early
// return frees whatever had been created by then. At the end the decoder is drained before the
// resampler, because the last decoded frames still have to pass through it. Without FFmpeg the
// same function only reports failure.
struct SoundInput {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~SoundInput() {
        // These calls accept pointers that are still null, so a half-built SoundInput can be
        // destroyed.
        av_packet_free(&packet);
        av_frame_free(&frame);
        swr_free(&swr);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

// Converts the decoded frame's samples (null: what the resampler still holds) and appends them.
bool convert(SoundInput& s, const AVFrame* frame, std::vector<float>& out) {
    const int inSamples = frame ? frame->nb_samples : 0;
    // An upper bound that includes samples held back from earlier calls, so the output buffer
    // cannot be too small.
    const int room = swr_get_out_samples(s.swr, inSamples);
    if (room < 0) return false;
    if (room == 0) return true;
    const size_t at = out.size();
    out.resize(at + 2 * static_cast<size_t>(room));
    uint8_t* target = reinterpret_cast<uint8_t*>(out.data() + at);
    const int made = swr_convert(s.swr, &target, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                 inSamples);
    if (made < 0) return false;
    // Cuts the guess back to what was made: with room for 1130 and 1114 made, the vector grows by
    // 2260 floats, then shrinks to 2228.
    out.resize(at + 2 * static_cast<size_t>(made));
    return true;
}

}  // namespace

bool decodeSound(const std::string& path, int rate, std::vector<float>& samples, std::string& reason) {
    samples.clear();
    SoundInput s;
    if (avformat_open_input(&s.format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(s.format, nullptr) < 0) {
        reason = "cannot open the sound " + path;
        return false;
    }
    const int stream = av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) {
        reason = path + " has no sound";
        return false;
    }
    const AVCodecParameters* par = s.format->streams[stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    if (!decoder || !(s.codec = avcodec_alloc_context3(decoder)) || avcodec_parameters_to_context(s.codec, par) < 0 ||
        avcodec_open2(s.codec, decoder, nullptr) < 0) {
        reason = "no decoder for the sound " + path;
        return false;
    }
    AVChannelLayout stereo, input;
    av_channel_layout_default(&stereo, 2);
    // Such a stream gives only a channel count, so the usual layout for that count stands in.
    if (s.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&input, s.codec->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&input, &s.codec->ch_layout);
    const int made = swr_alloc_set_opts2(&s.swr, &stereo, AV_SAMPLE_FMT_FLT, rate, &input, s.codec->sample_fmt,
                                         s.codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&input);
    if (made < 0 || swr_init(s.swr) < 0) {
        reason = "cannot resample the sound " + path;
        return false;
    }
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.frame || !s.packet) {
        reason = "no memory for the sound";
        return false;
    }
    bool ok = true;
    auto receive = [&] {
        // One packet can yield several frames or none, so this runs until the decoder has no more
        // to give.
        while (ok && avcodec_receive_frame(s.codec, s.frame) == 0) {
            ok = convert(s, s.frame, samples);
            av_frame_unref(s.frame);
        }
    };
    while (ok && av_read_frame(s.format, s.packet) >= 0) {
        // A packet the decoder refuses is skipped and does not end the decoding.
        if (s.packet->stream_index == stream && avcodec_send_packet(s.codec, s.packet) >= 0) receive();
        av_packet_unref(s.packet);
    }
    // A null packet tells the decoder that the input has ended, which releases the frames it was
    // holding back.
    avcodec_send_packet(s.codec, nullptr);
    receive();
    if (ok) ok = convert(s, nullptr, samples);
    if (!ok) reason = "the sound " + path + " cannot be decoded";
    return ok;
}

}  // namespace standin

#else

namespace standin {

bool decodeSound(const std::string&, int, std::vector<float>& samples, std::string& reason) {
    samples.clear();
    reason = "this build has no sound decoding (FFmpeg's libraries were not found)";
    return false;
}

}  // namespace standin

#endif
