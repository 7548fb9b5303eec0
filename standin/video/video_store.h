// The host's video store: every video scene's clip occupies its own range of
// frames, one after the other, so a frame number names one frame of one clip.
#pragma once

#include <string>
#include <vector>

struct Image;

namespace standin {

// Adds a video file at the end of the store; its first frame there and its
// number of frames. False with a reason when it cannot be decoded (or this
// build has no video decoding).
bool storeAddVideo(const std::string& path, int& firstFrame, int& frames, std::string& reason);
// Frame n of the store (format 1, square-pixel size of the clip), owned by
// the store's cache and valid until the next call. Null with a reason.
const Image* storeFrame(int n, std::string& reason);
// Adds frames held in memory (format 1, taken over) at the end of the store;
// their first frame there. Read back like decoded frames.
int storeAddFrames(std::vector<Image*> frames);
// Adds a clip file the host wrote itself, of `frames` frames, without probing it; its first frame there.
int storeAddClipFile(const std::string& path, int frames);
// Forgets every clip and cached frame.
void storeReset();
// Frames decoded since the last reset (each at most once while cached).
int storeDecodedFrames();

}  // namespace standin
