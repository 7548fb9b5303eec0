// A sound file decoded for the finished show: stereo float samples at the show's rate.
#pragma once

#include <string>
#include <vector>

namespace standin {

// The whole file as interleaved stereo samples (-1 to 1) at `rate`. False
// with a reason (always in a build without FFmpeg).
bool decodeSound(const std::string& path, int rate, std::vector<float>& samples, std::string& reason);

}  // namespace standin
