// Probes of a finished show video, read back through the ffmpeg and ffprobe
// programs: the streams, the centre luma of every frame, the sound's RMS per
// frame; and a chime written as a WAV to give a show its jingle.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/tool_run.h"

namespace showprobe {

constexpr int kFps = 25;
constexpr int kSoundRate = 48000;

// A 16-bit mono WAV of a one-second sine at another rate than the show's, so it is resampled.
inline void writeChime(const std::string& path) {
    const int rate = 44100, n = rate;
    std::vector<int16_t> samples(n);
    for (int i = 0; i < n; ++i) samples[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 880.0 * i / rate));
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + 2 * n);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(2 * rate);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(2 * n);
    out.write(reinterpret_cast<const char*>(samples.data()), 2 * n);
}

// What a command prints on its standard output.
inline std::string capture(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
    return text;
}

inline bool haveTools() {
    return std::system("ffprobe -version >/dev/null 2>&1") == 0 && std::system("ffmpeg -version >/dev/null 2>&1") == 0;
}

// Mean luma of the centre of every frame, as ffmpeg decodes the video; `dir` takes a scratch file.
inline std::vector<int> centreLumas(const std::string& video, const std::string& dir) {
    const std::string raw = dir + "/lumas.raw";
    const std::string command = "ffmpeg -v error -y -i '" + video +
                                "' -vf 'crop=iw/2:ih/2,scale=1:1:flags=area,format=gray' -f rawvideo '" + raw + "'";
    if (std::system(command.c_str()) != 0) return {};
    const std::string bytes = readFile(raw);
    std::vector<int> lumas;
    for (char c : bytes) lumas.push_back(static_cast<unsigned char>(c));
    return lumas;
}

// RMS of the sound over each frame, as ffmpeg decodes it (mono, the show's rate).
inline std::vector<double> soundRms(const std::string& video, const std::string& dir) {
    const std::string raw = dir + "/sound.raw";
    const std::string command = "ffmpeg -v error -y -i '" + video + "' -vn -ac 1 -ar 48000 -f s16le '" + raw + "'";
    if (std::system(command.c_str()) != 0) return {};
    const std::string bytes = readFile(raw);
    const auto* s = reinterpret_cast<const int16_t*>(bytes.data());
    const size_t n = bytes.size() / 2, per = kSoundRate / kFps;
    std::vector<double> rms;
    for (size_t f = 0; (f + 1) * per <= n; ++f) {
        double sum = 0;
        for (size_t i = f * per; i < (f + 1) * per; ++i) sum += double(s[i]) * s[i];
        rms.push_back(std::sqrt(sum / per));
    }
    return rms;
}

}  // namespace showprobe
