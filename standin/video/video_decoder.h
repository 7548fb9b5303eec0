// Decoding of video files, behind the video store. Builds without FFmpeg
// have every call refuse with that reason.
#pragma once

#include <string>

struct Image;

namespace standin {

struct VideoDecoder;

// Number of frames of the file's first video stream. False with a reason.
bool probeVideo(const std::string& path, int& frames, std::string& reason);
// Opens a file for decoding; null with a reason.
VideoDecoder* openVideo(const std::string& path, std::string& reason);
// New format-1 image of frame `index` (0-based) of the open file; the caller
// owns it. Null with a reason.
Image* decodeVideoFrame(VideoDecoder* decoder, int index, std::string& reason);
void closeVideo(VideoDecoder* decoder);

// How writeVideo marks its frames: progressive (-1) or interlaced with the
// even lines (0) or the odd lines (1) first in time; the pixel aspect in thousandths.
struct VideoWriteOptions {
    int fieldOrder = -1;
    int pixelAspect = 1000;
};

// Writes frames (format 1, one size) as a video file: lossless FFV1 in
// Matroska for ".mkv", otherwise H.264 (MPEG-4 part 2 when the libraries
// have no H.264 encoder). False with a reason.
bool writeVideo(const std::string& path, Image* const* frames, int count, int fps, std::string& reason,
                const VideoWriteOptions& options = {});

}  // namespace standin
