#include "standin/scenes/photo_codec.h"

#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <algorithm>
#include <vector>

// clang-format off
#ifndef STANDIN_HAVE_PHOTO_LIBS
#define STANDIN_HAVE_PHOTO_LIBS 1
#endif
#if STANDIN_HAVE_PHOTO_LIBS
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <libexif/exif-data.h>
#include <png.h>
#endif

#include "host_gui.h"
#include "host_image.h"
#include "standin/image/colour.h"
#include "standin/image/image_layout.h"
#include "row_split.h"

namespace standin {

namespace {

// Photos larger than this are refused rather than risking the memory.
constexpr size_t kDefaultPixelBudget = size_t{100} * 1000 * 1000;
size_t pixelBudget = kDefaultPixelBudget;

#if STANDIN_HAVE_PHOTO_LIBS
// ---- EXIF orientation ----

// The orientation tag of an EXIF block (starting with its "Exif" header); 1
// when there is none or it is not one of the eight.
int exifOrientation(const uint8_t* bytes, size_t size) {
    ExifData* data = exif_data_new_from_data(bytes, static_cast<unsigned>(std::min<size_t>(size, 0xFFFFFFFFu)));
    if (!data) return 1;
    int orientation = 1;
    if (ExifEntry* entry = exif_data_get_entry(data, EXIF_TAG_ORIENTATION);
        entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2)
        orientation = exif_get_short(entry->data, exif_data_get_byte_order(data));
    exif_data_unref(data);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

// The upright picture of a stored one: orientation 6 is turned 90 degrees
// clockwise, 8 counter-clockwise, 3 half a turn, 2 and 4 mirrored, 5 and 7
// transposed. Consumes the image; null when the turned copy cannot be made.
Image* applyOrientation(Image* image, int orientation) {
    if (orientation <= 1) return image;
    const int w = image->width, h = image->height;
    const bool swap = orientation >= 5;
    // Every pixel of the turned copy is written below.
    Image* result = allocImageUnfilled(swap ? h : w, swap ? w : h, IMAGE_FORMAT_YUVA);
    if (!result) {
        opFreeImage(image);
        return nullptr;
    }
    const auto* src = reinterpret_cast<const uint32_t*>(image->pixels);
    auto* dst = reinterpret_cast<uint32_t*>(result->pixels);
    const int rw = result->width;
    // Each output pixel (dx, dy) fetches its stored pixel (x, y), in bands of output rows.
    common::splitRows(result->height, static_cast<size_t>(rw), [&](int begin, int end) {
        for (int dy = begin; dy < end; ++dy) {
            uint32_t* out = dst + static_cast<size_t>(dy) * rw;
            for (int dx = 0; dx < rw; ++dx) {
                int x = dx, y = dy;
                switch (orientation) {
                    case 2: x = w - 1 - dx; break;
                    case 3: x = w - 1 - dx; y = h - 1 - dy; break;
                    case 4: y = h - 1 - dy; break;
                    case 5: x = dy; y = dx; break;
                    case 6: x = dy; y = h - 1 - dx; break;
                    case 7: x = w - 1 - dy; y = h - 1 - dx; break;
                    case 8: x = w - 1 - dy; y = dx; break;
                }
                out[dx] = src[static_cast<size_t>(y) * w + x];
            }
        }
    });
    opFreeImage(image);
    return result;
}

// Turns the R, G, B, A bytes a decoder wrote into the image's words into
// format-1 words, in bands of rows.
void rgbaToYuvaInPlace(Image* image, bool opaque) {
    auto* words = reinterpret_cast<uint32_t*>(image->pixels);
    const size_t w = static_cast<size_t>(image->width);
    common::splitRows(image->height, w * 4, [&](int begin, int end) {
        rgbaWordsToYuva(words + begin * w, static_cast<size_t>(end - begin) * w, opaque);
    });
}

// ---- JPEG ----

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings are what libjpeg says of damaged data it papers over (a file cut
// short comes out grey below the cut): such a photo is refused like an error.
// The two that say nothing of the pixels are let pass.
void jpegWarningFails(j_common_ptr info, int level) {
    if (level >= 0) return;
    const int code = info->err->msg_code;
    if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM) return;
    jpegFail(info);
}

// Converts the rows a decoder has written so far to format 1 on a thread of
// its own while the decoder goes on; a batch of rows that piled up is split
// over the row-band pool.
class RowConverter {
public:
    RowConverter() = default;
    RowConverter(const RowConverter&) = delete;
    RowConverter& operator=(const RowConverter&) = delete;
    ~RowConverter() { finish(); }

    // False when no thread could be started; the caller converts the image itself.
    bool start(Image* image) {
        image_ = image;
        try {
            thread_ = std::thread([this] { run(); });
        } catch (...) {
            return false;
        }
        return true;
    }
    // Rows [0, rows) of the image are written.
    void written(int rows) {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ready_ = rows;
        }
        wake_.notify_one();
    }
    // Converts what is still written and not converted, ends the thread;
    // false when there was none (nothing was converted).
    bool finish() {
        if (!thread_.joinable()) return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        wake_.notify_one();
        thread_.join();
        return true;
    }

private:
    void run() {
        auto* words = reinterpret_cast<uint32_t*>(image_->pixels);
        const size_t w = static_cast<size_t>(image_->width);
        int done = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return ready_ > done || closing_; });
            const int upTo = ready_;
            if (upTo == done) return;
            lock.unlock();
            common::splitRows(upTo - done, w * 4, [&](int begin, int end) {
                rgbaWordsToYuva(words + (done + begin) * w, static_cast<size_t>(end - begin) * w, true);
            });
            done = upTo;
            lock.lock();
        }
    }

    Image* image_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    int ready_ = 0;
    bool closing_ = false;
};

