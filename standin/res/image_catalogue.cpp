// Image catalogues: <resources>/icons/<name>/<number>.png, decoded with
// libpng into format-1 images when the catalogue is loaded.
#ifndef STANDIN_HAVE_PHOTO_LIBS
#define STANDIN_HAVE_PHOTO_LIBS 1
#endif
#if STANDIN_HAVE_PHOTO_LIBS
#include <png.h>
#endif

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "standin/core/state.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_logger.h"
#include "host_res.h"
#include "standin/res/catalogue.h"

namespace {

constexpr const char* kModule = "standin\\res";
constexpr int32_t kIconUnreadable = 7201;  // an icon file is not a PNG picture; it is left out

// The catalogue number of a file named "<digits>.png", or -1.
int32_t iconNumber(const std::filesystem::path& file) {
    if (file.extension() != ".png") return -1;
    const std::string stem = file.stem().string();
    if (stem.empty() || stem.size() > 9) return -1;
    for (char c : stem)
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    return std::atoi(stem.c_str());
}

// A format-1 picture of the PNG file, or null when it cannot be decoded.
#if STANDIN_HAVE_PHOTO_LIBS
Image* decodeIcon(const std::filesystem::path& file) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) return nullptr;
    png.format = PNG_FORMAT_RGBA;
    if (png.width == 0 || png.height == 0 || png.width > 4096 || png.height > 4096) {
        png_image_free(&png);
        return nullptr;
    }
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return nullptr;
    }
    Image* image = opAllocImage(static_cast<int32_t>(png.width), static_cast<int32_t>(png.height), IMAGE_FORMAT_YUVA, 0);
    if (!image) return nullptr;
    image->pixelAspect = 1000;
    auto* words = reinterpret_cast<uint32_t*>(image->pixels);
    for (size_t i = 0, n = size_t{png.width} * png.height; i < n; ++i) {
        const uint8_t* p = &rgba[4 * i];
        words[i] = vgRGB2YUV(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    }
    return image;
}
#else
// Built without libpng (the Windows build): the catalogue holds no icons.
Image* decodeIcon(const std::filesystem::path&) { return nullptr; }
#endif

}  // namespace

HOST_API ResCatalogue* resLoadImages(const char* name) {
    if (!standin::validCatalogueName(name)) return nullptr;  // a name, never a path
    const std::filesystem::path folder = std::filesystem::path(standin::state().resourceDir) / "icons" / name;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return nullptr;
    auto* catalogue = new ResCatalogue;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const int32_t number = iconNumber(entry.path());
        if (number < 0 || !entry.is_regular_file(ec)) continue;
        Image* icon = decodeIcon(entry.path());
        if (!icon) {
            loggerMessage(LOG_LEVEL_ERROR, kIconUnreadable, kModule, 0, entry.path().string().c_str());
            continue;
        }
        if (Image*& slot = catalogue->images[number]) opFreeImage(slot);  // "07.png" beside "7.png": the last wins
        catalogue->images[number] = icon;
    }
    return catalogue;
}

HOST_API void resFreeImages(ResCatalogue* catalogue) {
    if (!catalogue) return;
    for (auto& [number, image] : catalogue->images) opFreeImage(image);
    delete catalogue;
}

HOST_API Image* resGetImage(ResCatalogue* catalogue, int32_t number) {
    if (!catalogue) return nullptr;
    auto it = catalogue->images.find(number);
    return it == catalogue->images.end() ? nullptr : it->second;
}
