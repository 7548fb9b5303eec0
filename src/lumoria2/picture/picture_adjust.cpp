/*
 * Applies an element's picture settings: crop, quarter turn, levels, mirror and fine angle, run in
 * that order by adjustPicture. Steps that change the size build a new image and free the old one,
 * while levels and mirroring work in place, so a caller must go on with the returned pointer.
 * Crop, quarter turns and mirror act on format-1 pictures only and leave others as they are. Row
 * loops that are split into bands write separate rows, so the bands do not depend on each other.
 * Two further functions carry an element's crop rectangle between the unturned and the turned
 * picture.
 */
#include "lumoria2/picture/picture_adjust.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host_image.h"
#include "lumoria2/entry/log.h"
#include "project_records.h"
#include "row_split.h"

namespace {

constexpr int32_t kTurn90Alloc = 2505;
constexpr int32_t kTurn180Alloc = 2530;
constexpr int32_t kTurn270Alloc = 2553;

// A stride of 0 means rows without gaps, four bytes to the pixel, so this is for format-1 pictures
// only.
uint32_t* row(Image* image, int y) {
    const size_t stride = image->rowStride ? static_cast<size_t>(image->rowStride) : size_t(image->width) * 4;
    return reinterpret_cast<uint32_t*>(image->pixels + y * stride);
}
const uint32_t* row(const Image* image, int y) { return row(const_cast<Image*>(image), y); }

// A missing aspect of 0 counts as square, which also keeps rotateImage from dividing by 0.
double aspectOf(const Image* image) { return (image->pixelAspect ? image->pixelAspect : 1000) / 1000.0; }

}  // namespace

CropRect clampCrop(int32_t x, int32_t y, int32_t width, int32_t height, int32_t pictureWidth, int32_t pictureHeight) {
    // A negative origin would read before the picture: clamp it like the far edges.
    CropRect r = {std::max(x, 0), std::max(y, 0), width, height};
    // An origin beyond the picture goes back to 0 before the width is cut. In a picture 720 wide,
    // x = 700 with width 100 leaves 20 columns, while x = 800 starts again at 0 with all 100.
    if (r.x >= pictureWidth) r.x = 0;
    if (r.x + r.width > pictureWidth) r.width = pictureWidth - r.x;
    if (r.y >= pictureHeight) r.y = 0;
    if (r.y + r.height > pictureHeight) r.height = pictureHeight - r.y;
    // An empty or negative size selects the whole picture, so a crop that was never set changes
    // nothing.
    if (r.width <= 0 || r.height <= 0) return {0, 0, pictureWidth, pictureHeight};
    return r;
}

Image* cropPicture(Image* image, int16_t x, int16_t y, int16_t width, int16_t height) {
    if (!image) return nullptr;
    const CropRect c = clampCrop(x, y, width, height, image->width, image->height);
    // The whole picture needs no copy; the input itself goes back.
    if (c.x == 0 && c.y == 0 && c.width == image->width && c.height == image->height) return image;
    if (image->format != IMAGE_FORMAT_YUVA) return image;
    Image* result = opAllocImage(c.width, c.height, image->format, 0);
    // Without memory the picture stays uncropped, and still belongs to the caller through the
    // return value.
    if (!result) return image;
    result->pixelAspect = image->pixelAspect;
    common::splitRows(c.height, size_t(c.width), [&](int begin, int end) {
        for (int r = begin; r < end; ++r) std::memcpy(row(result, r), row(image, c.y + r) + c.x, size_t(c.width) * 4);
    });
    opFreeImage(image);
    return result;
}

Image* rotateQuarter(Image* image, int32_t degrees) {
    if (!image || (degrees != 90 && degrees != 180 && degrees != 270) || image->format != IMAGE_FORMAT_YUVA)
        return image;
    const int W = image->width, H = image->height;
    // A quarter turn swaps width and height; a half turn keeps them.
    Image* result = degrees == 180 ? opAllocImage(W, H, image->format, 0) : opAllocImage(H, W, image->format, 0);
    if (!result) {
        logError(degrees == 90 ? kTurn90Alloc : degrees == 180 ? kTurn180Alloc : kTurn270Alloc);
        return image;
    }
    result->pixelAspect = 1000;
    // Each output pixel fetches the source pixel turned onto it, in bands of output rows.
    const int RW = result->width;
    common::splitRows(result->height, static_cast<size_t>(RW), [&](int begin, int end) {
        for (int oy = begin; oy < end; ++oy) {
            uint32_t* out = row(result, oy);
            switch (degrees) {
                // Clockwise: the top left output pixel comes from the bottom left of the source,
                // and output row oy reads source column oy from the bottom up.
                case 90:
                    for (int ox = 0; ox < RW; ++ox) out[ox] = row(image, H - 1 - ox)[oy];
                    break;
                // Both axes run backwards, so one source row serves a whole output row.
                case 180: {
                    const uint32_t* src = row(image, H - 1 - oy);
                    for (int ox = 0; ox < RW; ++ox) out[ox] = src[W - 1 - ox];
                    break;
                }
                // 270 degrees, the only value left after the check at the top: output row 0 is the
                // source's last column, read from the top down.
                default:
                    for (int ox = 0; ox < RW; ++ox) out[ox] = row(image, ox)[W - 1 - oy];
                    break;
            }
        }
    });
    opFreeImage(image);
    return result;
}

