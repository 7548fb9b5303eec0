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
    bool keepAlpha = false;  // lossless files only: the alpha too, so frames read back are bit for bit the same
    int soundRate = 0;       // 0: no sound; else an AAC stereo track at this rate
};

// A video file written frame by frame as the frames are made, so that memory
// does not grow with its length: lossless (a Huffman coder) in Matroska for ".mkv",
// otherwise H.264 (MPEG-4 part 2 without an H.264 encoder) with the sound,
// when asked for, as AAC. Null with a reason.
struct VideoWriter;
VideoWriter* openVideoWriter(const std::string& path, int width, int height, int fps,
                             const VideoWriteOptions& options, std::string& reason);
// Appends a frame (format 1, the writer's size). False with a reason.
bool writeVideoFrame(VideoWriter* writer, const Image* frame, std::string& reason);
// Appends `frames` stereo samples (interleaved, -1 to 1) to the sound track.
bool writeVideoSound(VideoWriter* writer, const float* samples, int frames, std::string& reason);
// Completes the file and frees the writer. False with a reason when the file
// could not be completed (it is then unusable).
bool finishVideo(VideoWriter* writer, std::string& reason);
// Frees the writer without completing its file (null is fine).
void discardVideo(VideoWriter* writer);

// Writes frames (format 1, one size) as a video file: lossless (a Huffman
// coder) in Matroska for ".mkv", otherwise H.264 (MPEG-4 part 2 when the libraries
// have no H.264 encoder). False with a reason.
bool writeVideo(const std::string& path, Image* const* frames, int count, int fps, std::string& reason,
                const VideoWriteOptions& options = {});

}  // namespace standin
