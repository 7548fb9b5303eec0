// The stand-in's one RGB <-> YUV conversion (BT.601, studio range), shared by
// the colour words and the photo decoders.
#pragma once

#include <cstddef>
#include <cstdint>

namespace standin {

// Format-1 word of an RGB colour with the given alpha.
uint32_t rgbToYuva(uint8_t r, uint8_t g, uint8_t b, uint8_t alpha);
// A row of n pixels of `channels` bytes each (3 = RGB, 4 = RGBA, 1 = grey,
// 2 = grey and alpha) into format-1 words.
void rgbRowToYuva(const uint8_t* row, size_t n, int channels, uint32_t* out);
// The same in place over n four-byte pixels laid out R, G, B, A in memory
// (as decoders write them straight into an image's words); the fourth byte
// is the alpha, or ignored for opaque 0xFF when `opaque`.
void rgbaWordsToYuva(uint32_t* words, size_t n, bool opaque);

}  // namespace standin