void mirrorPicture(Image* image) {
    if (!image || image->format != IMAGE_FORMAT_YUVA) return;
    const int W = image->width;
    common::splitRows(image->height, static_cast<size_t>(W), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            uint32_t* r = row(image, y);
            // Swaps pairs from the outside in; the middle pixel of an odd width stays where it is.
            for (int k = 0; k < W / 2; ++k) std::swap(r[k], r[W - 1 - k]);
        }
    });
}

// Builds one table for luma and one for chroma, then sends each sample through them, so the
// arithmetic runs 256 times whatever the picture's size. Brightness, contrast and saturation are
// percentages, with 100 for no change.
void applyLevels(Image* image, int32_t brightness, int32_t contrast, int32_t saturation, int32_t gamma) {
    if (!image) return;
    uint8_t range[4] = {16, 235, 16, 240};
    opGetPixelRange(range, 0);
    // 100 would make the exponent 0 and turn each level the curve touches into 255, so the nearest
    // lower value is used.
    if (gamma == 100) gamma = 99;
    // Gamma 0 is the identity; skipping the power keeps it exact.
    const double exponent = std::pow((100 - gamma) / 100.0, 3.0);
    uint8_t lumaTable[256], chromaTable[256];
    for (int i = 0; i < 256; ++i) {
        // Brightness scales from 0 and contrast spreads around 128. Level 100 at brightness 120
        // becomes 120, and contrast 150 then takes it to 116.
        const int16_t a = static_cast<int16_t>((i * brightness) / 100);
        int16_t y = static_cast<int16_t>(((a - 128) * contrast) / 100 + 128);
        // Levels up to 10 skip the curve, so the darkest tones are not lifted. Gamma 50 gives the
        // exponent 0.125, which raises 128 to 233.
        if (y > 10 && gamma != 0) y = static_cast<int16_t>(std::trunc(255.0 * std::pow(y / 255.0, exponent)));
        // Clamped last, so no setting can push a level outside the range or wrap it in the cast to
        // a byte.
        lumaTable[i] = static_cast<uint8_t>(std::clamp<int>(y, range[0], range[1]));
        // Chroma is centred on 128, so saturation 0 gives grey and 128 itself never moves.
        const int c = (saturation * (i - 128)) / 100 + 128;
        chromaTable[i] = static_cast<uint8_t>(std::clamp<int>(c, range[2], range[3]));
    }
    const size_t n = static_cast<size_t>(image->width) * image->height;
    uint8_t* p = image->pixels;
    switch (image->format) {
        case IMAGE_FORMAT_YUVA: {
            auto* words = reinterpret_cast<uint32_t*>(p);
            const size_t width = static_cast<size_t>(image->width);
            common::splitRows(image->height, width, [&](int begin, int end) {
                for (size_t i = begin * width; i < end * width; ++i) {
                    const uint32_t w = words[i];
                    // The word holds luma in its top byte, then two chroma bytes, then alpha,
                    // which passes through unchanged.
                    words[i] = (uint32_t{lumaTable[w >> 24]} << 24) |
                               (uint32_t{chromaTable[(w >> 16) & 0xFF]} << 16) |
                               (uint32_t{chromaTable[(w >> 8) & 0xFF]} << 8) | (w & 0xFF);
                }
            });
            break;
        }
        // A full block of luma comes first, followed by as many chroma bytes.
        case IMAGE_FORMAT_PLANAR:
            for (size_t i = 0; i < n; ++i) p[i] = lumaTable[p[i]];
            for (size_t i = n; i < 2 * n; ++i) p[i] = chromaTable[p[i]];
            break;
        // Chroma and luma bytes alternate, chroma first.
        case IMAGE_FORMAT_PACKED:
            for (size_t i = 0; i < n; ++i) {
                p[2 * i] = chromaTable[p[2 * i]];
                p[2 * i + 1] = lumaTable[p[2 * i + 1]];
            }
            break;
        case IMAGE_FORMAT_YUV420:
            for (size_t i = 0; i < n; ++i) p[i] = lumaTable[p[i]];
            // Each chroma plane has a quarter as many samples as luma, and a missing plane is
            // skipped.
            for (size_t i = 0; i < n / 4; ++i) {
                if (image->plane2) image->plane2[i] = chromaTable[image->plane2[i]];
                if (image->plane3) image->plane3[i] = chromaTable[image->plane3[i]];
            }
            break;
        default: break;
    }
}

