// The title library: text styles and text rendered with FreeType into
// format-1 pictures with alpha. Letters in the face colour sit on an outline
// (the letters grown by the outline size) that sits on a shadow (the outlined
// letters moved right and down by the shadow size).
#ifndef STANDIN_HAVE_FREETYPE
#define STANDIN_HAVE_FREETYPE 1
#endif
#if STANDIN_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <map>
#include <string>
#include <vector>

#include "host_gui.h"
#include "host_image.h"
#include "host_title.h"
#include "standin/standin.h"
#include "standin/title/fonts.h"

namespace {

// Turns a text request into a picture in four steps: find a font file, measure the lines,
// rasterise them into a coverage mask, then blend shadow, outline and face colours and pack the
// result into words. All sizes are settled before any drawing, so one mask size serves every
// layer. The FreeType library and its faces are shared between calls, and a face carries its
// current pixel size, which must therefore be set before measuring or drawing. The style functions
// at the end create and release the settings that the renderer reads.
constexpr int32_t kMaxFontPixels = 8192;
constexpr int32_t kMaxImageSide = 32767;
constexpr int32_t kFontNameLength = 50;

// A coverage mask: 0 no ink, 255 full ink.
struct Mask {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> values;
    Mask(int32_t w, int32_t h) : width(w), height(h), values(static_cast<size_t>(w) * h, 0) {}
    // There is no range check here, so callers keep y within 0..height-1. The widening cast makes
    // the offset a size_t product.
    uint8_t* row(int32_t y) { return values.data() + static_cast<size_t>(y) * width; }
    const uint8_t* row(int32_t y) const { return values.data() + static_cast<size_t>(y) * width; }
};

#if STANDIN_HAVE_FREETYPE
// Initialisation is attempted once. A failure is remembered as null, which openFace turns into a
// null face.
FT_Library library() {
    static FT_Library lib = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    }
    return lib;
}

// Faces stay open for the life of the process, one per font file.
FT_Face openFace(const std::string& path) {
    // Failed opens are stored as null too, so a file that could not be opened is not tried again
    // in this process.
    static std::map<std::string, FT_Face> faces;
    auto found = faces.find(path);
    if (found != faces.end()) return found->second;
    FT_Library lib = library();
    FT_Face face = nullptr;
    if (!lib || FT_New_Face(lib, path.c_str(), 0, &face) != 0) face = nullptr;
    faces[path] = face;
    return face;
}

// Code points of a 16-bit text, split into lines at line feeds.
std::vector<std::vector<uint32_t>> lines(const xchar* text) {
    // Starts with one empty line, so the result is never empty and the height formula can subtract
    // one from its size. A trailing line feed adds an empty last line.
    std::vector<std::vector<uint32_t>> out(1);
    for (; *text; ++text) {
        uint32_t cp = *text;
        if (cp == '\n') {
            out.emplace_back();
            continue;
        }
        if (cp == '\r') continue;
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        // Reading text[1] stays in bounds because the current unit is not the terminator.
        if (cp >= 0xD800 && cp < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[1] - 0xDC00);
            ++text;
        }
        out.back().push_back(cp);
    }
    return out;
}

// Measures a line by the same kerning and advance steps as drawLine, without rendering. The two
// must stay in step, or centring and the picture width no longer match the ink. The pen counts
// 1/64 pixels and is rounded up at the end: 130 gives (130 + 63) >> 6 = 3 pixels.
int32_t lineAdvance(FT_Face face, const std::vector<uint32_t>& line) {
    int64_t pen = 0;
    FT_UInt previous = 0;
    for (uint32_t cp : line) {
        const FT_UInt glyph = FT_Get_Char_Index(face, cp);
        if (previous && glyph && FT_HAS_KERNING(face)) {
            FT_Vector k;
            if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &k) == 0) pen += k.x;
        }
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0) pen += face->glyph->advance.x;
        previous = glyph;
    }
    return static_cast<int32_t>((pen + 63) >> 6);
}

