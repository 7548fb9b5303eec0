// The compositor's pictures from the picture pipeline and the host, and the
// editor's selection marker.
#include "gui/collage/collage_sources.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <new>
#include <vector>

#include "gui/shell/overlay_draw.h"
#include "host_image.h"
#include "host_imagefile.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/picture/image_guard.h"
#include "lumoria2/picture/picture_adjust.h"
#include "lumoria2/picture/picture_source.h"
#include "project_records.h"

Image* collageElementPicture(const Element* element, int32_t field) {
    if (!element) return nullptr;
    Image* picture = field >= 0 ? elementFieldPicture(element, field) : elementStillPicture(element);
    if (!picture) return nullptr;
    return adjustPicture(element, picture);
}

Image* collageAdjustedPictureByUid(int32_t uid) { return adjustedPictureByUid(uid); }

Image* collageFilePicture(const ImageFileRef* file, int32_t mode) {
    return file ? txGetOpImage(file, IMAGE_FORMAT_YUVA, mode) : nullptr;
}

Image* collageTurnPicture(Image* picture, double angle) {
    if (!picture) return nullptr;
    Image* result = rotateImage(0.5 * picture->width, 0.5 * picture->height, picture, 2, angle);
    if (result != picture) opFreeImage(picture);
    return result;
}

void collageDimPicture(Image* picture) {
    if (picture) applyLevels(picture, 100, 30, 30, 0);
}

void collageMarkItem(Image* picture, const CollageItem* item) { drawCollageSelection(picture, item); }

Image* collageScaledPicture(const Image* picture, int32_t width, int32_t height, int32_t pixelAspect) {
    if (!picture) return nullptr;
    Image* scaled = opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0);
    if (!scaled) return nullptr;
    if (!scaleCallback) findScaleCallback();
    if (scaleCallback(picture, scaled, 0) != 0) {
        opFreeImage(scaled);
        return nullptr;
    }
    scaled->pixelAspect = static_cast<uint16_t>(pixelAspect);
    return scaled;
}

