#include "lumoria2/output/jpeg_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#ifndef LUMORIA2_HAVE_JPEG
#define LUMORIA2_HAVE_JPEG 1
#endif
#if LUMORIA2_HAVE_JPEG
#include <jpeglib.h>
#include <jerror.h>
#endif

#include "host_gui.h"
#include "host_image.h"
#include "host_requester.h"
#include "lumoria2/entry/log.h"

namespace {

constexpr int32_t kNoEncodingBuffer = 6456;
constexpr int32_t kNoRowBuffer = 6464;
constexpr int32_t kEncoderFailed = 6470;
constexpr int32_t kRequesterFailed = 6691;
constexpr int32_t kCannotOpen = 6706;
constexpr int32_t kCannotOpenNoDirectory = 6710;
constexpr int32_t kShortWrite = 6720;

constexpr int kNameSize = 5000;
constexpr int kQuality = 100;  // the best the library offers
constexpr int32_t kSaveRequesterKind = 0x10002;
#ifdef _WIN32
constexpr const char* kStartDirectory = "C:\\";
#else
constexpr const char* kStartDirectory = "";
#endif

#if LUMORIA2_HAVE_JPEG
// Format-1 words are studio range (luma 16..235, chroma 16..240 about 128);
// JPEG's YCbCr is full range, so each byte is stretched on the way out.
struct RangeTables {
    std::array<JSAMPLE, 256> luma{}, chroma{};
};
constexpr RangeTables makeRangeTables() {
    RangeTables t;
    for (int v = 0; v < 256; ++v) {
        // Rounded to the nearest step; out-of-range words clamp.
        const int y = (v - 16) * 255, c = (v - 128) * 255;
        const int luma = y <= 0 ? 0 : (2 * y + 219) / 438;
        const int chroma = 128 + (c >= 0 ? (2 * c + 224) / 448 : -((224 - 2 * c) / 448));
        t.luma[v] = static_cast<JSAMPLE>(luma > 255 ? 255 : luma);
        t.chroma[v] = static_cast<JSAMPLE>(chroma < 0 ? 0 : chroma > 255 ? 255 : chroma);
    }
    return t;
}
constexpr RangeTables kRange = makeRangeTables();
static_assert(kRange.luma[16] == 0 && kRange.luma[235] == 255 && kRange.luma[126] == 128);
static_assert(kRange.chroma[16] == 0 && kRange.chroma[128] == 128 && kRange.chroma[240] == 255);

// An encoder destination that grows as the encoder fills it: the headers
// alone can be larger than a small picture's pixels.
struct GrowingDestination {
    jpeg_destination_mgr manager;  // first: the library hands its address back
    JOCTET* bytes;
    size_t capacity;
};

void startDestination(j_compress_ptr) {}

boolean growDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<GrowingDestination*>(cinfo->dest);
    const size_t capacity = d->capacity + d->capacity / 2 + 4096;
    auto* bytes = static_cast<JOCTET*>(std::realloc(d->bytes, capacity));
    if (!bytes) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    // A full buffer: everything before the free space is written.
    d->manager.next_output_byte = bytes + d->capacity;
    d->manager.free_in_buffer = capacity - d->capacity;
    d->bytes = bytes;
    d->capacity = capacity;
    return TRUE;
}

void finishDestination(j_compress_ptr) {}

// Library errors come back here instead of ending the process.
struct ErrorTrap {
    jpeg_error_mgr manager;  // first, as for the destination
    jmp_buf jump;
};

[[noreturn]] void trapError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorTrap*>(cinfo->err)->jump, 1);
}

void quietMessage(j_common_ptr) {}

// The encoded picture: `size` bytes of `bytes`, which the caller frees.
struct Encoded {
    JOCTET* bytes;
    size_t size;
};

