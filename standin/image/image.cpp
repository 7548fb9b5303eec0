// Image records: allocation in every format, copies, fills, the legal pixel
// range, and the operator protocol's length and fields.
#ifndef _WIN32
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "standin/core/state.h"
#include "host_image.h"
#include "standin/image/image_layout.h"
#include "row_split.h"

namespace standin {

// Creates, copies, fills and frees picture records whose planes lie one after another in a single
// pixel block, and records the lengths and fields that operators report. The plane sizes computed
// here place the plane pointers in newImage, bound the writes of fillImage and size the copies of
// opCloneImage. New records come from newImage, which takes the pixels from the bigBlocks pool,
// and opFreeImage gives them back there. The output format, the counters and the queued fields
// live in standin::state(), where the standin functions at the end set or read them.
PlaneSizes planeSizes(int32_t format, int32_t width, int32_t height) {
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    switch (format) {
        case IMAGE_FORMAT_PLANAR: return {w * h, w * h, 0};
        case IMAGE_FORMAT_YUVA: return {w * h * 4, 0, 0};
        case IMAGE_FORMAT_PACKED: return {w * h * 2, 0, 0};
        case IMAGE_FORMAT_YUV420: {
            // Odd sizes round up so that the last column and row have chroma too: 5 x 3 gives 15
            // luma bytes and 3 * 2 = 6 bytes in each chroma plane, 27 in all.
            const size_t quarter = ((w + 1) / 2) * ((h + 1) / 2);
            return {w * h, quarter, quarter};
        }
        // The zero total makes newImage refuse an unknown format.
        default: return {};
    }
}

}  // namespace standin

namespace {

// Pixel blocks of big pictures are kept for reuse when their image is freed:
// a camera-path render cuts and frees a window of nearly the same size for
// every field, and a fresh block would cost a page fault for every page of it.
class BigBlocks {
public:
    void* take(size_t bytes) {
        // Small blocks bypass the pool and are not entered in live, which is how give knows to
        // free them directly.
        if (bytes < kMinBytes) return std::malloc(bytes);
        std::lock_guard<std::mutex> lock(mutex);
        // The smallest kept block that fits and wastes at most half of itself.
        size_t best = kept.size();
        // best equal to kept.size() means nothing found yet. For a request of 8 MiB, kept blocks
        // of 17, 10 and 9 MiB yield the 9; the 17 is over the limit of 16.
        for (size_t i = 0; i < kept.size(); ++i)
            if (kept[i].bytes >= bytes && kept[i].bytes <= bytes * 2 &&
                (best == kept.size() || kept[i].bytes < kept[best].bytes))
                best = i;
        Block block = {};
        if (best < kept.size()) {
            block = kept[best];
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(best));
        } else {
            block = {std::malloc(bytes), bytes};
            if (!block.pixels) return nullptr;
#ifdef MADV_HUGEPAGE
            // Large pages where the system offers them: fewer faults on first touch.
            const auto start = (reinterpret_cast<uintptr_t>(block.pixels) + kHugePage - 1) & ~(kHugePage - 1);
            // The start is rounded up and the end down, so the advice covers only whole 2 MiB
            // pages inside the block. A 5 MiB block starting 1 MiB past a boundary gets 4 MiB
            // advised.
            const auto end = (reinterpret_cast<uintptr_t>(block.pixels) + bytes) & ~(kHugePage - 1);
            if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
        }
        // The block's real size is recorded, not the requested one, so a 10 MiB block lent for 8
        // MiB comes back as 10.
        live[block.pixels] = block.bytes;
        return block.pixels;
    }
    void give(void* pixels) {
        if (!pixels) return;
        std::lock_guard<std::mutex> lock(mutex);
        // Blocks are found by pixel address, not by image, so two records may swap their pixels,
        // as scaleRect does, and still be freed correctly.
        const auto it = live.find(pixels);
        if (it == live.end()) {
            std::free(pixels);
            return;
        }
        kept.push_back({pixels, it->second});
        live.erase(it);
        // The oldest go first when too many are kept.
        size_t total = 0;
        for (const Block& b : kept) total += b.bytes;
        // A fifth kept block pushes out the oldest, and a single block above 256 MiB is freed at
        // once.
        while (!kept.empty() && (kept.size() > kMaxKept || total > kMaxKeptBytes)) {
            total -= kept.front().bytes;
            std::free(kept.front().pixels);
            kept.erase(kept.begin());
        }
    }
    // Frees only the kept blocks; those in live still belong to images.
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Block& b : kept) std::free(b.pixels);
        kept.clear();
    }
    ~BigBlocks() { release(); }