Image* rotateFine(Image* image, double angle) {
    // The test for 0 has to come first: rotateImage returns its source for that angle, and the
    // free below would then release the result.
    if (!image || angle == 0.0) return image;
    Image* result = rotateImage(image->width * 0.5, image->height * 0.5, image, 1, angle);
    opFreeImage(image);
    return result;
}

namespace {

// Alpha-aware bilinear sample of a format-1 source at (xs, ys).
uint32_t sampleBilinear(const Image* source, double xs, double ys) {
    const int W = source->width, H = source->height;
    const double kf = std::floor(xs), lf = std::floor(ys);
    // A position less than one pixel before the picture still has neighbours inside and is
    // blended; anything farther out gives a fully transparent grey.
    if (kf < -1 || kf >= W || lf < -1 || lf >= H) return 0x80808000u;
    const int k = static_cast<int>(kf), l = static_cast<int>(lf);
    const double fx = xs - kf, fy = ys - lf;
    const int nx[4] = {k, k + 1, k, k + 1}, ny[4] = {l, l, l + 1, l + 1};
    const double weight[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    // With all four neighbours inside, the bounds test in the loop can be skipped.
    const bool interior = k >= 0 && k < W - 1 && l >= 0 && l < H - 1;
    double sw = 0, sy = 0, scb = 0, scr = 0, sa = 0;
    for (int n = 0; n < 4; ++n) {
        if (!interior && (nx[n] < 0 || nx[n] >= W || ny[n] < 0 || ny[n] >= H)) continue;
        const uint32_t p = row(source, ny[n])[nx[n]];
        const uint32_t alpha = p & 0xFF;
        // A transparent neighbour adds neither colour nor weight, so its hidden colour cannot
        // bleed into the edge.
        if (!alpha) continue;
        const double w = weight[n];
        sw += w;
        sy += (p >> 24) * w;
        scb += (static_cast<double>((p >> 16) & 0xFF) - 128.0) * w;
        scr += (static_cast<double>((p >> 8) & 0xFF) - 128.0) * w;
        sa += alpha * w;
    }
    if (sw == 0) return 0;
    const auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(std::trunc(v), 0.0, 255.0)); };
    // Colour is divided by the weight found, alpha is not. Half a pixel outside an opaque edge the
    // weight is 0.5, so the colour stays full and alpha drops to 127, which softens the edge.
    return (byte(sy / sw) << 24) | (byte(128.0 + scb / sw) << 16) | (byte(128.0 + scr / sw) << 8) | byte(sa);
}

// Nearest neighbour for the one- and two-byte formats; row 0 is never read.
void sampleNearest(const Image* source, double xs, double ys, uint8_t* out, int bytes) {
    const int k = static_cast<int>(std::floor(xs)), l = static_cast<int>(std::floor(ys));
    if (k < 0 || k >= source->width || l < 1 || l >= source->height) {
        std::memset(out, 0, bytes);
        return;
    }
    const size_t stride = source->rowStride ? source->rowStride : size_t(source->width) * bytes;
    std::memcpy(out, source->pixels + l * stride + size_t(k) * bytes, bytes);
}

}  // namespace