// Encodes the picture into `out`. 0, or the log code of the failure; on
// failure nothing is left to free.
int32_t encode(const Image* picture, Encoded& out) {
    const auto width = static_cast<JDIMENSION>(picture->width);
    const auto height = static_cast<JDIMENSION>(picture->height);
    GrowingDestination destination = {};
    // A first guess that holds most pictures at this quality without growing.
    destination.capacity = size_t{width} * height * 3 + 4096;
    destination.bytes = static_cast<JOCTET*>(std::malloc(destination.capacity));
    if (!destination.bytes) return kNoEncodingBuffer;
    auto* row = static_cast<JSAMPLE*>(std::malloc(size_t{width} * 3));
    if (!row) {
        std::free(destination.bytes);
        return kNoRowBuffer;
    }

    jpeg_compress_struct cinfo = {};
    ErrorTrap trap = {};
    cinfo.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = trapError;
    trap.manager.output_message = quietMessage;
    if (setjmp(trap.jump)) {
        const int32_t code = trap.manager.msg_code == JERR_OUT_OF_MEMORY ? kNoEncodingBuffer : kEncoderFailed;
        jpeg_destroy_compress(&cinfo);
        std::free(row);
        std::free(destination.bytes);
        return code;
    }
    jpeg_create_compress(&cinfo);
    destination.manager.init_destination = startDestination;
    destination.manager.empty_output_buffer = growDestination;
    destination.manager.term_destination = finishDestination;
    destination.manager.next_output_byte = destination.bytes;
    destination.manager.free_in_buffer = destination.capacity;
    cinfo.dest = &destination.manager;
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_YCbCr;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    for (JDIMENSION y = 0; y < height; ++y) {
        const auto* words = reinterpret_cast<const uint32_t*>(picture->pixels + ptrdiff_t{picture->rowStride} * y);
        JSAMPLE* p = row;
        for (JDIMENSION x = 0; x < width; ++x, p += 3) {
            const uint32_t w = words[x];
            p[0] = kRange.luma[w >> 24];
            p[1] = kRange.chroma[(w >> 16) & 0xFF];
            p[2] = kRange.chroma[(w >> 8) & 0xFF];
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    out.bytes = destination.bytes;
    out.size = destination.capacity - destination.manager.free_in_buffer;
    jpeg_destroy_compress(&cinfo);
    std::free(row);
    return 0;
}

// Gives the chosen path the extension ".jpg": the last component's extension
// (from its last ".", a leading one excepted) is replaced, else it is added.
// False when the name with its end mark would not fit `size` bytes.
bool jpegFileName(char* path, size_t size) {
    const size_t length = std::strlen(path);
    const char* slash = std::strrchr(path, '/');
    if (const char* back = std::strrchr(path, '\\'); back && (!slash || back > slash)) slash = back;
    const char* component = slash ? slash + 1 : path;
    const char* dot = std::strrchr(component, '.');
    const size_t stem = dot && dot > component ? static_cast<size_t>(dot - path) : length;
    static constexpr char kExtension[] = ".jpg";
    if (stem + sizeof kExtension > size) return false;
    std::memcpy(path + stem, kExtension, sizeof kExtension);
    return true;
}

// Writes the bytes to `path`, replacing a file of that name only once the new
// one is complete. 0, or the log code of the failure.
int32_t writeFile(const char* path, const Encoded& encoded) {
    const size_t length = std::strlen(path);
    static constexpr char kSuffix[] = ".XXXXXX";
    char* temporary = static_cast<char*>(std::malloc(length + sizeof kSuffix));
    if (!temporary) return kCannotOpen;
    std::memcpy(temporary, path, length);
    std::memcpy(temporary + length, kSuffix, sizeof kSuffix);
    // Readable and writable by the owner only, as the host's own files.
    const int fd = mkstemp(temporary);
    if (fd < 0) {
        std::free(temporary);
        char directory[4096];
        return getcwd(directory, sizeof directory) ? kCannotOpen : kCannotOpenNoDirectory;
    }
    int32_t code = 0;
    size_t done = 0;
    while (done < encoded.size) {
        const ssize_t n = write(fd, encoded.bytes + done, encoded.size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (done < encoded.size) code = kShortWrite;
    if (close(fd) != 0 && code == 0) code = kShortWrite;
    if (code == 0 && std::rename(temporary, path) != 0) code = kCannotOpen;
    if (code != 0) unlink(temporary);
    std::free(temporary);
    return code;
}

}  // namespace

int32_t exportJpeg(const Image* picture) {
    if (!picture || picture->format != IMAGE_FORMAT_YUVA || picture->width <= 0 || picture->height <= 0) {
        logError(kEncoderFailed);
        return -1;
    }
    vgBusyPointer();
    Encoded encoded = {};
    if (const int32_t code = encode(picture, encoded)) {
        logError(code);
        vgStandardPointer();
        return -1;
    }
    vgStandardPointer();

    char* name = static_cast<char*>(std::calloc(kNameSize, 1));
    if (!name) {
        logError(kNoEncodingBuffer);
        std::free(encoded.bytes);
        return -1;
    }
    ExtFileRequest request = {};
    request.directory = kStartDirectory;
    request.path = name;
    request.size = kNameSize;
    request.kind = kSaveRequesterKind;
    int32_t result = 0;
    if (vreqExtFileRequest(&request) != 0) {
        logError(kRequesterFailed);
        result = -1;
    } else if (request.answer == 1) {
        name[kNameSize - 1] = 0;
        int32_t code = jpegFileName(name, kNameSize) ? writeFile(name, encoded) : kCannotOpen;
        if (code) {
            logError(code);
            result = -1;
        }
    }
    std::free(name);
    std::free(encoded.bytes);
    return result;
}

#else

}  // namespace

// A build without the JPEG library (the Windows build): nothing can be saved.
int32_t exportJpeg(const Image*) {
    logError(kEncoderFailed);
    return -1;
}
#endif