private:
    static constexpr size_t kMinBytes = size_t{4} << 20;
    static constexpr size_t kMaxKept = 4;
    static constexpr size_t kMaxKeptBytes = size_t{256} << 20;
    static constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
    struct Block {
        void* pixels;
        size_t bytes;
    };
    // Guards both kept and live.
    std::mutex mutex;
    // In the order they were given back, oldest first.
    std::vector<Block> kept;
    std::unordered_map<void*, size_t> live;
} bigBlocks;

}  // namespace

void standin::fillImage(Image* image, uint32_t colour) {
    const uint8_t y = colour >> 24, cb = (colour >> 16) & 0xFF, cr = (colour >> 8) & 0xFF;
    const size_t n = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
    const auto sizes = standin::planeSizes(image->format, image->width, image->height);
    switch (image->format) {
        case IMAGE_FORMAT_YUVA: {
            auto* p = reinterpret_cast<uint32_t*>(image->pixels);
            const size_t w = static_cast<size_t>(image->width);
            // Each call fills only its own rows, begin up to but not including end, so the bands
            // need no lock.
            common::splitRows(image->height, w, [&](int begin, int end) {
                std::fill(p + begin * w, p + end * w, colour);
            });
            break;
        }
        case IMAGE_FORMAT_PLANAR:
            std::memset(image->pixels, y, sizes.first);
            // The parity is that of the column, not of i, so every row starts with Cb again: at
            // width 3, i = 3 is column 0 of the second row.
            for (size_t i = 0; i < sizes.second; ++i) image->plane2[i] = (i % image->width & 1) ? cr : cb;
            break;
        case IMAGE_FORMAT_PACKED:
            for (size_t i = 0; i < n; ++i) {
                // Each pixel is its chroma byte followed by its luma byte.
                image->pixels[2 * i] = (i % image->width & 1) ? cr : cb;
                image->pixels[2 * i + 1] = y;
            }
            break;
        case IMAGE_FORMAT_YUV420:
            std::memset(image->pixels, y, sizes.first);
            std::memset(image->plane2, cb, sizes.second);
            std::memset(image->plane3, cr, sizes.third);
            break;
    }
}

namespace {

Image* newImage(int32_t width, int32_t height, int32_t format, uint16_t pixelAspect) {
    // Counted before any check, so refused and failed requests count as well.
    ++standin::state().imageAllocations;
    int& countdown = standin::state().allocationsUntilFailure;
    // Zero means no failure is planned. A countdown of 3 lets two requests through, fails the
    // third and then stays off at zero.
    if (countdown > 0 && --countdown == 0) return nullptr;
    // The record keeps width and height in 16 signed bits.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
    const auto sizes = standin::planeSizes(format, width, height);
    if (sizes.total() == 0) return nullptr;
    // The zeroed record leaves plane2 and plane3 null in formats without them.
    auto* image = static_cast<Image*>(std::calloc(1, sizeof(Image)));
    if (!image) return nullptr;
    // The contents are not cleared: a reused block still holds an earlier picture.
    image->pixels = static_cast<uint8_t*>(bigBlocks.take(sizes.total()));
    if (!image->pixels) {
        std::free(image);
        return nullptr;
    }
    image->width = static_cast<int16_t>(width);
    image->height = static_cast<int16_t>(height);
    image->format = format;
    image->pixelAspect = pixelAspect;
    const int32_t pixelBytes = format == IMAGE_FORMAT_YUVA ? 4 : format == IMAGE_FORMAT_PACKED ? 2 : 1;
    image->pixelStride = static_cast<int16_t>(pixelBytes);
    // Rows are always packed; the 16-bit stride word is 0 when a row is wider than it can say.
    const int32_t rowBytes = width * pixelBytes;
    // In format 1 a width of 8191 gives 32764, which fits; 8192 gives 32768 and is stored as 0.
    image->rowStride = rowBytes <= 32767 ? static_cast<int16_t>(rowBytes) : 0;
    // The further planes point into the same block, so only pixels is ever freed, and all three
    // pointers must move together when pictures trade pixels.
    if (sizes.second) image->plane2 = image->pixels + sizes.first;
    if (sizes.third) image->plane3 = image->pixels + sizes.first + sizes.second;
    ++standin::state().liveImages;
    return image;
}

}  // namespace