namespace {

// The element's crop rectangle on a W x H source, clamped as cropPicture
// clamps it.
CropRect cropRect(const Element* e, int W, int H) {
    return clampCrop(e->cropX, e->cropY, e->cropWidth, e->cropHeight, W, H);
}

// The rectangle of the source scaled into the target.
int32_t scaleRect(const Image* source, const CropRect& r, Image* target) {
    if (r.x == 0 && r.y == 0 && r.width == source->width && r.height == source->height) {
        if (!scaleCallback) findScaleCallback();
        return scaleCallback(source, target, 0);
    }
    return fastPartScale(source, r.x, r.y, r.width, r.height, target, 0);
}

bool isPlainPicture(const Image* picture) {
    return picture->format == IMAGE_FORMAT_YUVA && (picture->rowStride == 0 || picture->rowStride == picture->width * 4);
}

// The rows of the crop as one picture sharing the source's pixels.
Image cropRows(const Image* source, const CropRect& r) {
    Image band = *source;
    band.pixels = source->pixels + static_cast<size_t>(r.y) * source->width * 4;
    band.height = static_cast<int16_t>(r.height);
    return band;
}

// Whether the element's levels leave every pixel of the crop as it is: the
// levels of each byte value are read off a picture of all 256 values.
bool levelsKeepCrop(const Element* e, const Image* source, const CropRect& r) {
    uint32_t values[256];
    for (uint32_t i = 0; i < 256; ++i) values[i] = (i << 24) | (i << 16) | (i << 8) | 0xFF;
    Image probe = {};
    probe.pixels = reinterpret_cast<uint8_t*>(values);
    probe.width = 256;
    probe.height = 1;
    probe.format = IMAGE_FORMAT_YUVA;
    probe.pixelAspect = 1000;
    applyLevels(&probe, e->brightness, e->contrast, e->saturation, e->gamma);
    bool keepsLuma[256], keepsChroma[256];
    for (uint32_t i = 0; i < 256; ++i) {
        keepsLuma[i] = values[i] >> 24 == i;
        keepsChroma[i] = ((values[i] >> 16) & 0xFF) == i && ((values[i] >> 8) & 0xFF) == i;
    }
    for (int y = r.y; y < r.y + r.height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(source->pixels) + static_cast<size_t>(y) * source->width;
        for (int x = r.x; x < r.x + r.width; ++x) {
            const uint32_t p = row[x];
            if (!keepsLuma[p >> 24] || !keepsChroma[(p >> 16) & 0xFF] || !keepsChroma[(p >> 8) & 0xFF]) return false;
        }
    }
    return true;
}

// The crop of a source whose levels are done, at w x h: scaled straight out
// of the source, then the quarter turn and the mirror move pixels of the
// small picture, which is the same picture up to the scaler's rounding. The
// fine angle turns a picture of the turned crop's proportions that just
// covers w x h (never more than the crop itself), which is then brought to
// w x h. The source stays with the caller.
Image* preparedFromCrop(const Element* e, const Image* source, const CropRect& r, int32_t w, int32_t h) {
    const bool quarter = e->rotation == 90 || e->rotation == 270;
    const int turnedW = quarter ? r.height : r.width, turnedH = quarter ? r.width : r.height;
    int fw = w, fh = h;
    if (e->fineAngle != 0.0) {
        const double k = std::min(1.0, std::max(static_cast<double>(w) / turnedW, static_cast<double>(h) / turnedH));
        fw = std::clamp(static_cast<int>(std::ceil(turnedW * k)), 1, turnedW);
        fh = std::clamp(static_cast<int>(std::ceil(turnedH * k)), 1, turnedH);
    }
    Image* scaled = quarter ? opAllocImage(fh, fw, IMAGE_FORMAT_YUVA, 0) : opAllocImage(fw, fh, IMAGE_FORMAT_YUVA, 0);
    if (!scaled) return nullptr;
    scaled->pixelAspect = source->pixelAspect;
    if (scaleRect(source, r, scaled) != 0) {
        opFreeImage(scaled);
        return nullptr;
    }
    if (e->rotation != 0) scaled = rotateQuarter(scaled, e->rotation);
    if (e->mirror == 1) mirrorPicture(scaled);
    if (e->fineAngle == 0.0) {
        scaled->pixelAspect = 1000;
        return scaled;
    }
    ImageGuard turned(rotateFine(scaled, e->fineAngle));
    if (!turned.image) return nullptr;
    if (turned.image->width == w && turned.image->height == h) {
        turned.image->pixelAspect = 1000;
        return turned.release();
    }
    return collageScaledPicture(turned.image, w, h, 1000);
}

// The adjusted picture at w x h from a source of our own (consumed). Levels
// are a point operation, so they go onto the crop rows in place at full
// size, where they give exactly what the full-size chain gives.
Image* preparedFromOwned(const Element* e, Image* picture, int32_t w, int32_t h) {
    ImageGuard source(picture);
    if (!isPlainPicture(picture))
        return collageScaledPicture(ImageGuard(adjustPicture(e, source.release())).image, w, h, 1000);
    const CropRect r = cropRect(e, picture->width, picture->height);
    Image band = cropRows(picture, r);
    applyLevels(&band, e->brightness, e->contrast, e->saturation, e->gamma);
    return preparedFromCrop(e, picture, r, w, h);
}

// The adjusted still at w x h, read in place from the still cache when the
// levels leave the crop as it is (neutral levels on a picture within the
// legal range), otherwise from a copy.
Image* preparedFromStill(const Element* e, int32_t w, int32_t h) {
    const Image* still = elementStillPictureInPlace(e);
    if (!still) return nullptr;
    if (isPlainPicture(still)) {
        const CropRect r = cropRect(e, still->width, still->height);
        if (levelsKeepCrop(e, still, r)) return preparedFromCrop(e, still, r, w, h);
    }
    Image* copy = opCloneImage(still, 0);
    return copy ? preparedFromOwned(e, copy, w, h) : nullptr;
}

struct KeptPicture {
    int32_t width, height;
    std::vector<uint32_t> pixels;
    uint64_t lastUse;
};

// Kept pictures by their key, least recently used dropped first; all dropped
// when the still cache is freed (the pictures of the elements may have
// changed). Found by hashing, so a collage of thousands of items costs a
// look-up an item, not a walk over everything kept.
struct PictureStore {
    std::unordered_map<std::string, KeptPicture> entries;
    size_t bytes = 0;
    uint32_t generation = 0;
    uint64_t clock = 0;
    uint64_t paintStart = 0;  // clock when the current paint began