// Kept out of the function that calls setjmp, so nothing with a destructor
// lives across the jump.
struct JpegDecode {
    jpeg_decompress_struct info;
    JpegError error;
    Image* image = nullptr;
    std::vector<uint8_t> row;
    std::vector<uint8_t> exif;  // the APP1 segment holding EXIF data, wherever it stands
    RowConverter converter;
};

constexpr uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};

bool decodeJpegInto(JpegDecode& d, const uint8_t* bytes, size_t size, int denominator, std::string& reason) {
    d.info.err = jpeg_std_error(&d.error.manager);
    d.error.manager.error_exit = jpegFail;
    d.error.manager.emit_message = jpegWarningFails;
    if (setjmp(d.error.jump)) {
        reason = std::string("JPEG: ") + d.error.message;
        jpeg_destroy_decompress(&d.info);
        d.converter.finish();
        return false;
    }
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, bytes, static_cast<unsigned long>(size));
    jpeg_save_markers(&d.info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&d.info, TRUE);
    // The size is known from the frame header: refuse before the decoder
    // allocates anything for the pixels (a progressive photo's whole
    // coefficient buffer is taken by jpeg_start_decompress).
    if (!standin::photoSizeAllowed(d.info.image_width, d.info.image_height, reason)) {
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    for (jpeg_saved_marker_ptr m = d.info.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length > sizeof kExifHeader &&
            !std::memcmp(m->data, kExifHeader, sizeof kExifHeader)) {
            d.exif.assign(m->data, m->data + m->data_length);
            break;
        }
    const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
    // Colour and grey photos decode straight into the image's words as
    // R, G, B and a pad byte, converted to format 1 in place by the row
    // converter while the decoder goes on.
    d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBX;
    // The decoder's own reduced sizes (each side rounded up) cost a fraction of a whole decode.
    d.info.scale_num = 1;
    d.info.scale_denom = static_cast<unsigned>(denominator);
    jpeg_start_decompress(&d.info);
    const size_t w = d.info.output_width, h = d.info.output_height;
    if (!standin::photoSizeAllowed(w, h, reason)) {
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    // Every row is written by the decoder below.
    d.image = allocImageUnfilled(static_cast<int32_t>(w), static_cast<int32_t>(h), IMAGE_FORMAT_YUVA);
    if (!d.image) {
        reason = "no memory for the picture";
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    auto* out = reinterpret_cast<uint32_t*>(d.image->pixels);
    if (cmyk) {
        d.row.resize(w * 4);
        while (d.info.output_scanline < h) {
            const size_t line = d.info.output_scanline;
            JSAMPROW rows[1] = {d.row.data()};
            jpeg_read_scanlines(&d.info, rows, 1);
            // Inverted CMYK as written by most programs: each ink times the key.
            for (size_t x = 0; x < w; ++x) {
                uint8_t* p = &d.row[x * 4];
                const int k = p[3];
                p[0] = static_cast<uint8_t>(p[0] * k / 255);
                p[1] = static_cast<uint8_t>(p[1] * k / 255);
                p[2] = static_cast<uint8_t>(p[2] * k / 255);
                p[3] = 0xFF;
            }
            rgbRowToYuva(d.row.data(), w, 4, out + line * w);
        }
    } else {
        d.converter.start(d.image);
        constexpr int kRowsPerRead = 16;
        JSAMPROW rows[kRowsPerRead];
        while (d.info.output_scanline < h) {
            const size_t line = d.info.output_scanline;
            const int n = static_cast<int>(std::min<size_t>(kRowsPerRead, h - line));
            for (int k = 0; k < n; ++k) rows[k] = reinterpret_cast<JSAMPROW>(out + (line + k) * w);
            jpeg_read_scanlines(&d.info, rows, static_cast<JDIMENSION>(n));
            d.converter.written(static_cast<int>(d.info.output_scanline));
        }
    }
    jpeg_finish_decompress(&d.info);
    jpeg_destroy_decompress(&d.info);
    if (!cmyk && !d.converter.finish()) rgbaToYuvaInPlace(d.image, true);
    return true;
}

// The stored size of a JPEG and its EXIF orientation, from its header; false
// with the reason.
struct JpegHeader {
    jpeg_decompress_struct info;
    JpegError error;
};

bool jpegStoredSize(JpegHeader& j, const uint8_t* bytes, size_t size, int& width, int& height, int& orientation,
                    std::string& reason) {
    j.info.err = jpeg_std_error(&j.error.manager);
    j.error.manager.error_exit = jpegFail;
    j.error.manager.emit_message = jpegWarningFails;
    if (setjmp(j.error.jump)) {
        reason = std::string("JPEG: ") + j.error.message;
        jpeg_destroy_decompress(&j.info);
        return false;
    }
    jpeg_create_decompress(&j.info);
    jpeg_mem_src(&j.info, bytes, static_cast<unsigned long>(size));
    jpeg_save_markers(&j.info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&j.info, TRUE);
    width = static_cast<int>(j.info.image_width);
    height = static_cast<int>(j.info.image_height);
    orientation = 1;
    for (jpeg_saved_marker_ptr m = j.info.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length > sizeof kExifHeader &&
            !std::memcmp(m->data, kExifHeader, sizeof kExifHeader)) {
            orientation = exifOrientation(m->data, m->data_length);
            break;
        }
    jpeg_destroy_decompress(&j.info);
    return true;
}

Image* decodeJpeg(const uint8_t* bytes, size_t size, int denominator, std::string& reason) {
    auto d = std::make_unique<JpegDecode>();
    if (!decodeJpegInto(*d, bytes, size, denominator, reason)) {
        opFreeImage(d->image);
        return nullptr;
    }
    return applyOrientation(d->image, d->exif.empty() ? 1 : exifOrientation(d->exif.data(), d->exif.size()));
}

// ---- PNG ----

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The orientation of a PNG's eXIf chunk (which holds the EXIF data without
// its "Exif" header), before or after the pixel data; 1 when it has none.
int pngOrientation(const uint8_t* bytes, size_t size) {
    size_t at = 8;
    while (at + 12 <= size) {
        const size_t length = bigEndian32(bytes + at);
        const uint8_t* type = bytes + at + 4;
        if (length > size - at - 12) return 1;
        if (!std::memcmp(type, "IEND", 4)) return 1;
        if (!std::memcmp(type, "eXIf", 4)) {
            std::vector<uint8_t> exif(kExifHeader, kExifHeader + sizeof kExifHeader);
            exif.insert(exif.end(), bytes + at + 8, bytes + at + 8 + length);
            return exifOrientation(exif.data(), exif.size());
        }
        at += 12 + length;
    }
    return 1;
}

Image* decodePng(const uint8_t* bytes, size_t size, std::string& reason) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, size)) {
        reason = std::string("PNG: ") + png.message;
        return nullptr;
    }
    png.format = PNG_FORMAT_RGBA;
    // 16-bit samples are taken as they are, scaled to 8 bits: without this a
    // file with no gAMA or sRGB chunk would be read as linear light.
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (!standin::photoSizeAllowed(png.width, png.height, reason)) {
        png_image_free(&png);
        return nullptr;
    }
    // The RGBA bytes go straight into the image's words, converted in place.
    Image* image = allocImageUnfilled(static_cast<int32_t>(png.width), static_cast<int32_t>(png.height), IMAGE_FORMAT_YUVA);
    if (!image) {
        png_image_free(&png);
        reason = "no memory for the picture";
        return nullptr;
    }
    if (!png_image_finish_read(&png, nullptr, image->pixels, 0, nullptr)) {
        reason = std::string("PNG: ") + png.message;
        png_image_free(&png);
        opFreeImage(image);
        return nullptr;
    }
    rgbaToYuvaInPlace(image, false);
    return applyOrientation(image, pngOrientation(bytes, size));
}

