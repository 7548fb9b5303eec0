// The image filter library. Its one filter, "pad", places the picture on a
// black canvas: pad=width=W:height=H:x=X:y=Y, every key once, in any order,
// decimal numbers only; the picture must lie wholly on the canvas.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <string>

#include "host_image.h"
#include "standin/image/image_layout.h"

// Places pictures on a black canvas of at least their own size: a filter is created from the input
// size and an option string, then queues a padded copy of each picture put in until it is fetched.
// parsePad writes the options straight into the ImpFilter, and padded reads them again for every
// picture. The input picture stays with the caller, while each canvas belongs to the filter from
// the moment it is queued until imp_filter_get_frame hands it out or imp_filter_destroy frees it.
struct ImpFilter {
    int inputWidth;
    int inputHeight;
    int width;
    int height;
    int x;
    int y;
    std::deque<Image*> results;
};

namespace {

// Reads a decimal number of [0, 32767] at the start of `text` up to the next ':' or the end.
bool readNumber(const std::string& text, int& value) {
    // Five digits at most keep atoi well inside int; 99999 gets this far and is then turned down
    // by the limit. Leading zeros pass, so 00012 reads as 12.
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::atoi(text.c_str());
    return value <= 32767;
}

bool parsePad(const char* description, ImpFilter& filter) {
    std::string text = description;
    const std::string prefix = "pad=";
    if (text.compare(0, prefix.size(), prefix) != 0) return false;
    text.erase(0, prefix.size());
    // slots, keys and seen share one index, so the position found for a key also picks the field
    // to write and the flag to set.
    int* slots[4] = {&filter.width, &filter.height, &filter.x, &filter.y};
    const char* keys[4] = {"width", "height", "x", "y"};
    bool seen[4] = {};
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further ':' find gives npos, which min turns into the end of the text. In
        // "width=1920:height=1080" the first option ends at 10 and the next starts at 11; after
        // the last one start is size + 1 and the loop ends. A trailing ':' leaves an empty option,
        // which fails for lack of '='.
        const size_t end = std::min(text.find(':', start), text.size());
        const std::string option = text.substr(start, end - start);
        const size_t equals = option.find('=');
        if (equals == std::string::npos) return false;
        const std::string key = option.substr(0, equals);
        int k = 0;
        while (k < 4 && key != keys[k]) ++k;
        if (k == 4 || seen[k] || !readNumber(option.substr(equals + 1), *slots[k])) return false;
        seen[k] = true;
        start = end + 1;
    }
    for (bool s : seen)
        if (!s) return false;
    return filter.width > 0 && filter.height > 0 && filter.x + filter.inputWidth <= filter.width &&
           filter.y + filter.inputHeight <= filter.height;
}

// Rows are tightly packed on both sides. With tw = 10, x = 3 and y = 2 the first pixel lands at
// pixel 23, byte 92 at 4 bytes a pixel.
void copyPlane(const uint8_t* from, int fw, int fh, size_t pixelBytes, uint8_t* to, int tw, int x, int y) {
    for (int r = 0; r < fh; ++r)
        std::memcpy(to + ((static_cast<size_t>(y) + r) * tw + x) * pixelBytes, from + static_cast<size_t>(r) * fw * pixelBytes,
                    static_cast<size_t>(fw) * pixelBytes);
}

Image* padded(const ImpFilter& filter, const Image* image) {
    Image* canvas = opAllocImage(filter.width, filter.height, image->format, 0);
    if (!canvas) return nullptr;
    canvas->pixelAspect = image->pixelAspect;
    standin::fillImage(canvas, IMAGE_BLACK);
    if (image->format == IMAGE_FORMAT_YUVA) {
        copyPlane(image->pixels, image->width, image->height, 4, canvas->pixels, canvas->width, filter.x, filter.y);
    } else {
        copyPlane(image->pixels, image->width, image->height, 1, canvas->pixels, canvas->width, filter.x, filter.y);
        const int cw = (image->width + 1) / 2, ch = (image->height + 1) / 2, tcw = (canvas->width + 1) / 2;
        // Halving the offsets is exact only when both are even; imp_filter_put_frame sends odd
        // ones through format 1 instead.
        copyPlane(image->plane2, cw, ch, 1, canvas->plane2, tcw, filter.x / 2, filter.y / 2);
        copyPlane(image->plane3, cw, ch, 1, canvas->plane3, tcw, filter.x / 2, filter.y / 2);
    }
    return canvas;
}

}  // namespace

HOST_API ImpFilter* imp_filter_create(const PadFilterSetup* setup, const char* description) {
    if (!setup || !description || setup->size != static_cast<int32_t>(sizeof(PadFilterSetup)) || setup->width <= 0 ||
        setup->height <= 0)
        return nullptr;
    auto* filter = new (std::nothrow) ImpFilter{setup->width, setup->height, 0, 0, 0, 0, {}};
    if (!filter) return nullptr;
    if (!parsePad(description, *filter)) {
        delete filter;
        return nullptr;
    }
    return filter;
}

HOST_API int32_t imp_filter_put_frame(ImpFilter* filter, const Image* image, int32_t) {
    if (!filter || !image || !image->pixels || image->width != filter->inputWidth ||
        image->height != filter->inputHeight)
        return -1;
    // padded takes whatever is not format 1 to have three planes, so formats 0 and 2 must stop
    // here.
    if (image->format != IMAGE_FORMAT_YUV420 && image->format != IMAGE_FORMAT_YUVA) return -1;
    Image* canvas = nullptr;
    if (image->format == IMAGE_FORMAT_YUV420 && ((filter->x | filter->y) & 1)) {
        // Chroma of format 7 is shared by 2 x 2 blocks, which an odd offset
        // would split: pad in format 1 and come back.
        Image* full = opConvertImage(const_cast<Image*>(image), IMAGE_FORMAT_YUVA, 1);
        if (!full) return -1;
        canvas = padded(*filter, full);
        opFreeImage(full);
        // Flags 0 hands the canvas over to the conversion, which frees it even when it fails.
        canvas = canvas ? opConvertImage(canvas, IMAGE_FORMAT_YUV420, 0) : nullptr;
    } else {
        canvas = padded(*filter, image);
    }
    if (!canvas) return -1;
    try {
        filter->results.push_back(canvas);
    } catch (...) {
        // The queue did not take the canvas, so nothing else would free it.
        opFreeImage(canvas);
        return -1;
    }
    return 0;
}

// Canvases come out in the order their pictures were put in, and the caller owns what it gets;
// null means none is waiting.
HOST_API Image* imp_filter_get_frame(ImpFilter* filter, int32_t) {
    if (!filter || filter->results.empty()) return nullptr;
    Image* result = filter->results.front();
    filter->results.pop_front();
    return result;
}

HOST_API void imp_filter_destroy(ImpFilter* filter) {
    if (!filter) return;
    for (Image* image : filter->results) opFreeImage(image);
    delete filter;
}