// Draws one line with its pen starting at x and its baseline at y.
void drawLine(FT_Face face, const std::vector<uint32_t>& line, int32_t x, int32_t baseline, Mask& mask) {
    int64_t pen = static_cast<int64_t>(x) << 6;
    FT_UInt previous = 0;
    for (uint32_t cp : line) {
        const FT_UInt glyph = FT_Get_Char_Index(face, cp);
        if (previous && glyph && FT_HAS_KERNING(face)) {
            FT_Vector k;
            if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &k) == 0) pen += k.x;
        }
        previous = glyph;
        // A glyph that fails to load adds no advance, just as in lineAdvance.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // bitmap_left and bitmap_top are offsets from the pen and the baseline. bitmap_top counts
        // upwards while mask rows count downwards, hence the subtraction below.
        const int32_t left = static_cast<int32_t>(pen >> 6) + slot->bitmap_left;
        const int32_t top = baseline - slot->bitmap_top;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            for (uint32_t r = 0; r < bitmap.rows; ++r) {
                const int32_t y = top + static_cast<int32_t>(r);
                if (y < 0 || y >= mask.height) continue;
                // The pitch is signed in FreeType, so the row offset is computed in a signed type.
                const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
                uint8_t* target = mask.row(y);
                for (uint32_t c = 0; c < bitmap.width; ++c) {
                    const int32_t xx = left + static_cast<int32_t>(c);
                    // Taking the maximum keeps overlapping neighbours, such as kerned pairs, from
                    // overflowing a byte or erasing each other's ink.
                    if (xx >= 0 && xx < mask.width) target[xx] = std::max(target[xx], source[c]);
                }
            }
        }
        pen += slot->advance.x;
    }
}

// Sliding maximum over a window of half-width `half` along one row.
void rowMaximum(const uint8_t* row, int32_t width, int32_t half, uint8_t* out) {
    // The front index holds the maximum of the current window. Each index enters and leaves at
    // most once, so the cost is linear in the width whatever the half-width. With half 1, the row
    // 0 9 0 0 becomes 9 9 9 0.
    std::deque<int32_t> window;  // indices of decreasing values
    int32_t next = 0;
    for (int32_t x = 0; x < width; ++x) {
        const int32_t right = std::min(width - 1, x + half);
        for (; next <= right; ++next) {
            while (!window.empty() && row[window.back()] <= row[next]) window.pop_back();
            // The newest index is never below x, so the window cannot run empty when the front is
            // trimmed below.
            window.push_back(next);
        }
        while (window.front() < x - half) window.pop_front();
        out[x] = row[window.front()];
    }
}

// The mask grown by a disc of the given radius.
Mask dilate(const Mask& mask, int32_t radius) {
    Mask out(mask.width, mask.height);
    std::vector<uint8_t> grown(static_cast<size_t>(mask.width));
    for (int32_t dy = -radius; dy <= radius; ++dy) {
        // The disc is handled as horizontal chords, one per dy: for radius 2 the half-widths are
        // 0, 1, 2, 1, 0. Each output pixel keeps the largest value found over all chords.
        const int32_t half = static_cast<int32_t>(std::floor(std::sqrt(double(radius) * radius - double(dy) * dy)));
        for (int32_t y = 0; y < mask.height; ++y) {
            const int32_t sourceY = y + dy;
            if (sourceY < 0 || sourceY >= mask.height) continue;
            rowMaximum(mask.row(sourceY), mask.width, half, grown.data());
            uint8_t* target = out.row(y);
            for (int32_t x = 0; x < mask.width; ++x) target[x] = std::max(target[x], grown[x]);
        }
    }
    return out;
}

struct Colour {
    double y, cb, cr, a;  // bytes; a in 0..1
};

// Unpacks luma from the top byte, then cb, cr and alpha from the lowest: 0xEB8080FF becomes 235,
// 128, 128 and 1.0.
Colour colourOf(uint32_t word) {
    return {double(word >> 24), double((word >> 16) & 0xFF), double((word >> 8) & 0xFF), (word & 0xFF) / 255.0};
}