std::vector<uint8_t> rgbaOf(const Image* image, int channels) {
    const size_t n = static_cast<size_t>(image->width) * image->height;
    std::vector<uint8_t> out(n * channels);
    const auto* px = reinterpret_cast<const uint32_t*>(image->pixels);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t argb = vgYUV2ARGB(px[i]);
        out[i * channels] = (argb >> 16) & 0xFF;
        out[i * channels + 1] = (argb >> 8) & 0xFF;
        out[i * channels + 2] = argb & 0xFF;
        if (channels == 4) out[i * channels + 3] = argb >> 24;
    }
    return out;
}

bool usable(const Image* image) {
    return image && image->pixels && image->format == IMAGE_FORMAT_YUVA && image->width > 0 && image->height > 0;
}

#endif

}  // namespace

bool photoSizeAllowed(size_t w, size_t h, std::string& reason) {
    if (w == 0 || h == 0 || w > 32767 || h > 32767 || w * h > pixelBudget) {
        reason = "picture size " + std::to_string(w) + " x " + std::to_string(h) + " is not supported";
        return false;
    }
    return true;
}

void setPhotoPixelBudget(size_t pixels) { pixelBudget = pixels ? pixels : kDefaultPixelBudget; }

#if STANDIN_HAVE_PHOTO_LIBS