// A size of -1 x -1 or 0 x 0 asks for one field of the output format, half the frame height (1080
// gives 540), with the output's pixel aspect. Other non-positive sizes are refused by newImage.
Image* standin::allocImageUnfilled(int32_t width, int32_t height, int32_t format) {
    const auto& out = standin::state().output;
    uint16_t aspect = 1000;
    if ((width == -1 && height == -1) || (width == 0 && height == 0)) {
        width = out.width;
        height = out.frameHeight / 2;
        aspect = static_cast<uint16_t>(out.pixelAspect);
    }
    Image* image = newImage(width, height, format, aspect);
#ifndef NDEBUG
    // Debug builds paint every new picture in a colour no one expects, so code
    // that reads pixels it never wrote (or counts on black) fails every time.
    if (image) standin::fillImage(image, standin::kUnwrittenPixel);
#endif
    return image;
}

HOST_API Image* opAllocImage(int32_t width, int32_t height, int32_t format, int32_t) {
    return standin::allocImageUnfilled(width, height, format);
}

HOST_API void opFreeImage(Image* image) {
    if (!image) return;
    bigBlocks.give(image->pixels);
    std::free(image);
    --standin::state().liveImages;
}

// Goes to newImage directly, which keeps the source's pixel aspect and skips the debug fill that
// the copy would overwrite anyway. It still counts as an allocation and can be the one chosen to
// fail.
HOST_API Image* opCloneImage(const Image* image, int32_t) {
    if (!image) return nullptr;
    Image* copy = newImage(image->width, image->height, image->format, image->pixelAspect);
    if (!copy) return nullptr;
    const auto sizes = standin::planeSizes(image->format, image->width, image->height);
    std::memcpy(copy->pixels, image->pixels, sizes.first);
    if (sizes.second) std::memcpy(copy->plane2, image->plane2, sizes.second);
    if (sizes.third) std::memcpy(copy->plane3, image->plane3, sizes.third);
    return copy;
}

HOST_API int32_t gxSetImage(Image* image, uint32_t colour, int32_t) {
    if (!image || !image->pixels) return -1;
    standin::fillImage(image, colour);
    return 0;
}

HOST_API int32_t opGetPixelRange(uint8_t range[4], int32_t) {
    range[0] = 16;   // luma minimum
    range[1] = 235;  // luma maximum
    range[2] = 16;   // chroma minimum
    range[3] = 240;  // chroma maximum
    return 0;
}

HOST_API int32_t opSetLength(int32_t fields, int32_t) {
    auto& s = standin::state();
    s.lastLength = fields;
    ++s.lengthCalls;
    return 0;
}

// Only the pointer is queued, so the field must stay alive until standinTakeFields has handed it
// on.
HOST_API int32_t opPutField(Image* field) {
    if (!field) return -1;
    standin::state().fields.push_back(field);
    return 0;
}

// The nth request from now fails, clones included; zero or less cancels a planned failure.
void standinFailAllocation(int nth) { standin::state().allocationsUntilFailure = nth > 0 ? nth : 0; }
int standinImageAllocations() { return standin::state().imageAllocations; }

void standinSetOutputFormat(StandinOutputFormat format) { standin::state().output = format; }
StandinOutputFormat standinOutputFormat() { return standin::state().output; }
int standinLiveImageCount() { return standin::state().liveImages; }
int standinLastLength() { return standin::state().lastLength; }
int standinLengthCalls() { return standin::state().lengthCalls; }

// The swap leaves the queue empty and passes the fields on in the order they were put; none is
// freed here.
std::vector<Image*> standinTakeFields() {
    std::vector<Image*> taken;
    taken.swap(standin::state().fields);
    return taken;
}
