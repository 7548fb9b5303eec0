// Photo files: JPEG and PNG decoded into format-1 images (EXIF orientation
// applied, so a turned camera's photo arrives upright), and pictures written
// back as PNG or JPEG for the tool, the sample generator and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Image;

namespace standin {

// New format-1 image (pixel aspect 1000) of a JPEG or PNG held in memory;
// the caller owns it. Null with the reason in `reason` when the bytes are not
// a photo this host can read. Never reads outside [bytes, bytes + size).
// `denominator` 2, 4 or 8 has a JPEG decoded at that fraction of its size by
// the decoder itself (each side rounded up); a PNG is always decoded whole.
Image* decodePhoto(const uint8_t* bytes, size_t size, std::string& reason, int denominator = 1);
// The same for a file.
Image* decodePhotoFile(const std::string& path, std::string& reason, int denominator = 1);
// The upright size of a photo file without decoding its pixels, and whether it
// is a JPEG; false with the reason.
bool photoFileSize(const std::string& path, int& width, int& height, bool& jpeg, std::string& reason);
// A photo file decoded at the smallest of 1/8, 1/4, 1/2 of its size (a JPEG's
// only) that is still at least twice width x height upright, else whole; the fraction
// used in `denominator`. Null with the reason.
Image* decodePhotoFileAtLeast(const std::string& path, int width, int height, int& denominator,
                              std::string& reason);

// True when a picture of w x h pixels is within the one pixel budget every
// decoder checks from a file's header before it allocates the pixels; else
// false with the reason. setPhotoPixelBudget sets the budget in pixels (0:
// the default of 100 million), as the fuzz targets do to keep runs fast.
bool photoSizeAllowed(size_t w, size_t h, std::string& reason);
void setPhotoPixelBudget(size_t pixels);

// Writes a format-1 image as an RGBA PNG. True on success.
bool writePng(const Image* image, const std::string& path);
// Writes a format-1 image as a JPEG of the given quality, with an EXIF
// orientation tag (1..8) when orientation is not 0. The pixels are stored as
// they are: a reader that honours the tag turns them. True on success.
bool writeJpeg(const Image* image, const std::string& path, int quality, int orientation);

}  // namespace standin
