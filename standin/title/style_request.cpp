// The style requester: a window that edits a text style's face, outline and
// shadow colours and its outline and shadow sizes, with the text shown in its
// face and size on the caller's picture as the style changes. Colours are
// picked with the palette requester. A queued style answer names the members
// it changes; without one the window runs.
#include <algorithm>
#include <cstring>
#include <string>

#include "standin/gui/toolkit.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_requester.h"
#include "host_title.h"
#include "standin/standin.h"

namespace {

using namespace standin::gui;

// vtStyleRequest compares this with the size member of the request and refuses a record of another
// size.
constexpr int32_t kRecordSize = 48;
constexpr int32_t kMaxEffectSize = 50;  // outline and shadow sizes the sliders offer

// The pointer is valid only while the string lives and stays unchanged, so the caller must keep
// the string in a variable or use it within the same expression.
const xchar* x(const std::u16string& s) { return reinterpret_cast<const xchar*>(s.c_str()); }
const xchar* x(const char16_t* s) { return reinterpret_cast<const xchar*>(s); }
std::u16string textOf(const xchar* t) { return t ? std::u16string(reinterpret_cast<const char16_t*>(t)) : u""; }

// The colour a style word shows: the outline's 0xFFFFFFFF is opaque black.
uint32_t outlineWord(uint32_t word) { return word == 0xFFFFFFFFu ? vgRGB2YUV(0x000000FFu) : word; }

// The values come as pairs of member and new value. A trailing value without a partner is ignored,
// and a later pair for the same member wins.
void applyAnswer(SaveStyle& style, const std::vector<int>& values) {
    for (size_t i = 0; i + 1 < values.size(); i += 2) {
        // The value is prepared both as a colour and as a size, and the member picks which one
        // counts. A size of 80 becomes 50.
        const uint32_t colour = vgRGB2YUV(static_cast<uint32_t>(values[i + 1]));
        const int size = std::clamp(values[i + 1], 0, kMaxEffectSize);
        switch (values[i]) {
            case STANDIN_STYLE_FACE: style.faceColour = colour; break;
            case STANDIN_STYLE_OUTLINE: style.outlineColour = colour; break;
            case STANDIN_STYLE_OUTLINE_SIZE: style.outlineSize = size; break;
            case STANDIN_STYLE_SHADOW: style.shadowColour = colour; break;
            case STANDIN_STYLE_SHADOW_SIZE: style.shadowSize = size; break;
            default: toolkitWarning("style answer: no member %d", values[i]);
        }
    }
}

struct Box {
    int x, y, width, height;  // on the screen
};

// The preview: the caller's picture stretched into the box (grey without
// one), the text in its style on it, sizes scaled as the box is to a canvas
// 720 pixels wide.
void paintPreview(const StyleRequest& request, const SaveStyle& style, const Box& box) {
    // The preview is composed off screen and written in one go at the end. Without a canvas it is
    // skipped and the window still works.
    Image* canvas = vgAllocImage(box.width, box.height, VG_IMAGE_ARGB);
    if (!canvas) return;
    auto* out = reinterpret_cast<uint32_t*>(canvas->pixels);
    const Image* back = request.previewPicture;
    // A picture in another format counts as none, since the loop below reads its pixels as YUVA
    // words.
    const bool picture = back && back->pixels && back->format == IMAGE_FORMAT_YUVA && back->width > 0 && back->height > 0;
    for (int yy = 0; yy < box.height; ++yy)
        for (int xx = 0; xx < box.width; ++xx) {
            // The cells are 8 pixels wide; neighbouring cells differ in the low bit of the sum and
            // so in their grey.
            uint32_t argb = ((xx / 8 + yy / 8) & 1) ? 0xFF707070u : 0xFF606060u;
            if (picture) {
                // Nearest-pixel stretch: for a picture 720 wide in a box 360 wide, column 100
                // reads column 200. The alpha is forced to opaque.
                const auto* p = reinterpret_cast<const uint32_t*>(back->pixels);
                argb = vgYUV2ARGB(p[static_cast<size_t>(yy * back->height / box.height) * back->width +
                                    xx * back->width / box.width]) | 0xFF000000u;
            }
            out[static_cast<size_t>(yy) * box.width + xx] = argb;
        }
    const double scale = box.width / 720.0;
    // Scaling works on a copy, so the sizes the user is editing keep their real values.
    SaveStyle shown = style;
    // A size above 0 never vanishes: in a box 360 wide, 5 becomes 3 and 1 stays 1, while 0 remains
    // 0.
    auto scaled = [&](int32_t v) { return v > 0 ? std::max(1, static_cast<int>(v * scale + 0.5)) : 0; };
    shown.outlineSize = scaled(style.outlineSize);
    shown.shadowSize = scaled(style.shadowSize);
    TextImageRequest text = {};
    text.size = 72;
    text.text = request.text;
    text.fontName = request.fontName;
    // The inner maximum keeps the upper bound at 6 or more even for a very low box, because
    // std::clamp needs bounds in order.
    text.fontSize = std::clamp(scaled(request.fontSize), 6, std::max(6, box.height - 8));
    text.flags = 9;
    text.style = &shown;
    // An empty or null text, or a failed rendering, leaves just the background in the preview.
    if (Image* letters = request.text && request.text[0] ? vtTextImageStyle(&text) : nullptr) {
        const auto* p = reinterpret_cast<const uint32_t*>(letters->pixels);
        // The letters are centred; when they are larger than the box, left or top is negative and
        // the loop skips whatever falls outside.
        const int left = (box.width - letters->width) / 2, top = (box.height - letters->height) / 2;
        for (int yy = 0; yy < letters->height; ++yy)
            for (int xx = 0; xx < letters->width; ++xx) {
                const int cx = left + xx, cy = top + yy;
                if (cx < 0 || cy < 0 || cx >= box.width || cy >= box.height) continue;
                const uint32_t word = p[static_cast<size_t>(yy) * letters->width + xx];
                // The low byte of the word is its alpha, which weighs the ink against the
                // background.
                const uint32_t a = word & 0xFF, ink = vgYUV2ARGB(word);
                uint32_t& under = out[static_cast<size_t>(cy) * box.width + cx];
                uint32_t mixed = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    const uint32_t u = (under >> shift) & 0xFF, i = (ink >> shift) & 0xFF;
                    // Adding 127 rounds the division: 100 under 200 with alpha 128 gives 38427 /
                    // 255 = 150. Alpha 0 and 255 return the background and the ink exactly.
                    mixed |= ((u * (255 - a) + i * a + 127) / 255) << shift;
                }
                under = mixed;
            }
        opFreeImage(letters);
    }
    vgWriteImage(canvas, box.x, box.y);
    opFreeImage(canvas);
}