// Paints a layer of the given colour through a mask (moved by dx, dy) under
// the "over" rule onto the accumulated colour and alpha planes.
void paintLayer(const Mask& mask, int32_t dx, int32_t dy, Colour colour, std::vector<Colour>& canvas,
                int32_t width, int32_t height) {
    if (colour.a <= 0.0) return;
    for (int32_t y = 0; y < mask.height; ++y) {
        const int32_t ty = y + dy;
        if (ty < 0 || ty >= height) continue;
        const uint8_t* row = mask.row(y);
        for (int32_t x = 0; x < mask.width; ++x) {
            if (!row[x]) continue;
            const int32_t tx = x + dx;
            if (tx < 0 || tx >= width) continue;
            Colour& d = canvas[static_cast<size_t>(ty) * width + tx];
            // Coverage scales the layer's own alpha. Luma 235 at coverage 128 over opaque luma 16
            // gives a of about 0.502 and a result near 126.
            const double a = colour.a * row[x] / 255.0;
            const double outA = a + d.a * (1.0 - a);
            if (outA <= 0.0) continue;
            // Colours are stored unmultiplied, so they are weighted by alpha here and divided by
            // outA below. On a still transparent pixel keep is 0, and the canvas's starting colour
            // does not tint the layer.
            const double keep = d.a * (1.0 - a);
            d.y = (colour.y * a + d.y * keep) / outA;
            d.cb = (colour.cb * a + d.cb * keep) / outA;
            d.cr = (colour.cr * a + d.cr * keep) / outA;
            d.a = outA;
        }
    }
}

uint32_t toByte(double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); }
#endif

std::string fontNameOf(const xchar* name) {
    if (!name) return {};
    // At most 50 units are read, so a name filling its whole field needs no terminator; the extra
    // zeroed slot supplies one.
    xchar bounded[kFontNameLength + 1] = {};
    for (int32_t i = 0; i < kFontNameLength && name[i]; ++i) bounded[i] = name[i];
    return standinFromText(bounded);
}

// Face names compare without case, spaces, hyphens or underscores.
std::string fontKey(const std::string& name) {
    std::string key;
    // The unsigned type matters: isalnum and tolower are undefined for negative values other than
    // EOF.
    for (unsigned char c : name)
        if (std::isalnum(c)) key += static_cast<char>(std::tolower(c));
    return key;
}

}  // namespace

namespace standin {

std::string fontFileFor(const std::string& name) {
    const std::string directory = fontDirectory();
    std::string fallback;
    const std::string wanted = fontKey(name);
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string file = entry->d_name;
            if (file.size() < 5 || file.compare(file.size() - 4, 4, ".ttf") != 0) continue;
            const std::string stem = file.substr(0, file.size() - 4);
            if (!wanted.empty() && fontKey(stem) == wanted) {
                closedir(dir);
                return directory + "/" + file;
            }
            if (stem == kDefaultFontStem) fallback = directory + "/" + file;
        }
        closedir(dir);
    }
    return fallback;
}

std::string fontDirectory() {
    const char* configured = std::getenv("LUMORIA2_FONT_DIR");
    return configured && *configured ? configured : kDefaultFontDirectory;
}

}  // namespace standin

