// Drawing the retained tree: windows, panels, frames and every kind of gadget.
// The look is plain: flat faces, one-pixel borders, legible text; disabled
// gadgets greyed, active toggles and selected cells marked.
#include <algorithm>
#include <cstdio>

#include "standin/gui/screen.h"
#include "standin/gui/toolkit.h"
#include "host_image.h"

namespace standin::gui {

namespace {

std::u16string itemText(const ListItem* item) {
    return item && item->text ? std::u16string(reinterpret_cast<const char16_t*>(item->text)) : std::u16string();
}

// Mixes each colour channel by alpha from 0 to 255, and the 127 rounds to the nearest value. Black
// under white at alpha 128 gives (255 * 128 + 127) / 255 = 128; alpha 0 keeps the lower pixel and
// 255 replaces it. The result is opaque.
uint32_t blendPixel(uint32_t under, uint32_t argb, int alpha) {
    auto mix = [&](int shift) {
        const int a = (under >> shift) & 0xFF, b = (argb >> shift) & 0xFF;
        return static_cast<uint32_t>((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
    };
    return 0xFF000000u | mix(16) | mix(8) | mix(0);
}

// Draws a host image (format 1 with its alpha, or a screen picture) centred in a box.
void drawImage(const Image* image, int x, int y, int width, int height) {
    if (!image || !image->pixels) return;
    Screen& s = screen();
    // A larger image is cut evenly on both sides. For a box 100 wide at x 10 and an image 140
    // wide, left is -10, so columns 20 to 119 are drawn.
    const int left = x + (width - image->width) / 2, top = y + (height - image->height) / 2;
    const auto* words = reinterpret_cast<const uint32_t*>(image->pixels);
    for (int row = std::max(0, y - top); row < image->height && top + row < y + height; ++row) {
        const int sy = top + row;
        // The box itself may reach past the screen, so each row and column is also checked against
        // the screen before its pixel is touched.
        if (sy < 0 || sy >= s.height) continue;
        for (int col = std::max(0, x - left); col < image->width && left + col < x + width; ++col) {
            const int sx = left + col;
            if (sx < 0 || sx >= s.width) continue;
            // Rows follow each other without padding. A screen picture is copied as opaque, while
            // a YUVA word holds its alpha in the low byte and is blended; other formats draw
            // nothing.
            const uint32_t w = words[static_cast<size_t>(row) * image->width + col];
            uint32_t& p = s.pixels[static_cast<size_t>(sy) * s.width + sx];
            if (image->format == VG_IMAGE_ARGB)
                p = w | 0xFF000000u;
            else if (image->format == IMAGE_FORMAT_YUVA)
                p = blendPixel(p, vgYUV2ARGB(w), static_cast<int>(w & 0xFF));
        }
    }
}

void centredText(const std::u16string& text, int x, int y, int width, int height, uint32_t colour, int font = 0) {
    const int tw = textWidth(text, font);
    // Text wider than the box starts 2 pixels in, so its beginning stays readable and its end is
    // clipped.
    drawText(x + std::max(2, (width - tw) / 2), y + (height - fontHeight(font)) / 2, text, font, colour, x, y, width,
             height);
}

std::u16string sliderText(const Gadget* g) {
    xchar buffer[64] = {};
    if (g->valueText) {
        g->valueText(g->value, buffer);
        // The callback fills a buffer of 64 units; ending it here bounds the string even if the
        // callback filled it all.
        buffer[63] = 0;
        return reinterpret_cast<const char16_t*>(buffer);
    }
    std::string format;
    for (char16_t c : g->valueFormat) format.push_back(static_cast<char>(c));
    if (format.empty()) format = "%ld";
    char narrow[64];
    // Only the two value formats of the toolkit are honoured; anything else shows the plain number.
    if (format == "%ld%%")
        std::snprintf(narrow, sizeof narrow, "%ld%%", static_cast<long>(g->value));
    else
        std::snprintf(narrow, sizeof narrow, "%ld", static_cast<long>(g->value));
    std::u16string out;
    for (const char* c = narrow; *c; ++c) out.push_back(static_cast<unsigned char>(*c));
    return out;
}

void drawFace(int x, int y, int width, int height, bool active, bool enabled) {
    // The active colour wins over the disabled one, so a disabled toggle still shows that it is
    // on.
    fillRect(x, y, width, height, active ? kGadgetActive : enabled ? kGadgetFace : kPanelBackground);
    frameRect(x, y, width, height, kBorder);
}

}  // namespace

std::u16string gadgetSliderText(const Gadget* g) { return sliderText(g); }

int rowHeight() { return fontHeight(0) + vgGetAddHeight() + 4; }

// Gadget positions are relative to their panel, and panel positions are already on the screen, so
// one addition is enough at any depth of nesting.
void screenRect(const Gadget* g, int& x, int& y) {
    x = g->panel->x + g->x;
    y = g->panel->y + g->y;
}

ListItem* itemAt(const Gadget* g, int position) {
    if (!g->items || position < 0) return nullptr;
    // Positions count from 0 here, but listNth counts from 1.
    return static_cast<ListItem*>(listNth(g->items, position + 1));
}

int itemCount(const Gadget* g) { return g->items ? listCount(g->items) : 0; }

// At least one column, because callers divide by the result. A width of 330 with cells of 100
// gives 3 columns.
static int gridColumns(const Gadget* g) { return std::max(1, g->cellWidth > 0 ? g->width / g->cellWidth : 1); }
static int visibleRows(const Gadget* g) {
    const int h = g->kind == Kind::Grid ? std::max(1, g->cellHeight) : rowHeight();
    // A row that fits only in part is not counted, but one row is assumed even in a gadget lower
    // than that.
    return std::max(1, g->height / h);
}

// Returns false for a position that does not exist or is scrolled out of view, and leaves the
// outputs unset then. In a grid topRow counts rows of cells: with 3 columns and topRow 1, position
// 7 lies in visible row 1, column 1.
bool itemRect(const Gadget* g, int position, int& x, int& y, int& width, int& height) {
    if (position < 0 || position >= itemCount(g)) return false;
    int gx, gy;
    screenRect(g, gx, gy);
    if (g->kind == Kind::Grid) {
        const int columns = gridColumns(g);
        const int row = position / columns - g->topRow;
        if (row < 0 || row >= visibleRows(g)) return false;
        x = gx + (position % columns) * g->cellWidth;
        y = gy + row * g->cellHeight;
        width = g->cellWidth;
        height = g->cellHeight;
        return true;
    }
    const int row = position - g->topRow;
    if (row < 0 || row >= visibleRows(g)) return false;
    // List rows lie one pixel inside the border.
    x = gx + 1;
    y = gy + 1 + row * rowHeight();
    width = g->width - 2;
    height = rowHeight();
    return true;
}

// Tests the same rectangles that the drawing uses, so a click hits what is seen there. Empty space
// and rows out of view give -1.
int itemAtPoint(const Gadget* g, int px, int py) {
    for (int i = 0, n = itemCount(g); i < n; ++i) {
        int x, y, w, h;
        if (itemRect(g, i, x, y, w, h) && px >= x && py >= y && px < x + w && py < y + h) return i;
    }
    return -1;
}

// Scrolls just as far as needed: with 12 visible rows from row 0, selecting row 14 moves topRow to
// 3. Nothing moves when the row is already visible.
void scrollToSelection(Gadget* g) {
    if (g->selected < 0) return;
    const int row = g->kind == Kind::Grid ? g->selected / gridColumns(g) : g->selected;
    const int rows = visibleRows(g);
    if (row < g->topRow) g->topRow = row;
    if (row >= g->topRow + rows) g->topRow = row - rows + 1;
}

// `rows` is relative and may be negative. A started grid row counts as a whole one, so 10 items in
// 3 columns make 4 rows. The upper limit is at least 0, which keeps the clamp valid for short
// lists.
void scrollRows(Gadget* g, int rows) {
    const int n = itemCount(g);
    const int total = g->kind == Kind::Grid ? (n + gridColumns(g) - 1) / gridColumns(g) : n;
    const int last = std::max(0, total - visibleRows(g));
    g->topRow = std::clamp(g->topRow + rows, 0, last);
}

// The single selection and the set for multiple selection are kept apart, and an item in either is
// marked.
static bool isSelected(const Gadget* g, int position) {
    return position == g->selected || g->selection.count(position) > 0;
}

static void drawItems(Gadget* g) {
    int gx, gy;
    screenRect(g, gx, gy);
    fillRect(gx, gy, g->width, g->height, 0xFF2A2E34u);
    frameRect(gx, gy, g->width, g->height, kBorder);
    for (int i = 0, n = itemCount(g); i < n; ++i) {
        int x, y, w, h;
        if (!itemRect(g, i, x, y, w, h)) continue;
        ListItem* item = itemAt(g, i);
        const bool selected = isSelected(g, i);
        if (g->kind == Kind::Grid) {
            if (g->painter) {
                g->painter(item, x, y, w, h, selected ? 1 : 0);
            } else {
                // The bottom row of the cell is left free for the item's text.
                drawImage(item->image, x + 2, y + 2, w - 4, h - 4 - rowHeight());
                centredText(itemText(item), x, y + h - rowHeight(), w, rowHeight(), g->enabled ? kText : kTextDisabled);
            }
            // Drawn after the contents, so neither an image nor a painter can cover the mark.
            if (selected) {
                frameRect(x, y, w, h, kSelection);
                frameRect(x + 1, y + 1, w - 2, h - 2, kSelection);
            }
            continue;
        }
        // The flags must equal the separator value exactly. Such a line shows neither text nor a
        // selection.
        if (item->flags == LIST_ITEM_SEPARATOR) {
            fillRect(x + 4, y + h / 2, w - 8, 1, kTextDisabled);
            continue;
        }
        if (selected) fillRect(x, y, w, h, kGadgetActive);
        int textX = x + 4;
        // The image gets a square as high as the row, and the text moves right by the same amount.
        if (item->image && (item->flags & 0x4000000)) {
            drawImage(item->image, x + 2, y, h, h);
            textX += h;
        }
        drawText(textX, y + (h - fontHeight(0)) / 2, itemText(item), 0, g->enabled ? kText : kTextDisabled, x, y, w, h);
    }
}

namespace {

void drawGadgetFace(Gadget* g) {
    if (!panelVisible(g->panel)) return;
    int x, y;
    screenRect(g, x, y);
    const int w = g->width, h = g->height;
    const uint32_t textColour = g->enabled ? kText : kTextDisabled;
    switch (g->kind) {
        case Kind::TextButton:
            drawFace(x, y, w, h, g->active, g->enabled);
            centredText(g->text, x, y, w, h, textColour);
            break;
        case Kind::ImageButton:
            drawFace(x, y, w, h, g->active, g->enabled);
            drawImage(g->image, x + 1, y + 1, w - 2, h - 2);
            if (g->active) frameRect(x + 1, y + 1, w - 2, h - 2, kSelection);
            if (!g->enabled)  // greyed: every second pixel in the panel colour
                for (int row = 1; row < h - 1; ++row)
                    for (int col = 1 + (row & 1); col < w - 1; col += 2) fillRect(x + col, y + row, 1, 1, kPanelBackground);
            break;
        case Kind::CheckBox: {
            fillRect(x, y, w, h, kWindowBackground);
            // The minimum of 6 keeps the size of the inner mark, box - 6, from going negative.
            const int box = std::max(6, std::min(h, fontHeight(0) + 4));
            const int by = y + (h - box) / 2;
            fillRect(x, by, box, box, g->enabled ? 0xFF20242Au : kPanelBackground);
            frameRect(x, by, box, box, kBorder);
            if (g->active) fillRect(x + 3, by + 3, box - 6, box - 6, g->enabled ? kSelection : kTextDisabled);
            drawText(x + box + 6, y + (h - fontHeight(0)) / 2, g->text, 0, textColour, x, y, w, h);
            break;
        }
        case Kind::Popup: {
            drawFace(x, y, w, h, false, g->enabled);
            std::u16string shown = g->label.empty() ? u"" : g->label + u": ";
            // A value without an item leaves just the label.
            if (ListItem* item = itemAt(g, g->value)) shown += itemText(item);
            drawText(x + 6, y + (h - fontHeight(0)) / 2, shown, 0, textColour, x, y, w - h, h);
            const int t = h / 3;  // a small down arrow at the right
            // Each line starts one pixel further right and is two narrower: at a height of 24 the
            // arrow has 8 lines, from 16 pixels wide down to 2.
            for (int i = 0; i < t; ++i) fillRect(x + w - h / 2 - t + i, y + h / 2 - t / 2 + i, 2 * (t - i), 1, textColour);
            break;
        }
        case Kind::Slider: {
            fillRect(x, y, w, h, kWindowBackground);
            const int labelWidth = g->label.empty() ? 0 : textWidth(g->label, 0) + 8;
            const std::u16string value = sliderText(g);
            // Room for a time code is the least reserved, so the track keeps its length while
            // shorter values change.
            const int valueWidth = std::max(textWidth(u"00:00:00", 0), textWidth(value, 0)) + 8;
            drawText(x, y + (h - fontHeight(0)) / 2, g->label, 0, textColour, x, y, w, h);
            const int tx = x + labelWidth, tw = std::max(8, w - labelWidth - valueWidth);
            fillRect(tx, y + h / 2 - 2, tw, 4, 0xFF20242Au);
            // At least 1, so that equal limits do not divide by zero.
            const int range = std::max(1, g->maximum - g->minimum);
            // The knob is 8 wide, so it travels over tw - 8. With limits 0 and 100, value 50 and a
            // track of 108 it sits 50 pixels in. The product is taken in 64 bits because a long
            // range times the track could overflow an int.
            const int knob = tx + static_cast<int>(static_cast<long long>(g->value - g->minimum) * (tw - 8) / range);
            fillRect(knob, y + 2, 8, h - 4, g->enabled ? kGadgetActive : kGadgetFace);
            frameRect(knob, y + 2, 8, h - 4, kBorder);
            drawText(tx + tw + 6, y + (h - fontHeight(0)) / 2, value, 0, textColour, x, y, w, h);
            break;
        }
        case Kind::List:
        case Kind::Grid: drawItems(g); break;
        case Kind::Click: break;  // invisible: it lies over something the caller draws
        case Kind::Text: {
            fillRect(x, y, w, h, kWindowBackground);
            int tx = x + 2;
            if (!g->label.empty()) tx += drawText(tx, y + (h - fontHeight(0)) / 2, g->label, 0, textColour) + 8;
            // Flag 1 marks an editable field, which gets a box from the end of the label to the
            // right edge.
            if (g->flags & 1) {
                fillRect(tx, y, x + w - tx, h, 0xFF20242Au);
                frameRect(tx, y, x + w - tx, h, kBorder);
                tx += 4;
            }
            drawText(tx, y + (h - fontHeight(0)) / 2, g->text, 0, textColour, x, y, w, h);
            break;
        }
        case Kind::Tabs: {
            fillRect(x, y, w, h, kWindowBackground);
            const int n = static_cast<int>(g->pages.size());
            const int tabWidth = n > 0 ? w / n : w;
            for (int i = 0; i < n; ++i) {
                drawFace(x + i * tabWidth, y, tabWidth, rowHeight(), i == g->value, g->enabled);
                centredText(g->pages[i]->title, x + i * tabWidth, y, tabWidth, rowHeight(), textColour);
            }
            frameRect(x, y + rowHeight(), w, h - rowHeight(), kBorder);
            // The current page is drawn from here; drawPanel leaves tab pages out when it goes
            // through the children.
            if (g->value >= 0 && g->value < n) drawPanel(g->pages[g->value]);
            break;
        }
    }
}

// A gadget drawn in a window under others must not show through them: the
// windows above that it reaches are drawn again over it.
void redrawWindowsAbove(const Gadget* g) {
    int x, y;
    screenRect(g, x, y);
    auto& all = windows();
    // The list runs from the bottom window to the top one, so those after the gadget's own window
    // lie above it.
    auto it = std::find(all.begin(), all.end(), windowOf(g->panel));
    if (it == all.end()) return;
    for (++it; it != all.end(); ++it) {
        VgPanel* above = *it;
        if (!panelVisible(above)) continue;
        // Rectangles that merely touch do not count as overlapping. Drawing a window above draws
        // its gadgets, which in turn look at the windows above that one; each step goes further up
        // the list, so this ends.
        if (x < above->frameX + above->frameWidth && above->frameX < x + g->width &&
            y < above->frameY + above->frameHeight && above->frameY < y + g->height)
            drawPanel(above);
    }
}

}  // namespace

void drawGadget(Gadget* g) {
    if (!panelVisible(g->panel)) return;
    drawGadgetFace(g);
    redrawWindowsAbove(g);
}

void drawPanel(VgPanel* p) {
    // A panel saves what it covers when it first goes on the screen.
    if (!p->shown && !p->tabOwner && (p->isWindow || panelVisible(p->parent))) {
        // Must come before the first fill, and `shown` keeps it from being repeated: a second save
        // would store the panel's own pixels as its background. Tab pages save nothing.
        p->under = saveArea(p->frameX, p->frameY, p->frameWidth, p->frameHeight);
        p->shown = true;
    }
    if (!panelVisible(p)) return;
    if (p->isWindow) {
        // A frame wider than the contents means the window has a border; the title bar is drawn
        // only if the contents start below that border.
        const bool bordered = p->frameWidth > p->width;
        const int inset = bordered ? 2 : 0;
        if (bordered) {
            fillRect(p->frameX, p->frameY, p->frameWidth, p->frameHeight, kBorder);
            if (p->y - p->frameY > inset) {
                fillRect(p->frameX + inset, p->frameY + inset, p->frameWidth - 2 * inset, p->y - p->frameY - inset,
                         0xFF284878u);
                drawText(p->frameX + 8, p->frameY + 4, p->title, 3, kText, p->frameX, p->frameY, p->frameWidth,
                         p->y - p->frameY);
            }
        }
        fillRect(p->frameX + inset, p->y, p->frameWidth - 2 * inset, p->frameY + p->frameHeight - inset - p->y,
                 kWindowBackground);
    } else if (!p->tabOwner) {
        fillRect(p->x, p->y, p->width, p->height, kPanelBackground);
        frameRect(p->x, p->y, p->width, p->height, kBorder);
    }
    for (const auto& f : p->frames) {
        // The top line runs through the middle of the title. With f.y 10, a height of 100 and a
        // font height of 16 it lies at 18 and the frame is 92 high, so the bottom stays at 110.
        const int top = p->y + f.y + (f.title.empty() ? 0 : fontHeight(1) / 2);
        frameRect(p->x + f.x, top, f.width, f.height - (top - p->y - f.y), kTextDisabled);
        if (!f.title.empty()) {
            const int tw = textWidth(f.title, 1);
            // Clears the line behind the title, so this must follow the frame and precede the
            // text.
            fillRect(p->x + f.x + 8, p->y + f.y, tw + 6, fontHeight(1), kWindowBackground);
            drawText(p->x + f.x + 11, p->y + f.y, f.title, 1, kText);
        }
    }
    // Gadgets come before child panels, so the children cover them where they overlap.
    for (auto& g : p->gadgets) drawGadget(g.get());
    for (VgPanel* child : p->children)
        if (!child->tabOwner) drawPanel(child);
}

}  // namespace standin::gui