Image* decodePhoto(const uint8_t* bytes, size_t size, std::string& reason, int denominator) {
    reason.clear();
    if (!bytes || size < 8) {
        reason = "file too short to be a photo";
        return nullptr;
    }
    if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8) {
        reason = "a photo is decoded at 1/1, 1/2, 1/4 or 1/8 of its size";
        return nullptr;
    }
    if (bytes[0] == 0xFF && bytes[1] == 0xD8) return decodeJpeg(bytes, size, denominator, reason);
    if (png_sig_cmp(bytes, 0, 8) == 0) return decodePng(bytes, size, reason);
    reason = "neither JPEG nor PNG";
    return nullptr;
}

namespace {

// A file's bytes; false with the reason.
bool readPhotoBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        reason = "cannot open " + path;
        return false;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    file.seekg(0, std::ios::beg);
    if (length < 0 || static_cast<unsigned long long>(length) > (size_t{1} << 31)) {
        reason = path + ": cannot read the file's size, or it is too big";
        return false;
    }
    bytes.resize(static_cast<size_t>(length));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), length)) {
        reason = "cannot read " + path;
        return false;
    }
    return true;
}

}  // namespace

Image* decodePhotoFile(const std::string& path, std::string& reason, int denominator) {
    std::vector<uint8_t> bytes;
    if (!readPhotoBytes(path, bytes, reason)) return nullptr;
    Image* image = decodePhoto(bytes.data(), bytes.size(), reason, denominator);
    if (!image) reason = path + ": " + reason;
    return image;
}

namespace {

// The upright size of a photo held in memory, and whether it is a JPEG.
bool photoSize(const std::vector<uint8_t>& bytes, const std::string& path, int& width, int& height, bool& jpeg,
               std::string& reason) {
    const uint8_t* b = bytes.data();
    const size_t size = bytes.size();
    int orientation = 1;
    jpeg = size >= 8 && b[0] == 0xFF && b[1] == 0xD8;
    if (jpeg) {
        auto header = std::make_unique<JpegHeader>();
        if (!jpegStoredSize(*header, b, size, width, height, orientation, reason)) return false;
    } else if (size >= 8 && png_sig_cmp(b, 0, 8) == 0) {
        png_image png;
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&png, b, size)) {
            reason = std::string("PNG: ") + png.message;
            return false;
        }
        width = static_cast<int>(png.width);
        height = static_cast<int>(png.height);
        png_image_free(&png);
        orientation = pngOrientation(b, size);
    } else {
        reason = path + ": neither JPEG nor PNG";
        return false;
    }
    if (orientation >= 5) std::swap(width, height);  // turned by a quarter when upright
    return true;
}

}  // namespace

bool photoFileSize(const std::string& path, int& width, int& height, bool& jpeg, std::string& reason) {
    std::vector<uint8_t> bytes;
    return readPhotoBytes(path, bytes, reason) && photoSize(bytes, path, width, height, jpeg, reason);
}

