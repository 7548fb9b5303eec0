/*
 * Lays out and draws the grid of elements. gridGeometry derives the cell size and the number of
 * cells from the list view's stamp size; fillGridItems makes one item per element, in list order;
 * drawGridCell later paints an item. Items carry the element's uid instead of a pointer, so each
 * drawing looks the element up again and an element that is gone gives a plain cell.
 */
#include "gui/element_list/element_grid.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gui/shell/gui_helpers.h"
#include "host_image.h"
#include "host_list.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/project/element_list.h"
#include "project_records.h"

namespace {

constexpr int32_t kEmptyCellColour = 19;
constexpr int32_t kNumberFont = 4;
constexpr int32_t kExcludedMark = 25;
constexpr int32_t kRendered = 93, kNotRendered = 92;
constexpr int32_t kCaptionIcons[] = {43, 44, 45, 35, 46, 28, 23, 20, 21, 36};

int32_t evenUp(int32_t v) { return (v & 1) ? v + 1 : v; }

// With a camera path its clip decides, and the element's own record is not consulted.
bool isRendered(const Element* e) {
    return e->cameraPath ? e->cameraPath->renderedClip != 0 : e->renderedRecord != 0;
}

}  // namespace

// Writes the icons in drawing order and returns their number, at most seven: one for the kind and
// six for edits. A photo gets a kind icon only when its crop exceeds the output size.
int32_t elementStatusIcons(const Element* e, int32_t icons[12]) {
    int32_t n = 0;
    if (e->kind == ELEM_PHOTO) {
        const bool wider = e->cropWidth > outputFormat.outputWidth;
        const bool taller = e->cropHeight > outputFormat.outputFrameHeight;
        if (wider && taller)
            icons[n++] = 43;
        else if (wider)
            icons[n++] = 44;
        else if (taller)
            icons[n++] = 45;
    } else if (e->kind == ELEM_VIDEO) {
        icons[n++] = 35;
    } else if (e->kind == ELEM_COLLAGE) {
        icons[n++] = 39;
    }
    if (e->cameraPath) icons[n++] = 38;
    if (e->rotation != 0) icons[n++] = 28;
    if (e->mirror) icons[n++] = 23;
    // Any crop other than the full source, from 0,0 at source size, counts as cropped.
    if (e->cropX != 0 || e->cropY != 0 || e->cropWidth != e->sourceWidth || e->cropHeight != e->sourceHeight)
        icons[n++] = 20;
    // 100, 100, 100 and 0 are the neutral levels, which get no icon.
    if (e->brightness != 100 || e->contrast != 100 || e->saturation != 100 || e->gamma != 0) icons[n++] = 21;
    if (e->fineAngle != 0.0) icons[n++] = 36;
    return n;
}

int32_t gridCaptionHeight() {
    int32_t tallest = 0;
    for (int32_t number : kCaptionIcons) {
        // An icon that cannot be had is skipped, so the height then rests on the others.
        if (const Image* icon = cachedIcon(number, listView.iconSize)) tallest = std::max<int32_t>(tallest, icon->height);
    }
    return vgGetFontHeight(kNumberFont) + vgGetAddHeight() + 2 * vgConvertWidth(4) + tallest;
}

