// Gadgets: buttons, check boxes, popups, sliders, lists, grids, click and text
// gadgets, tab groups; their changes and their state by code.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "standin/core/state.h"
#include "standin/gui/screen.h"
#include "standin/gui/toolkit.h"
#include "host_res.h"

namespace standin::gui {

// Silent below print level 4; otherwise writes one prefixed line to stderr.
void toolkitWarning(const char* format, ...) {
    if (state().printLevel < 4) return;
    va_list args;
    va_start(args, format);
    std::fputs("[toolkit] ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

}  // namespace standin::gui

using namespace standin::gui;

namespace {

// Starts at 1 because the add functions return 0 for failure. The counter is shared by all panels.
VgElement gNextElement = 1;

// Null becomes an empty string. The text is copied, so the caller's buffer need not outlive the
// call.
std::u16string copyText(const xchar* text) {
    return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}

// Common first half of the add functions: it checks, numbers and stores the gadget, then the
// caller fills in the fields of its kind and ends with shown(). The panel owns the gadget; the
// returned pointer is a borrowed one.
Gadget* addGadget(VgPanel* panel, Kind kind, int x, int y, int width, int height, int flags, const VgGadExt* ext) {
    if (!panel || width <= 0 || height <= 0) {
        toolkitWarning("gadget refused: no panel or an empty size");
        return nullptr;
    }
    auto g = std::make_unique<Gadget>();
    g->id = gNextElement++;
    g->kind = kind;
    g->panel = panel;
    g->x = x;
    g->y = y;
    g->width = width;
    g->height = height;
    g->flags = flags;
    // Nothing keeps a pointer to the extension itself, so the caller may free it after the add
    // call.
    if (ext) {
        g->label = copyText(ext->label);
        g->exclusive = ext->exclusive == 1;
    }
    // Taken before the move, which empties g. The gadget itself stays at its address when the
    // vector grows.
    Gadget* raw = g.get();
    panel->gadgets.push_back(std::move(g));
    return raw;
}

// Common last half of the add functions: it draws only after the fields are filled, and turns a
// refused gadget into element 0.
VgElement shown(Gadget* g) {
    if (!g) return 0;
    drawGadget(g);
    return g->id;
}

bool isGrid(const Gadget* g) { return g->kind == Kind::Grid; }
bool isList(const Gadget* g) { return g->kind == Kind::List; }
bool hasItems(const Gadget* g) { return g->kind == Kind::Grid || g->kind == Kind::List || g->kind == Kind::Popup; }

// Inserts a new item after position `after` (-1: first) and selects it.
int insertItem(Gadget* g, ListItem* item, int after) {
    if (!item || !g->items) return -1;
    // This is the item that will stand in front of the new one; null means the new one becomes the
    // first. With `after` 2 the new item gets position 3, which is then selected.
    void* before = after >= 0 ? itemAt(g, after) : nullptr;
    if (after >= 0 && !before) return -1;
    // The count before and after tells whether the insertion took place; if not, the selection is
    // left as it was.
    const int count = itemCount(g);
    listInsert(g->items, item, before);
    if (itemCount(g) == count) return -1;  // the item is already in a list
    g->selected = after + 1;
    g->selection.clear();
    scrollToSelection(g);
    return 0;
}

// Unlinks the item and releases it with free(), so items must come from the malloc family, and the
// caller must not use the pointer afterwards.
int removeItem(Gadget* g, int position) {
    ListItem* item = itemAt(g, position);
    if (!item) return -1;
    listUnlink(g->items, item);
    std::free(item);
    const int n = itemCount(g);
    // Positions behind the removed one move up by one: removing 3 from {1, 3, 5} leaves {1, 4}.
    std::set<int> kept;
    for (int p : g->selection)
        if (p != position) kept.insert(p > position ? p - 1 : p);
    g->selection = kept;
    // A selection behind the removed item follows its item. If the selected item itself goes, the
    // next one takes over its position, or the new last one; an emptied list ends at -1.
    if (g->selected > position) --g->selected;
    if (g->selected >= n) g->selected = n - 1;
    scrollToSelection(g);
    return 0;
}

// A position outside the list is refused with nothing changed. Success replaces a multiple
// selection by this single item.
int selectItem(Gadget* g, int position) {
    if (position < 0 || position >= itemCount(g)) return -1;
    g->selected = position;
    g->selection.clear();
    scrollToSelection(g);
    return 0;
}

}  // namespace

namespace standin::gui {

// Chooses an item the way a click does: with the multiple-selection style and
// `add`, the item joins or leaves the selection.
void clickItem(Gadget* g, int position, bool add) {
    if ((g->flags & GRID_MULTIPLE) && add) {
        // A single selection lives only in `selected`, with the set empty. The first added item
        // therefore brings the old one along: with 2 selected, adding 5 gives {2, 5}.
        if (g->selected >= 0 && g->selection.empty()) g->selection.insert(g->selected);
        // A failed insert means the item was already in the set, so this click takes it out again.
        if (!g->selection.insert(position).second) g->selection.erase(position);
        g->selected = position;
    } else {
        selectItem(g, position);
    }
}

// Sets a toggle, switching the others of its exclusive group off.
void setToggle(Gadget* g, bool on) {
    // A group is made of the exclusive gadgets of one kind in one panel. The others are redrawn
    // here when they go off, but g itself is not: the caller draws it. Switching off never touches
    // the others.
    g->active = on;
    if (on && g->exclusive)
        for (auto& other : g->panel->gadgets)
            if (other.get() != g && other->exclusive && other->kind == g->kind && other->active) {
                other->active = false;
                drawGadget(other.get());
            }
}

}  // namespace standin::gui

// Zeroed memory means no label, no callback and not exclusive, so callers set only what they need.
// Release it with vgFreeGadExt.
HOST_API VgGadExt* vgAllocGadExt(void) { return static_cast<VgGadExt*>(std::calloc(1, sizeof(VgGadExt))); }
// Frees the structure alone, not the strings it points to; null is allowed.
HOST_API void vgFreeGadExt(VgGadExt* ext) { std::free(ext); }

HOST_API VgElement vgAddTextButton(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                   const xchar* text, int32_t flags, VgGadExt* ext) {
    Gadget* g = addGadget(panel, Kind::TextButton, x, y, width, height, flags, ext);
    if (g) {
        g->text = copyText(text);
        // The flag is negative and the field positive, so the bit is inverted. Later changes go
        // through vgEnableElement and vgDisableElement, which leave the flags alone.
        g->enabled = !(flags & GADGET_DISABLED);
    }
    return shown(g);
}

HOST_API VgElement vgAddImageButton(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height, Image* image,
                                    int32_t flags, VgGadExt* ext) {
    Gadget* g = addGadget(panel, Kind::ImageButton, x, y, width, height, flags, ext);
    if (g) {
        // Only the pointer is stored, not a copy of the pixels, so the picture must stay alive
        // while the gadget uses it.
        g->image = image;
        g->enabled = !(flags & GADGET_DISABLED);
    }
    return shown(g);
}

HOST_API VgElement vgAddCheckBox(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                 const xchar* text, int32_t checked, VgGadExt* ext) {
    Gadget* g = addGadget(panel, Kind::CheckBox, x, y, width, height, 0, ext);
    if (g) {
        g->text = copyText(text);
        g->active = checked != 0;
    }
    return shown(g);
}

HOST_API VgElement vgAddPopup(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height, HostList* items,
                              int32_t value, VgGadExt* ext) {
    Gadget* g = addGadget(panel, Kind::Popup, x, y, width, height, 0, ext);
    if (g) {
        // The gadget works on the caller's list and makes no copy, so the list must outlive it or
        // be replaced by CHANGE_REPLACE_ITEMS.
        g->items = items;
        g->value = value;
    }
    return shown(g);
}

HOST_API VgElement vgAddSlider(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height, int32_t minimum,
                               int32_t maximum, int32_t value, const xchar* label, const xchar* valueFormat,
                               VgGadExt* ext) {
    // An inverted range is refused before a gadget exists; std::clamp below needs its limits in
    // order. A value outside is pulled in: 120 in 0 to 100 becomes 100.
    if (maximum < minimum) return 0;
    Gadget* g = addGadget(panel, Kind::Slider, x, y, width, height, 0, ext);
    if (g) {
        g->minimum = minimum;
        g->maximum = maximum;
        g->value = std::clamp(value, minimum, maximum);
        // The label argument wins over the one that addGadget took from the extension.
        if (label) g->label = copyText(label);
        g->valueFormat = copyText(valueFormat);
        // For a slider the extension's callback has the type VgSliderText; a grid reads the same
        // field as its cell painter.
        if (ext) g->valueText = reinterpret_cast<VgSliderText>(ext->callback);
    }
    return shown(g);
}

HOST_API VgElement vgAddListview(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height, HostList* items,
                                 int32_t flags, VgGadExt* ext) {
    // A list view must have a list, though it may be empty; items can be inserted later by
    // vgChangeElement.
    if (!items) return 0;
    Gadget* g = addGadget(panel, Kind::List, x, y, width, height, flags, ext);
    if (g) g->items = items;
    return shown(g);
}

HOST_API VgElement vgAddGridview(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t cellWidth, int32_t cellHeight, HostList* items, void* drawCallback,
                                 int32_t flags, VgGadExt* ext) {
    if (!items || cellWidth <= 0 || cellHeight <= 0) return 0;
    Gadget* g = addGadget(panel, Kind::Grid, x, y, width, height, flags, ext);
    if (g) {
        g->items = items;
        g->cellWidth = cellWidth;
        g->cellHeight = cellHeight;
        // The direct argument wins over the extension's callback; with neither, the painter is
        // null.
        void* painter = drawCallback ? drawCallback : ext ? ext->callback : nullptr;
        g->painter = reinterpret_cast<VgGridCellPainter>(painter);
        // A grid with items starts on its first one.
        if (itemCount(g) > 0) g->selected = 0;
    }
    return shown(g);
}

HOST_API VgElement vgAddClickGadget(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags,
                                    VgGadExt* ext) {
    // This kind has no fields of its own, so a refused gadget passes straight through shown() as
    // 0.
    return shown(addGadget(panel, Kind::Click, x, y, width, height, flags, ext));
}

HOST_API VgElement vgAddTextGadget(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                   const xchar* text, int32_t flags, VgGadExt* ext) {
    Gadget* g = addGadget(panel, Kind::Text, x, y, width, height, flags, ext);
    if (g) g->text = copyText(text);
    return shown(g);
}

// The group must be higher than one row, since the tab titles take that row and the pages get the
// rest.
HOST_API VgElement vgAddTabGroup(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                 const xchar* const* titles, int32_t count, int32_t selected, VgGadExt* ext) {
    if (!titles || count <= 0 || height <= rowHeight()) return 0;
    Gadget* g = addGadget(panel, Kind::Tabs, x, y, width, height, 0, ext);
    if (!g) return 0;
    g->value = std::clamp(selected, 0, count - 1);
    for (int i = 0; i < count; ++i) {
        // Each page is a panel of its own that shares the parent's queue. The same pointer goes
        // into the panel's children and the group's pages, so both must agree when a page is
        // removed.
        auto* page = new VgPanel;
        page->parent = panel;
        page->queue = panel->queue;
        page->tabOwner = g;
        page->title = copyText(titles[i]);
        // Leaves a border of one pixel and the title row free: with the panel at x 100, a group at
        // 10 and 300 wide gives a page at 111, 298 wide.
        page->x = page->frameX = panel->x + x + 1;
        page->y = page->frameY = panel->y + y + rowHeight() + 1;
        page->width = page->frameWidth = width - 2;
        page->height = page->frameHeight = height - rowHeight() - 2;
        panel->children.push_back(page);
        g->pages.push_back(page);
    }
    return shown(g);
}

// Pages count from 0. An unknown element, another kind of gadget or a page out of range gives
// null.
HOST_API VgPanel* vgGetTabPage(VgPanel* panel, VgElement group, int32_t page) {
    Gadget* g = findGadget(panel, group);
    if (!g || g->kind != Kind::Tabs || page < 0 || page >= static_cast<int>(g->pages.size())) return nullptr;
    return g->pages[page];
}

// The code decides what `value` is: a position, a number, an item, a text or a list. Returns 0 on
// success and -1 if the element is unknown or the code does not fit its kind or value. Only a
// successful change is redrawn, and only on request.
HOST_API int32_t vgChangeElement(VgPanel* panel, VgElement element, int32_t code, intptr_t value, int32_t redraw) {
    Gadget* g = findGadget(panel, element);
    if (!g) return -1;
    // Both readings of the value are prepared here; a case must use only the one that its code
    // calls for.
    auto* item = reinterpret_cast<ListItem*>(value);
    const int v = static_cast<int>(value);
    int result = -1;
    const bool grid = isGrid(g), list = isList(g);
    switch (code) {
        case CHANGE_GRID_SELECT: result = grid ? selectItem(g, v) : -1; break;
        case CHANGE_GRID_REMOVE: result = grid ? removeItem(g, v) : -1; break;
        // These change no state: they check the position, and the drawing at the end does the rest
        // when `redraw` is set.
        case CHANGE_GRID_REDRAW:
        case CHANGE_REDRAW_ITEM: result = hasItems(g) && v >= 0 && v < itemCount(g) ? 0 : -1; break;
        // On an empty grid itemCount - 1 is -1, which insertItem takes as "first", so appending
        // needs no special case.
        case CHANGE_GRID_APPEND: result = grid ? insertItem(g, item, itemCount(g) - 1) : -1; break;
        case CHANGE_GRID_INSERT_FIRST: result = grid ? insertItem(g, item, -1) : -1; break;
        case CHANGE_GRID_INSERT_AFTER: result = grid ? insertItem(g, item, g->selected) : -1; break;
        case CHANGE_LIST_SELECT: result = list ? selectItem(g, v) : -1; break;
        case CHANGE_LIST_REMOVE: result = list ? removeItem(g, v) : -1; break;
        case CHANGE_LIST_SELECT_FIRST: result = list ? selectItem(g, 0) : -1; break;
        case CHANGE_LIST_APPEND: result = list ? insertItem(g, item, itemCount(g) - 1) : -1; break;
        case CHANGE_LIST_INSERT_FIRST: result = list ? insertItem(g, item, -1) : -1; break;
        case CHANGE_LIST_INSERT_AFTER: result = list ? insertItem(g, item, g->selected) : -1; break;
        // Also turns the pages of a tab group, whose current page is kept in the same field. Out
        // of range is refused, not clamped.
        case CHANGE_POPUP_VALUE:
            if (g->kind == Kind::Popup && v >= 0 && v < itemCount(g)) {
                g->value = v;
                result = 0;
            } else if (g->kind == Kind::Tabs && v >= 0 && v < static_cast<int>(g->pages.size())) {
                g->value = v;
                result = 0;
            }
            break;
        case CHANGE_SLIDER_VALUE:
            if (g->kind == Kind::Slider) {
                // Unlike a popup, a slider accepts a number out of range and moves it to the
                // nearest limit.
                g->value = std::clamp(v, g->minimum, g->maximum);
                result = 0;
            }
            break;
        case CHANGE_TEXT:
            if (g->kind == Kind::Text || g->kind == Kind::TextButton || g->kind == Kind::CheckBox) {
                // Null clears the text, as copyText returns an empty string for it.
                g->text = copyText(reinterpret_cast<const xchar*>(value));
                result = 0;
            }
            break;
        case CHANGE_KEY:
            g->key = v;
            result = 0;
            break;
        case CHANGE_REPLACE_ITEMS:
            // The old list is neither freed nor emptied. Selection, scroll position and walk are
            // positions in that list, so they are reset along with it.
            if (hasItems(g) && value) {
                g->items = reinterpret_cast<HostList*>(value);
                g->selection.clear();
                g->topRow = 0;
                g->walk = -1;
                // Grids and lists start on their first item, or -1 when empty. A popup keeps its
                // choice in `value`, so `selected` stays -1.
                g->selected = itemCount(g) > 0 && g->kind != Kind::Popup ? 0 : -1;
                if (g->kind == Kind::Popup) g->value = 0;
                result = 0;
            }
            break;
        case CHANGE_CHECKBOX:
            if (g->kind == Kind::CheckBox) {
                g->active = v != 0;
                result = 0;
            }
            break;
        case CHANGE_HELP_CATALOGUE:
            g->helpCatalogue = reinterpret_cast<ResCatalogue*>(value);
            result = 0;
            break;
        case CHANGE_HELP_TEXT:
            g->helpNumber = v;
            result = 0;
            break;
        case CHANGE_REDRAW_ALL: result = hasItems(g) ? 0 : -1; break;
        default: break;
    }
    if (result == 0 && redraw) drawGadget(g);
    return result;
}

// Answers are numbers or pointers cast to intptr_t. For numbers -1 means "not available"; the
// codes for a line's text and details give 0 instead.
HOST_API intptr_t vgGetElementInfo(VgPanel* panel, VgElement element, int32_t code) {
    Gadget* g = findGadget(panel, element);
    if (!g) return -1;
    const bool items = isGrid(g) || isList(g);
    auto selectedItem = [&]() -> ListItem* { return itemAt(g, g->selected); };
    switch (code) {
        case INFO_SELECTED_LINE: return isList(g) ? g->selected : -1;
        case INFO_LINE_TEXT: {
            // Points into the gadget's own string, so it is valid only until the text changes or
            // the gadget goes.
            if (g->kind == Kind::Text) return reinterpret_cast<intptr_t>(g->text.c_str());
            ListItem* item = items ? selectedItem() : nullptr;
            return item ? reinterpret_cast<intptr_t>(item->text) : 0;
        }
        case INFO_LINE_DETAILS: return items ? reinterpret_cast<intptr_t>(selectedItem()) : 0;
        case INFO_SELECTED_ITEM: return isGrid(g) ? g->selected : -1;
        case INFO_LINE_COUNT: return hasItems(g) ? itemCount(g) : -1;
        case INFO_CHECKBOX: return g->kind == Kind::CheckBox ? (g->active ? 1 : 0) : -1;
        case INFO_SLIDER: return g->kind == Kind::Slider ? g->value : -1;
        case INFO_POPUP: return g->kind == Kind::Popup || g->kind == Kind::Tabs ? g->value : -1;
        case INFO_SELECTED_COUNT:
            if (!items) return -1;
            // An empty set does not mean that nothing is selected: a single selection is held in
            // `selected` alone and counts as 1.
            return !g->selection.empty() ? static_cast<intptr_t>(g->selection.size()) : g->selected >= 0 ? 1 : 0;
        case INFO_FIRST_SELECTED:
            if (!items) return -1;
            // Starts a walk through the selection in rising order. The place is kept in the
            // gadget, so a second walk over the same gadget restarts the first.
            g->walk = !g->selection.empty() ? *g->selection.begin() : g->selected;
            return g->walk;
        case INFO_NEXT_SELECTED: {
            if (!items || g->walk < 0) return -1;
            // Looks for the next higher position: {2, 5, 9} gives 2 from the first call, then 5, 9
            // and -1. With a single selection the set is empty, so the walk ends after the first
            // item.
            auto next = g->selection.upper_bound(g->walk);
            g->walk = next == g->selection.end() ? -1 : *next;
            return g->walk;
        }
        case INFO_MULTIPLE: return items ? ((g->flags & GRID_MULTIPLE) ? 1 : 0) : -1;
        case INFO_USER_VALUE: {
            // During a walk this reads the item the walk stands on; before or after it, the
            // selected one. A caller can thus alternate between the next item and its user value.
            ListItem* item = itemAt(g, g->walk >= 0 ? g->walk : g->selected);
            return item ? item->userValue : -1;
        }
        default: return -1;
    }
}

HOST_API void vgEnableElement(VgPanel* panel, VgElement element) {
    if (Gadget* g = findGadget(panel, element)) {
        g->enabled = true;
        drawGadget(g);
    }
}

HOST_API void vgDisableElement(VgPanel* panel, VgElement element) {
    if (Gadget* g = findGadget(panel, element)) {
        g->enabled = false;
        drawGadget(g);
    }
}

// Goes through setToggle, so other exclusive gadgets of the group go off; that function leaves
// drawing this one to the caller.
HOST_API void vgActivateElement(VgPanel* panel, VgElement element) {
    if (Gadget* g = findGadget(panel, element)) {
        setToggle(g, true);
        drawGadget(g);
    }
}

HOST_API void vgInactivateElement(VgPanel* panel, VgElement element) {
    if (Gadget* g = findGadget(panel, element)) {
        setToggle(g, false);
        drawGadget(g);
    }
}

// Writes minutes:seconds:frames. At 25 frames per second, 1930 frames are 77 seconds and 5 frames,
// so "1:17:05". The caller's buffer must have room for the text and its final zero.
HOST_API void vgSliderCallbackFramesTime(int32_t value, xchar* text) {
    if (!text) return;
    // At least 1, because the rate is a divisor below. A negative position counts as 0.
    const int fps = std::max(1, standin::state().framesPerSecond);
    const int frames = std::max(0, value);
    char narrow[32];
    std::snprintf(narrow, sizeof narrow, "%d:%02d:%02d", frames / fps / 60, frames / fps % 60, frames % fps);
    int i = 0;
    // The text is plain ASCII, so widening each character is enough. The loop stops at the
    // terminator without copying it, hence the zero set afterwards.
    for (; narrow[i]; ++i) text[i] = static_cast<unsigned char>(narrow[i]);
    text[i] = 0;
}