    static std::string name(const std::vector<uint8_t>& key) { return std::string(key.begin(), key.end()); }
    void clear() {
        std::unordered_map<std::string, KeptPicture>().swap(entries);
        bytes = 0;
    }
    void checkGeneration() {
        if (generation == stillCacheGeneration()) return;
        clear();
        generation = stillCacheGeneration();
    }
    KeptPicture* find(const std::vector<uint8_t>& key) {
        checkGeneration();
        try {
            const auto found = entries.find(name(key));
            if (found == entries.end()) return nullptr;
            found->second.lastUse = ++clock;
            return &found->second;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    void keep(const std::vector<uint8_t>& key, const Image* picture) {
        checkGeneration();
        const size_t n = static_cast<size_t>(picture->width) * picture->height;
        const size_t size = n * 4;
        if (size > kCollagePictureCacheBytes) return;
        try {
            const std::string k = name(key);
            if (const auto same = entries.find(k); same != entries.end()) {
                bytes -= same->second.pixels.size() * 4;
                entries.erase(same);
            }
            while (bytes + size > kCollagePictureCacheBytes && !entries.empty()) {
                auto oldest = std::min_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
                    return a.second.lastUse < b.second.lastUse;
                });
                // A paint that needs more than the store holds keeps what it kept
                // first, rather than dropping each picture before it comes round again.
                if (oldest->second.lastUse > paintStart) return;
                bytes -= oldest->second.pixels.size() * 4;
                entries.erase(oldest);
            }
            KeptPicture kept{picture->width, picture->height, std::vector<uint32_t>(n), ++clock};
            std::memcpy(kept.pixels.data(), picture->pixels, size);
            entries.insert_or_assign(k, std::move(kept));
            bytes += size;
        } catch (const std::bad_alloc&) {
            // Not kept: the picture is made again next time.
        }
    }
};
PictureStore store;

}  // namespace

CollageKey& CollageKey::addBytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    if (!usable) return *this;
    try {
        bytes.insert(bytes.end(), p, p + size);
    } catch (const std::bad_alloc&) {
        usable = false;
    }
    return *this;
}

CollageKey& CollageKey::add(double v) { return add(std::bit_cast<uint64_t>(v)); }

CollageKey& CollageKey::addElement(const Element* e) {
    return add(e->uid).add(e->kind).add(e->avRecord).add(e->rotation).add(e->mirror).add(e->cropX).add(e->cropY)
        .add(e->cropWidth).add(e->cropHeight).add(e->brightness).add(e->contrast).add(e->saturation).add(e->gamma)
        .add(e->fineAngle);
}

Image* collageKeptPicture(const CollageKey& key) {
    if (!key.usable) return nullptr;
    const KeptPicture* k = store.find(key.bytes);
    if (!k) return nullptr;
    Image* image = opAllocImage(k->width, k->height, IMAGE_FORMAT_YUVA, 0);
    if (!image) return nullptr;
    image->pixelAspect = 1000;
    std::memcpy(image->pixels, k->pixels.data(), k->pixels.size() * 4);
    return image;
}

void collageKeepPicture(const CollageKey& key, const Image* picture) {
    if (!picture || picture->format != IMAGE_FORMAT_YUVA || picture->width <= 0 || picture->height <= 0) return;
    if (!key.usable || (picture->rowStride != 0 && picture->rowStride != picture->width * 4)) return;
    store.keep(key.bytes, picture);
}

Image* collageItemPicture(const Element* element, int32_t field, int32_t w, int32_t h) {
    if (!element || w <= 0 || h <= 0) return nullptr;
    // Only a photo's picture stays the same from field to field.
    const bool keep = element->kind == ELEM_PHOTO;
    CollageKey key;
    if (keep) {
        key.add(uint32_t{0x50524550}).addElement(element).add(w).add(h);  // "PREP"
        if (Image* kept = collageKeptPicture(key)) return kept;
    }
    Image* picture = nullptr;
    if (field < 0) {
        picture = preparedFromStill(element, w, h);
    } else if (Image* source = elementFieldPicture(element, field)) {
        picture = preparedFromOwned(element, source, w, h);
    }
    if (picture && keep && picture->width == w && picture->height == h) collageKeepPicture(key, picture);
    return picture;
}

Image* collageItemPictureReference(const Element* element, int32_t field, int32_t w, int32_t h) {
    ImageGuard picture(collageElementPicture(element, field));
    return picture.image ? collageScaledPicture(picture.image, w, h, 1000) : nullptr;
}

void collageKeptPaintStarts() { store.paintStart = store.clock; }

void collagePictureCacheFree() { store.clear(); }
size_t collagePictureCacheBytes() { return store.bytes; }
int32_t collagePictureCacheCount() { return static_cast<int32_t>(store.entries.size()); }
