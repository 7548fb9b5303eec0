// Text on the screen: FreeType glyphs of the default Debian font, cached per
// size and character, blended into the framebuffer.
#ifndef STANDIN_HAVE_FREETYPE
#define STANDIN_HAVE_FREETYPE 1
#endif
#if STANDIN_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "standin/gui/screen.h"
#include "standin/title/fonts.h"

namespace standin::gui {

namespace {

// Nominal row heights of the five fonts on a 1024 x 576 screen.
constexpr int kFontRows[] = {14, 12, 18, 22, 11};

// One rendered character. The coverage holds width * rows bytes, row after row without padding,
// from 0 (untouched) to 255 (fully covered). A default one has no pixels and no advance, so it
// draws nothing.
struct Glyph {
    int left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<uint8_t> coverage;
};

#if STANDIN_HAVE_FREETYPE
struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool tried = false;
    // The size is part of the key because each size is rendered anew. Map nodes stay in place, so
    // pointers handed out by glyph() survive later insertions.
    std::map<std::pair<int, char16_t>, Glyph> glyphs;  // (pixel size, character)
};

// Opens the font on first use. The flag is set before the attempt, so a failure is reported once
// and not tried again for each character.
Face& face() {
    static Face f;
    if (!f.tried) {
        f.tried = true;
        // The toolkit's face is the title library's default face, from the same folder.
        const std::string path = fontFileFor(kDefaultFontStem);
        // The face opens only once the library has started. A null face is the one sign of failure
        // that callers test.
        if (!path.empty() && FT_Init_FreeType(&f.library) == 0 && FT_New_Face(f.library, path.c_str(), 0, &f.face) != 0)
            f.face = nullptr;
        if (!f.face) std::fprintf(stderr, "[toolkit] no font found: texts are not drawn\n");
    }
    return f;
}

#endif

// Letters are made smaller than their row: a height of 14 gives 14 / 1.17 = 11.97, so 12 pixels.
int pixelSize(int font) { return std::max(6, static_cast<int>(std::lround(fontHeight(font) / 1.17))); }

#if STANDIN_HAVE_FREETYPE
// Returns null only when there is no face. A character that fails to load is cached as an empty
// glyph, so it is not loaded again.
const Glyph* glyph(int size, char16_t c) {
    Face& f = face();
    if (!f.face) return nullptr;
    const auto key = std::make_pair(size, c);
    if (auto it = f.glyphs.find(key); it != f.glyphs.end()) return &it->second;
    Glyph g;
    // The shared face has one current size, so it is set before each load; the width of 0 means
    // "same as the height".
    FT_Set_Pixel_Sizes(f.face, 0, size);
    if (FT_Load_Char(f.face, c, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = f.face->glyph;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.rows = static_cast<int>(slot->bitmap.rows);
        // FreeType counts advances in 1/64 pixel: 640 >> 6 is 10 pixels.
        g.advance = static_cast<int>(slot->advance.x >> 6);
        // The slot is overwritten by the next load, so the pixels are copied, row by row because
        // the pitch can differ from the width.
        g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
        for (int r = 0; r < g.rows; ++r)
            std::copy_n(slot->bitmap.buffer + r * slot->bitmap.pitch, g.width, &g.coverage[static_cast<size_t>(r) * g.width]);
    }
    return &f.glyphs.emplace(key, std::move(g)).first->second;
}

// Distance from the top of a line to its baseline. The metrics belong to the face's current size,
// hence the size call first.
int ascender(int size) {
    Face& f = face();
    if (!f.face) return size;
    FT_Set_Pixel_Sizes(f.face, 0, size);
    return static_cast<int>(f.face->size->metrics.ascender >> 6);
}
#else
// Built without FreeType (the Windows build): as without a font file, texts are not drawn.
const Glyph* glyph(int, char16_t) { return nullptr; }
int ascender(int size) { return size; }
#endif

// Mixes each colour channel by coverage and ignores the alpha of both colours; the result is
// opaque. The 127 rounds to nearest: 0 under 200 at coverage 128 gives 25727 / 255 = 100.
uint32_t blend(uint32_t under, uint32_t over, int coverage) {
    auto mix = [&](int shift) {
        const int a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
        return static_cast<uint32_t>((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
    };
    return 0xFF000000u | mix(16) | mix(8) | mix(0);
}

}  // namespace

// An unknown font number falls back to font 0, and no row gets lower than 8 pixels.
int fontHeight(int font) {
    const int row = kFontRows[font >= 0 && font < 5 ? font : 0];
    return std::max(8, static_cast<int>(std::lround(row * unitScale())));
}

int textWidth(const std::u16string& text, int font) {
    const int size = pixelSize(font);
    int width = 0;
    for (char16_t c : text) {
        const Glyph* g = glyph(size, c);
        // Without a face, half the size stands for each character, so layouts still get a usable
        // width.
        width += g ? g->advance : size / 2;
    }
    return width;
}

// Here y is the top of the line, not the baseline. The clip counts only if both its sizes are
// positive; otherwise the whole screen is open. Returns the distance the pen moved, including
// clipped characters.
int drawText(int x, int y, const std::u16string& text, int font, uint32_t argb, int clipX, int clipY, int clipWidth,
             int clipHeight) {
    Screen& s = screen();
    const int size = pixelSize(font);
    int x0 = 0, y0 = 0, x1 = s.width, y1 = s.height;
    if (clipWidth > 0 && clipHeight > 0) {
        x0 = std::max(x0, clipX);
        y0 = std::max(y0, clipY);
        x1 = std::min(x1, clipX + clipWidth);
        y1 = std::min(y1, clipY + clipHeight);
    }
    const int baseline = y + ascender(size);
    int pen = x;
    for (char16_t c : text) {
        const Glyph* g = glyph(size, c);
        if (!g) continue;
        for (int r = 0; r < g->rows; ++r) {
            // The top is measured upwards from the baseline: with baseline 20 and top 9, the first
            // row lands on 11.
            const int sy = baseline - g->top + r;
            if (sy < y0 || sy >= y1) continue;
            for (int col = 0; col < g->width; ++col) {
                const int sx = pen + g->left + col;
                const int cover = g->coverage[static_cast<size_t>(r) * g->width + col];
                // The clip was cut to the screen above, so this test also keeps the pixel index in
                // range.
                if (sx < x0 || sx >= x1 || cover == 0) continue;
                uint32_t& p = s.pixels[static_cast<size_t>(sy) * s.width + sx];
                p = blend(p, argb, cover);
            }
        }
        pen += g->advance;
    }
    return pen - x;
}

}  // namespace standin::gui