GridGeometry gridGeometry(int32_t boxX, int32_t boxY, int32_t boxWidth, int32_t boxHeight) {
    GridGeometry g = {};
    const int32_t inset = 2 * vgConvertWidth(6) + 4;
    const int32_t wi = boxWidth - inset, hi = boxHeight - inset;
    g.cellWidth = listView.stampWidth + 2 * vgConvertWidth(8);
    g.cellHeight = listView.stampHeight + gridCaptionHeight();
    const int32_t c24 = vgConvertWidth(24), c2 = vgConvertWidth(2), h2 = vgConvertHeight(2);
    // The outer width of n columns: with c24 = 24, c2 = 2 and cells 100 wide, three columns need
    // 24 + 300 + 20 = 344. The loops below add a column only while the result is strictly less
    // than the space.
    auto width = [&](int32_t n) { return c24 + n * g.cellWidth + 2 * c2 * (n + 2); };
    auto height = [&](int32_t m) { return 2 * h2 * (m + 1) + m * g.cellHeight; };
    while (width(g.columns + 1) < wi) ++g.columns;
    while (height(g.rows + 1) < hi) ++g.rows;
    // A box too small for one cell still gets one; the area is then cut to the box.
    g.columns = std::max(g.columns, 1);
    g.rows = std::max(g.rows, 1);
    g.area.width = std::min(width(g.columns), wi);
    g.area.height = std::min(height(g.rows), hi);
    // Centres the area in the space left over, with the offset rounded up to even.
    g.area.x = boxX + evenUp(inset / 2 + (wi - g.area.width) / 2);
    g.area.y = boxY + evenUp(inset / 2 + (hi - g.area.height) / 2);
    return g;
}

ListItem* newGridItem(const Element* element) {
    auto* item = static_cast<ListItem*>(std::calloc(1, sizeof(ListItem)));
    if (item) item->userValue = element->uid;
    return item;
}

int32_t fillGridItems(HostList* items) {
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e))) {
        ListItem* item = newGridItem(e);
        // Items appended so far stay in the list for the caller to free.
        if (!item) return -1;
        listAppend(items, item);
    }
    return 0;
}

void drawGridCell(ListItem* item, int32_t x, int32_t y, int32_t width, int32_t height, int32_t) {
    if (!item) return;
    const Element* e = elementFindByUid(item->userValue);
    if (!e || !e->stamp) {
        vgRectFill(x, y, width, height, vgGetNewGuiColorYUV(kEmptyCellColour));
        return;
    }
    const int32_t c2 = vgConvertWidth(2), c4 = vgConvertWidth(4);
    char number[16];
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(elementPosition(e)));
    char16_t text[16] = {};
    // Digits are ASCII, so each one widens directly to a UTF-16 unit; the zeroed array supplies
    // the terminator.
    for (int i = 0; number[i]; ++i) text[i] = static_cast<char16_t>(number[i]);
    const auto* label = reinterpret_cast<const xchar*>(text);
    const int32_t rowHeight = vgGetFontHeight(kNumberFont) + vgGetAddHeight();
    vgRectFill(x, y, vgGetTextWidth(label, kNumberFont) + 2 * c4, rowHeight, vgGetNewGuiColorYUV(kEmptyCellColour));
    vgDrawText(x + c4, y + vgGetAddHeight() / 2, label, kNumberFont, vgRGB2YUV(0xFFFFFFFF));

    const int32_t iconSize = listView.iconSize;
    // The stamp gets what the number row and the icon row leave: height 150, number row 20, icons
    // 16 and c4 = 4 leave 106.
    const int32_t areaTop = y + rowHeight, areaBottom = y + height - iconSize - 2 * c4;
    const int32_t areaHeight = std::max(areaBottom - areaTop, 1);
    const Image* stamp = e->stamp;
    showScreenPicture(stamp, x, areaTop, width, areaHeight);

    // Room for the rendered mark plus the twelve that elementStatusIcons asks for.
    int32_t icons[13];
    icons[0] = isRendered(e) ? kRendered : kNotRendered;
    const int32_t count = 1 + elementStatusIcons(e, icons + 1);
    int32_t ix = x + c2;
    const int32_t centre = areaBottom + c4 + iconSize / 2;
    for (int32_t i = 0; i < count; ++i) ix += drawIcon(icons[i], iconSize, ix, centre) + c2;

    if (e->inShow == 0) {
        int32_t markHeight = areaHeight / 3;
        // Keeps the mark even: an area of 106 gives 35, then 34. The minimum of 2 below covers
        // very small cells.
        markHeight -= markHeight & 1;
        if (const Image* mark = cachedIcon(kExcludedMark, std::max(markHeight, 2)))
            drawOverScreen(mark, x + (width - mark->width) / 2, areaTop + (areaHeight - mark->height) / 2);
    }
}