void paintSwatch(const Box& box, uint32_t word) {
    vgRectFill(box.x, box.y, box.width, box.height, vgRGB2YUV(0x15181CFFu));
    // Inset by one pixel, this leaves the first fill visible as a frame. Setting the low byte
    // shows the colour as opaque whatever alpha the style holds.
    vgRectFill(box.x + 1, box.y + 1, box.width - 2, box.height - 2, word | 0xFF);
}

// Runs the window on a working copy; true when it was accepted.
bool runWindow(const StyleRequest& request, SaveStyle& style) {
    const int row = rowHeight(), pad = vgConvertWidth(8), width = vgConvertWidth(480);
    const int previewHeight = vgConvertWidth(140), buttonWidth = vgConvertWidth(150), swatch = row;
    // The rows of buttons start below the preview and the font line; the window height adds three
    // such rows.
    const int top = pad + previewHeight + pad + row + pad;
    const int height = top + 3 * (row + pad);
    RequesterWindow window(u"Text style", width, height);
    // A window that cannot open counts as not accepted, so the caller's style stays as it was.
    if (!window.open()) return false;
    VgPanel* panel = window.panel();
    // Gadgets are placed relative to the panel, but the preview and swatches are drawn in screen
    // coordinates and need this offset.
    const int px = panel->x, py = panel->y;  // the panel's place on the screen
    const Box preview = {px + pad, py + pad, width - 2 * pad, previewHeight};
    vgAddClickGadget(panel, pad, pad, preview.width, preview.height, 0, nullptr);
    const std::u16string font = u"Font: " + textOf(request.fontName) + u", " +
                                standinToText(std::to_string(request.fontSize));
    vgAddTextGadget(panel, pad, 2 * pad + previewHeight, width - 2 * pad, row, x(font), 0, nullptr);
    const char16_t* names[] = {u"Face colour", u"Outline colour", u"Shadow colour"};
    VgElement buttons[3];
    Box swatches[3];
    for (int i = 0; i < 3; ++i) {
        const int y = top + i * (row + pad);
        buttons[i] = vgAddTextButton(panel, pad, y, buttonWidth, row, x(names[i]), 0, nullptr);
        swatches[i] = {px + 2 * pad + buttonWidth, py + y, 2 * swatch, swatch};
    }
    // The sliders begin two pads to the right of the swatches and share the rows of the outline
    // and shadow buttons.
    const int sliderX = 4 * pad + buttonWidth + 2 * swatch;
    // Only the slider's starting position is clamped; a larger size in the style stays until the
    // slider reports a new value.
    const VgElement outlineSize = vgAddSlider(panel, sliderX, top + row + pad, width - sliderX - pad, row, 0,
                                              kMaxEffectSize, std::clamp(style.outlineSize, 0, kMaxEffectSize),
                                              x(u"Outline size"), x(u"%ld"), nullptr);
    const VgElement shadowSize = vgAddSlider(panel, sliderX, top + 2 * (row + pad), width - sliderX - pad, row, 0,
                                             kMaxEffectSize, std::clamp(style.shadowSize, 0, kMaxEffectSize),
                                             x(u"Shadow size"), x(u"%ld"), nullptr);
    auto paint = [&] {
        paintPreview(request, style, preview);
        paintSwatch(swatches[0], style.faceColour);
        paintSwatch(swatches[1], outlineWord(style.outlineColour));
        paintSwatch(swatches[2], style.shadowColour);
    };
    // The first painting happens before the message loop, so the preview is there before any
    // input.
    paint();
    // Changes go straight into the working copy owned by vtStyleRequest, and every message handled
    // here repaints the preview and swatches from it.
    return window.run([&](const GuiMessage& m) {
        const VgElement e = m.event.element;
        // The order must match the buttons and swatches, as one index serves all three.
        uint32_t* colours[] = {&style.faceColour, &style.outlineColour, &style.shadowColour};
        for (int i = 0; i < 3; ++i)
            if (e == buttons[i]) {
                // An outline of 0xFFFFFFFF is offered as opaque black. The style keeps its special
                // word unless a colour is actually accepted.
                PaletteRequest palette = {0, 3, i == 1 ? outlineWord(*colours[i]) : *colours[i], 0x6400, 0, 0};
                if (vreqPaletteRequest(&palette) == 0 && palette.answer == 1) *colours[i] = palette.colour;
            }
        if (e == outlineSize) style.outlineSize = m.event.value;
        if (e == shadowSize) style.shadowSize = m.event.value;
        paint();
    });
}

}  // namespace

HOST_API int32_t vtStyleRequest(StyleRequest* request) {
    // A refused request returns -1 before its result member is touched.
    if (!request || !request->style || request->size != kRecordSize) return -1;
    // Set in advance, so that a cancelled window or a declined answer needs no further handling.
    request->result = STYLE_REQUEST_CANCELLED;
    recordRequesterCall("style", u"Text style");
    // Edits are made on this copy and reach the caller's style only on acceptance.
    SaveStyle working = *request->style;
    StandinAnswer answer;
    bool accepted = false;
    // A queued answer replaces the window altogether, and its values are applied only if it
    // accepts.
    if (takeAnswer(answer)) {
        accepted = answer.accepted;
        if (accepted) applyAnswer(working, answer.values);
    } else {
        accepted = runWindow(*request, working);
    }
    // The return value is 0 for both outcomes, so callers must read the result member to tell
    // acceptance from cancelling.
    if (accepted) {
        *request->style = working;
        request->result = 0;
    }
    return 0;
}
