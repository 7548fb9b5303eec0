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

// Writes frames (format 1, one size) as a video file: lossless FFV1 in
// Matroska for ".mkv", MPEG-4 otherwise. False with a reason.
bool writeVideo(const std::string& path, Image* const* frames, int count, int fps, std::string& reason);

}  // namespace standin