// Works backwards: each result pixel is turned back into source coordinates and sampled there, so
// no holes appear. Mode 2 enlarges the result until the turned picture fits; other modes keep the
// size and zoom in. The source is not freed, and for angle 0 it is itself the result.
Image* rotateImage(double cx, double cy, const Image* source, int32_t mode, double angle) {
    if (!source) return nullptr;
    if (angle == 0.0) return const_cast<Image*>(source);
    const double r = angle / 180.0 * 3.141592654, s = std::sin(r), c = std::cos(r);
    const double as = aspectOf(source);
    const int W = source->width, H = source->height;
    // Turning in unequal pixels would skew the picture, so the geometry uses square ones: a width
    // of 1100 at aspect 1.1 counts as 1000.
    const int wsq = static_cast<int>(std::trunc(W / as));
    const double hw = wsq * 0.5, hh = H * 0.5;
    int resultW = wsq, resultH = H;
    double t = 1.0;
    if (mode == 2) {
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (const auto& [x, y] : {std::pair{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}) {
            const double xr = x * c + y * s, yr = y * c - x * s;
            minX = std::min(minX, xr), maxX = std::max(maxX, xr);
            minY = std::min(minY, yr), maxY = std::max(maxY, yr);
        }
        // Rounds up to a multiple of 4: an extent of 101 gives 104, while 100 stays 100.
        resultW = static_cast<int>(std::ceil(maxX - minX + 3)) / 4 * 4;
        resultH = static_cast<int>(std::ceil(maxY - minY + 3)) / 4 * 4;
    } else {
        const double L = std::max(hw, hh), M = std::min(hw, hh);
        // The zoom that keeps the corners of the frame inside the turned picture. For 1920 x 1080
        // it is about 1.29 at 10 degrees and 1.78 at 90.
        t = std::fabs(c) + (L / M) * std::fabs(s);
    }
    // An angle that is not a number leaves no box to grow into, and 0 x 0
    // would ask the host for its default image, which nothing here would write.
    if (resultW <= 0 || resultH <= 0) return nullptr;
    Image* result = opAllocImage(resultW, resultH, source->format, 4);
    if (!result) return nullptr;
    const double at = aspectOf(result);
    const int bytes = source->format == IMAGE_FORMAT_YUVA ? 4 : source->format == 8 ? 2 : 1;
    const size_t resultStride = result->rowStride ? result->rowStride : size_t(resultW) * bytes;
    for (int i = 0; i < resultH; ++i) {
        // Measures from the middle of the result: with a source 800 high, cy = 400 and a result
        // 1000 high, row 500 gives 0.
        const double dy = i - cy - (resultH - H) / 2;
        uint8_t* out = result->pixels + i * resultStride;
        for (int j = 0; j < resultW; ++j) {
            const double dx = (j - cx - (resultW - W) / 2) / at;
            // Turns the offset back, takes out the zoom and converts square pixels to source
            // columns with the source's aspect.
            const double xs = cx + as * (dx * c + dy * s) / t;
            const double ys = cy + (dy * c - dx * s) / t;
            if (bytes == 4)
                reinterpret_cast<uint32_t*>(out)[j] = sampleBilinear(source, xs, ys);
            else
                sampleNearest(source, xs, ys, out + size_t(j) * bytes, bytes);
        }
    }
    return result;
}

// `ws` and `hs` are the size of the unturned picture, and the rectangle follows the same turn as
// rotateQuarter. In 720 x 576, a 100 x 50 crop at (10, 20) turned by 90 becomes 50 x 100 at (506,
// 10).
void cropToRotated(Element* e, int32_t ws, int32_t hs) {
    if (!e) return;
    const int x = e->cropX, y = e->cropY, w = e->cropWidth, h = e->cropHeight;
    int nx = x, ny = y, nw = w, nh = h;
    switch (e->rotation) {
        case 90: nx = hs - y - h, ny = x, nw = h, nh = w; break;
        case 180: nx = ws - w - x, ny = hs - h - y; break;
        case 270: nx = y, ny = ws - x - w, nw = h, nh = w; break;
        default: return;
    }
    e->cropX = static_cast<int16_t>(nx), e->cropY = static_cast<int16_t>(ny);
    e->cropWidth = static_cast<int16_t>(nw), e->cropHeight = static_cast<int16_t>(nh);
}

// Undoes cropToRotated with the same `ws` and `hs`, still the unturned size: 50 x 100 at (506, 10)
// in 720 x 576 goes back to 100 x 50 at (10, 20).
void cropFromRotated(Element* e, int32_t ws, int32_t hs) {
    if (!e) return;
    const int x = e->cropX, y = e->cropY, w = e->cropWidth, h = e->cropHeight;
    int nx = x, ny = y, nw = w, nh = h;
    switch (e->rotation) {
        case 90: nx = y, ny = hs - w - x, nw = h, nh = w; break;
        case 180: nx = ws - w - x, ny = hs - h - y; break;
        case 270: nx = ws - h - y, ny = x, nw = h, nh = w; break;
        default: return;
    }
    e->cropX = static_cast<int16_t>(nx), e->cropY = static_cast<int16_t>(ny);
    e->cropWidth = static_cast<int16_t>(nw), e->cropHeight = static_cast<int16_t>(nh);
}

Image* adjustPicture(const Element* e, Image* picture) {
    if (!e || !picture) return picture;
    // The crop comes before the turn, so the element's rectangle is read here in unturned
    // coordinates.
    picture = cropPicture(picture, e->cropX, e->cropY, e->cropWidth, e->cropHeight);
    if (e->rotation != 0) picture = rotateQuarter(picture, e->rotation);
    applyLevels(picture, e->brightness, e->contrast, e->saturation, e->gamma);
    // Mirrors after the quarter turn, so left and right are those of the turned picture.
    if (e->mirror == 1) mirrorPicture(picture);
    if (e->fineAngle != 0.0) picture = rotateFine(picture, e->fineAngle);
    return picture;
}