Image* decodePhotoFileAtLeast(const std::string& path, int width, int height, int& denominator,
                              std::string& reason) {
    std::vector<uint8_t> bytes;
    int fullWidth = 0, fullHeight = 0;
    bool jpeg = false;
    if (!readPhotoBytes(path, bytes, reason) || !photoSize(bytes, path, fullWidth, fullHeight, jpeg, reason))
        return nullptr;
    // The smallest fraction whose sides, rounded up as the decoder rounds them,
    // still cover twice the size asked: the decoder's reduced transform only
    // stands in for averaging blocks of pixels, and the scaler's shrink of at
    // least 2 that follows does the low-pass, as it does for a whole decode.
    denominator = 1;
    for (int d : {8, 4, 2})
        if (jpeg && (fullWidth + d - 1) / d >= 2 * width && (fullHeight + d - 1) / d >= 2 * height) {
            denominator = d;
            break;
        }
    Image* image = decodePhoto(bytes.data(), bytes.size(), reason, denominator);
    if (!image) reason = path + ": " + reason;
    return image;
}

bool writePng(const Image* image, const std::string& path) {
    if (!usable(image)) return false;
    const std::vector<uint8_t> rgba = rgbaOf(image, 4);
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = image->width;
    png.height = image->height;
    png.format = PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

namespace {

struct JpegEncode {
    jpeg_compress_struct info;
    JpegError error;
    FILE* file = nullptr;
};

bool encodeJpeg(JpegEncode& e, const Image* image, const std::vector<uint8_t>& rgb, int quality,
                const std::vector<uint8_t>& exif) {
    e.info.err = jpeg_std_error(&e.error.manager);
    e.error.manager.error_exit = jpegFail;
    if (setjmp(e.error.jump)) {
        jpeg_destroy_compress(&e.info);
        return false;
    }
    jpeg_create_compress(&e.info);
    jpeg_stdio_dest(&e.info, e.file);
    e.info.image_width = image->width;
    e.info.image_height = image->height;
    e.info.input_components = 3;
    e.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&e.info);
    jpeg_set_quality(&e.info, quality, TRUE);
    jpeg_start_compress(&e.info, TRUE);
    if (!exif.empty()) jpeg_write_marker(&e.info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    while (e.info.next_scanline < e.info.image_height) {
        JSAMPROW rows[1] = {const_cast<uint8_t*>(&rgb[size_t{e.info.next_scanline} * image->width * 3])};
        jpeg_write_scanlines(&e.info, rows, 1);
    }
    jpeg_finish_compress(&e.info);
    jpeg_destroy_compress(&e.info);
    return true;
}

std::vector<uint8_t> orientationExif(int orientation) {
    std::vector<uint8_t> out;
    ExifData* data = exif_data_new();
    if (!data) return out;
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    ExifEntry* entry = exif_entry_new();
    if (entry) {
        exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
        exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
        exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, static_cast<ExifShort>(orientation));
        exif_entry_unref(entry);
        unsigned char* bytes = nullptr;
        unsigned int size = 0;
        exif_data_save_data(data, &bytes, &size);
        if (bytes) {
            out.assign(bytes, bytes + size);
            free(bytes);
        }
    }
    exif_data_unref(data);
    return out;
}

}  // namespace

bool writeJpeg(const Image* image, const std::string& path, int quality, int orientation) {
    if (!usable(image) || quality < 1 || quality > 100 || orientation < 0 || orientation > 8) return false;
    const std::vector<uint8_t> rgb = rgbaOf(image, 3);
    const std::vector<uint8_t> exif = orientation ? orientationExif(orientation) : std::vector<uint8_t>{};
    if (orientation && exif.empty()) return false;
    auto e = std::make_unique<JpegEncode>();
    e->file = std::fopen(path.c_str(), "wb");
    if (!e->file) return false;
    const bool ok = encodeJpeg(*e, image, rgb, quality, exif);
    return std::fclose(e->file) == 0 && ok;
}

#else

// A build without the photo libraries (the Windows build): photos are
// pictures handed to the host, never files.
namespace {
constexpr const char* kNoPhotoLibraries = "this host is built without JPEG and PNG support";
}  // namespace

Image* decodePhoto(const uint8_t*, size_t, std::string& reason, int) {
    reason = kNoPhotoLibraries;
    return nullptr;
}
Image* decodePhotoFile(const std::string& path, std::string& reason, int) {
    reason = path + ": " + kNoPhotoLibraries;
    return nullptr;
}
bool photoFileSize(const std::string& path, int&, int&, bool&, std::string& reason) {
    reason = path + ": " + kNoPhotoLibraries;
    return false;
}
Image* decodePhotoFileAtLeast(const std::string& path, int, int, int&, std::string& reason) {
    reason = path + ": " + kNoPhotoLibraries;
    return nullptr;
}
bool writePng(const Image*, const std::string&) { return false; }
bool writeJpeg(const Image*, const std::string&, int, int) { return false; }

#endif

}  // namespace standin