HOST_API Image* vtTextImageStyle(const TextImageRequest* request) {
    if (!request || !request->text || !request->text[0]) return nullptr;
    if (request->fontSize <= 0 || request->fontSize > kMaxFontPixels) return nullptr;
    const std::string path = standin::fontFileFor(fontNameOf(request->fontName));
    if (path.empty()) return nullptr;
#if !STANDIN_HAVE_FREETYPE
    // Built without FreeType (the Windows build): no text picture can be made.
    return nullptr;
#else
    FT_Face face = openFace(path);
    // A width of 0 tells FreeType to use the height for both. The size is set on every call
    // because the cached face keeps the one from the last request.
    if (!face || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(request->fontSize)) != 0) return nullptr;

    SaveStyle plain;
    const SaveStyle* style = request->style;
    if (!style) {
        // Zeroed sizes mean no outline and no shadow, so a request without a style gets letters
        // only.
        std::memset(&plain, 0, sizeof plain);
        plain.faceColour = vgRGB2YUV(0xFFFFFFFFu);
        style = &plain;
    }
    const int32_t outline = std::clamp(style->outlineSize, 0, kMaxFontPixels);
    const int32_t shadow = std::clamp(style->shadowSize, 0, kMaxFontPixels);

    const auto text = lines(request->text);
    const int32_t ascender = static_cast<int32_t>((face->size->metrics.ascender + 63) >> 6);
    // FreeType's descender is negative below the baseline, so it is negated before rounding up to
    // whole pixels.
    const int32_t descender = static_cast<int32_t>((-face->size->metrics.descender + 63) >> 6);
    const int32_t lineHeight = std::max<int32_t>(1, static_cast<int32_t>((face->size->metrics.height + 63) >> 6));
    std::vector<int32_t> advances;
    // Starting at 1 keeps the picture at least one pixel wide when the text holds nothing but line
    // feeds.
    int32_t textWidth = 1;
    for (const auto& line : text) {
        advances.push_back(lineAdvance(face, line));
        textWidth = std::max(textWidth, advances.back());
    }
    const int64_t textHeight = static_cast<int64_t>(text.size() - 1) * lineHeight + ascender + descender;
    // The outline needs room on both sides, the shadow only on the right and below: text 100 wide
    // with outline 3 and shadow 2 gives 108. The limits are checked in 64 bits before the sizes
    // are narrowed and memory is taken.
    const int64_t width = textWidth + 2 * int64_t(outline) + shadow;
    const int64_t height = textHeight + 2 * int64_t(outline) + shadow;
    if (width > kMaxImageSide || height > kMaxImageSide || height <= 0) return nullptr;

    // The letters, each line centred, inside the outline's margin.
    Mask letters(static_cast<int32_t>(width), static_cast<int32_t>(height));
    for (size_t i = 0; i < text.size(); ++i)
        drawLine(face, text[i], outline + (textWidth - advances[i]) / 2,
                 outline + static_cast<int32_t>(i) * lineHeight + ascender, letters);
    const Mask outlined = outline > 0 ? dilate(letters, outline) : letters;

    // All ones is a marker for the default outline colour, not a colour itself; vtAllocSaveStyle
    // stores the same marker.
    const uint32_t outlineWord = style->outlineColour == 0xFFFFFFFFu ? vgRGB2YUV(0x000000FFu) : style->outlineColour;
    std::vector<Colour> canvas(static_cast<size_t>(width) * height, Colour{16, 128, 128, 0});
    // Layers go bottom to top, and this order must hold. The outline layer is the whole grown
    // shape, so it shows through letters whose face colour is partly transparent.
    if (shadow > 0)
        paintLayer(outlined, shadow, shadow, colourOf(style->shadowColour), canvas, letters.width, letters.height);
    if (outline > 0) paintLayer(outlined, 0, 0, colourOf(outlineWord), canvas, letters.width, letters.height);
    paintLayer(letters, 0, 0, colourOf(style->faceColour), canvas, letters.width, letters.height);

    Image* image = opAllocImage(letters.width, letters.height, IMAGE_FORMAT_YUVA, 0);
    if (!image) return nullptr;
    image->pixelAspect = 1000;
    auto* pixels = reinterpret_cast<uint32_t*>(image->pixels);
    for (size_t i = 0; i < canvas.size(); ++i) {
        const Colour& c = canvas[i];
        // A pixel no layer touched packs to 0x10808000: black with zero alpha.
        pixels[i] = (toByte(c.y) << 24) | (toByte(c.cb) << 16) | (toByte(c.cr) << 8) | toByte(c.a * 255.0);
    }
    return image;
#endif
}

HOST_API SaveStyle* vtAllocSaveStyle(void) {
    // calloc leaves the outline and shadow sizes at 0, so the colours set below for them take
    // effect only once a caller sets a size.
    auto* style = static_cast<SaveStyle*>(std::calloc(1, sizeof(SaveStyle)));
    if (!style) return nullptr;
    std::memcpy(style->tag, "SAH1", 4);
    style->faceColour = vgRGB2YUV(0xFFFFFFFFu);
    style->outlineColour = 0xFFFFFFFFu;
    style->reserved28 = -1;
    style->shadowColour = vgRGB2YUV(0x7F7F7FFFu);
    style->reserved56 = -1;
    style->reserved460 = 112;
    return style;
}

// Pairs with the calloc in vtAllocSaveStyle; null is accepted, as free ignores it.
HOST_API void vtFreeSaveStyle(SaveStyle* style) { std::free(style); }
