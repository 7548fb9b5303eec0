// Input: the event script that drives windows headless, the messages it turns
// into, vgMsgQReceive, drag and drop answers, help boxes and the pointer.
//
// Script format, one event a line ('#' starts a comment). A TARGET is a gadget
// of the window that receives: "Text" (its text or label), #N (its element) or
// @X,Y (the gadget under a screen point). Numbers are decimal or 0x hex; a key
// is a character in single quotes or a number (a 32-bit word: 0x8000E01C is a
// gadget's key with the top qualifier bit).
//   click TARGET [INDEX] [add]  press a gadget (INDEX: a list line, grid cell,
//                               popup entry or tab; add: join a multiple selection)
//   click X Y                   press at a screen point: the gadget there, else a
//                               pointer button message (type 3, button 1)
//   double TARGET INDEX         double click on a list line or grid cell
//   press X Y [BUTTON]          a pointer button message, no gadget
//   down X Y [add] / up X Y     the pointer button pressed / let go at a point.
//                               Down on a slider holds a drag of it (1, 2): moves
//                               drag it (2), up lets it go (3). Elsewhere down is
//                               a click there and up a pointer moved message.
//   cancel-drag                 the held slider drag given up (4)
//   down / up / move TARGET X Y the same at X, Y inside the gadget TARGET
//   move X Y / nudge DX DY      pointer moved to a point / by an offset (type 2)
//   key KEY [release]           a gadget carrying the key is pressed, else a key message
//   wheel STEPS [X Y]           the wheel turned (at X, Y: the pointer moves there
//                               first); over a list or grid it scrolls it (a step
//                               forward, 1 or more, shows earlier lines: 3 lines
//                               or one grid row a step), elsewhere it is a wheel
//                               message (type 21), +12 = x, +14 = STEPS
//   slide TARGET VALUE [held|cancel|set]
//                               a slider dragged to VALUE: pressed (code 1, its
//                               value), changed (2, VALUE; only when it differs)
//                               and let go (3). held: the drag is kept, the next
//                               slide of it goes on without a new press; cancel:
//                               the drag is given up (4), the slider back at the
//                               value it started from; set: the value alone (2),
//                               as a key sets it. Clicking a slider drags it to
//                               the point clicked and lets go.
//   choose TARGET INDEX         a popup entry or a tab chosen (code 3)
//   type TARGET "TEXT"          a string gadget's text entered
//   info TARGET [INDEX]         an info request (type 23)
//   help TARGET                 the gadget's help text shown
//   drag TARGET FROM TO [DROP]  drag item FROM to the gap before TO, over DROP
//                               (default the same gadget): drag over (31), then
//                               the drop (32) when the program allows it
//   close / close-window ["TITLE"]
//                               a close request (type 6 / 7) of the window with
//                               that title (by default the one that waits),
//                               posted into its queue. Every message names its
//                               window at +8 (vgGetMessageWindow): a gadget's
//                               event its gadget's window, others the window
//                               that waits on the queue.
//   together LINE; LINE...      runs the lines at once: their messages all wait
//                               in the queue before the loop takes the first
//   answer yes|no               the next yes/no requester
//   answer-file PATH, answer-text "TEXT", answer-colour 0xRRGGBBAA,
//   answer-choice N [N...], answer-rect X Y W H, answer-font "NAME" SIZE,
//   answer-style MEMBER VALUE [MEMBER VALUE...], answer-cancel
//                               the next other requester. A choice is an
//                               archive answer (4 load, 5 save, 6 delete) or
//                               the lines picked in a chooser, from 0. A file
//                               path may be followed by the picture's opacity
//                               (0..255). Style members: face, outline, shadow
//                               (colours 0xRRGGBBAA), outline-size, shadow-size.
//                               The requesters drawn as windows (file, style,
//                               image file, sound, archive, scene and operator
//                               choosers) run
//                               their window when nothing is queued: the next
//                               script lines then drive it (click "OK" ...).
//                               An answer line comes before the event that
//                               opens its requester: answer-file sun.png, then
//                               click "Add picture". A requester that opens
//                               with no answer queued also takes the answer
//                               lines that come next in the script (so a
//                               script may answer a question asked at start).
//   screenshot FILE.png         the screen as it is now (a relative name in the
//                               screenshot folder, standinSetScreenshotFolder)
// When the script has run out and a loop waits on an empty queue, it receives a
// close request; these are counted.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "standin/core/state.h"
#include "standin/gui/msgq.h"
#include "standin/gui/screen.h"
#include "standin/gui/toolkit.h"
#include "host_res.h"

namespace standin::gui {


namespace {

struct Input {
    std::vector<std::string> lines;
    size_t next = 0;
    int emptyCloses = 0;
    int scriptErrors = 0;
    int pointerX = 640, pointerY = 360;
    bool virtualPointer = false;
    bool buttonDown = false;   // between "down" and "up"
    VgElement heldSlider = 0;  // the slider whose drag a "slide ... held" or "down" keeps
    int heldFrom = 0;          // the value that drag started from
    bool dropPending = false;
    bool dropAllowed = false;
    GuiMessage drop = {};
    std::vector<std::u16string> helpShown;
    std::deque<StandinAnswer> answers;
    std::vector<std::string> screenshots;
    std::string screenshotFolder;  // of relative screenshot names
};

Input& input() {
    static Input* in = new Input;
    return *in;
}

struct Tokens {
    std::vector<std::string> words;
    std::vector<bool> quoted;
    bool unclosedQuote = false;
};

Tokens split(const std::string& line) {
    Tokens t;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '#' && t.words.empty()) break;
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            t.unclosedQuote = t.unclosedQuote || end == std::string::npos;
            t.words.push_back(line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
            t.quoted.push_back(true);
            i = end == std::string::npos ? line.size() : end + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        t.words.push_back(line.substr(i, end - i));
        t.quoted.push_back(false);
        i = end;
    }
    return t;
}

bool number(const std::string& word, long long& value) {
    if (word.size() == 3 && word[0] == '\'' && word[2] == '\'') {
        value = static_cast<unsigned char>(word[1]);
        return true;
    }
    char* end = nullptr;
    value = std::strtoll(word.c_str(), &end, 0);
    return !word.empty() && end && *end == 0;
}

// Gadgets of a panel and its shown sub-panels, the ones drawn last first.
void gadgetsOf(VgPanel* p, std::vector<Gadget*>& out) {
    if (!panelVisible(p)) return;
    for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) gadgetsOf(*it, out);
    for (auto it = p->gadgets.rbegin(); it != p->gadgets.rend(); ++it) out.push_back(it->get());
}

// Gadgets the input of a window reaches: those of every window that posts into
// its queue (a main window and its non-modal dialogs), the topmost first.
void reachable(VgPanel* window, std::vector<Gadget*>& out) {
    if (!window) return;
    if (!window->queue) return gadgetsOf(window, out);
    auto& all = windows();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->queue == window->queue) gadgetsOf(*it, out);
}

Gadget* gadgetAt(VgPanel* window, int x, int y) {
    std::vector<Gadget*> all;
    reachable(window, all);
    for (Gadget* g : all) {
        int gx, gy;
        screenRect(g, gx, gy);
        if (x >= gx && y >= gy && x < gx + g->width && y < gy + g->height) return g;
    }
    return nullptr;
}

// The gadget a script word names; a tab group is also named by a page title,
// which sets `page`.
Gadget* gadgetNamed(VgPanel* window, const std::string& word, bool quoted, int* page = nullptr) {
    std::vector<Gadget*> all;
    reachable(window, all);
    if (!quoted && word.size() > 1 && word[0] == '#') {
        const VgElement id = std::atoi(word.c_str() + 1);
        for (Gadget* g : all)
            if (g->id == id) return g;
        return nullptr;
    }
    if (!quoted && word.size() > 1 && word[0] == '@') {
        int x = 0, y = 0;
        if (std::sscanf(word.c_str() + 1, "%d,%d", &x, &y) != 2) return nullptr;
        return gadgetAt(window, x, y);
    }
    const std::u16string name = standinToText(word);
    for (Gadget* g : all)
        if (g->text == name || g->label == name) return g;
    for (Gadget* g : all)
        for (size_t i = 0; i < g->pages.size(); ++i)
            if (g->pages[i]->title == name) {
                if (page) *page = static_cast<int>(i);
                return g;
            }
    return nullptr;
}

// The window that the line being run speaks for; its messages carry its number.
VgPanel* gLineWindow = nullptr;

GuiMessage message(uint16_t type, const VgPanel* from = gLineWindow) {
    GuiMessage m = {};
    m.type = type;
    m.window = from ? from->number : 0;
    return m;
}

GuiMessage elementEvent(const Gadget* g, int code, int value, int index = 0) {
    GuiMessage m = message(GUI_MSG_ELEMENT, windowOf(g->panel));
    m.event.element = g->id;
    m.event.code = code;
    m.event.value = value;
    m.event.index = index;
    return m;
}

void post(MsgQueue* queue, const GuiMessage& m) {
    if (!msgQPost(queue, &m)) toolkitWarning("message of type %d lost: the queue is full", m.type);
}

void scriptError(const std::string& line, const char* why) {
    ++input().scriptErrors;
    toolkitWarning("script: %s: %s", why, line.c_str());
}

enum class Slide { Drag, Held, Cancel, Alone };

// The value of a slider's track at a screen column.
int sliderValueAt(const Gadget* g, int x) {
    int gx, gy;
    screenRect(g, gx, gy);
    const long long range = g->maximum - g->minimum;
    return std::clamp(g->minimum + static_cast<int>((x - gx) * range / std::max(1, g->width - 1)), g->minimum,
                      g->maximum);
}

// Moves a slider to `value` the way a drag does. Drag: pressed, the new value,
// let go. Held: pressed (unless a drag of it is held already) and the new value,
// the drag kept for the next slide. Cancel: a drag given up, the slider back at
// its start. Alone: only the new value, as when it is set without a drag. A
// value that does not change sends no change message.
void slideSlider(MsgQueue* queue, Gadget* g, int value, Slide how) {
    Input& in = input();
    value = std::clamp(value, g->minimum, g->maximum);
    if (in.heldSlider && in.heldSlider != g->id) {
        // Another slider's drag ends when this one is taken.
        if (Gadget* other = findElement(in.heldSlider)) post(queue, elementEvent(other, EVENT_SLIDER_RELEASED, other->value));
        in.heldSlider = 0;
    }
    const bool held = in.heldSlider == g->id;
    if (how != Slide::Alone && !held) {
        in.heldSlider = g->id;
        in.heldFrom = g->value;
        post(queue, elementEvent(g, EVENT_SLIDER_PRESSED, g->value));
    }
    if (value != g->value || how == Slide::Alone) {
        g->value = value;
        post(queue, elementEvent(g, EVENT_SLIDER_CHANGED, value));
    }
    if (how == Slide::Drag) post(queue, elementEvent(g, EVENT_SLIDER_RELEASED, g->value));
    if (how == Slide::Cancel) {
        g->value = in.heldFrom;
        post(queue, elementEvent(g, EVENT_SLIDER_CANCELLED, g->value));
    }
    if (how != Slide::Held) in.heldSlider = 0;
    drawGadget(g);
}

// A press on a gadget, as the user makes it; false when it is disabled.
bool pressGadget(MsgQueue* queue, Gadget* g, int index, bool add, int px, int py, bool pointed) {
    if (!g->enabled) {
        vgPointerBeep();
        return false;
    }
    int gx, gy;
    screenRect(g, gx, gy);
    switch (g->kind) {
        case Kind::TextButton: post(queue, elementEvent(g, EVENT_PRESSED, 0)); break;
        case Kind::ImageButton:
            if (g->flags & GADGET_TOGGLE) setToggle(g, g->exclusive ? true : !g->active);
            post(queue, elementEvent(g, EVENT_PRESSED, g->active ? 1 : 0));
            break;
        case Kind::CheckBox:
            g->active = !g->active;
            post(queue, elementEvent(g, EVENT_PRESSED, g->active ? 1 : 0));
            break;
        case Kind::Popup: {
            const int n = itemCount(g);
            if (n == 0) return false;
            g->value = index >= 0 ? std::min(index, n - 1) : (g->value + 1) % n;
            post(queue, elementEvent(g, EVENT_CHOSEN, g->value));
            break;
        }
        case Kind::Slider: {
            // A click on the track is a drag there and back: pressed, moved, let go.
            if (pointed) index = sliderValueAt(g, px);
            slideSlider(queue, g, index < 0 ? g->value : index, Slide::Drag);
            return true;
        }
        case Kind::List:
        case Kind::Grid:
            if (pointed) index = itemAtPoint(g, px, py);
            if (index < 0 || index >= itemCount(g)) return false;
            clickItem(g, index, add);
            post(queue, elementEvent(g, EVENT_SELECTED, index));
            break;
        case Kind::Click: post(queue, elementEvent(g, EVENT_PRESSED, pointed ? px - gx : 0, pointed ? py - gy : 0)); break;
        case Kind::Text: post(queue, elementEvent(g, EVENT_PRESSED, 0)); break;
        case Kind::Tabs: {
            const int n = static_cast<int>(g->pages.size());
            if (pointed) index = (px - gx) * n / std::max(1, g->width);
            if (index < 0 || index >= n) return false;
            g->value = index;
            post(queue, elementEvent(g, EVENT_CHOSEN, index));
            break;
        }
    }
    drawGadget(g);
    return true;
}

// The parts of a line between semicolons outside quotes.
std::vector<std::string> parts(const std::string& line) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!quoted && c == '\'' && i + 2 < line.size() && line[i + 2] == '\'') {  // a key such as ';'
            out.back() += line.substr(i, 3);
            i += 2;
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted)
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

void runLine(MsgQueue* queue, const std::string& line) {
    Input& in = input();
    const Tokens t = split(line);
    if (t.words.empty()) return;
    if (t.unclosedQuote) {
        scriptError(line, "a quote is not closed");
        return;
    }
    const std::string& verb = t.words[0];
    const size_t n = t.words.size();
    VgPanel* window = windowOfQueue(queue);
    if (!window && !windows().empty()) window = windows().back();
    gLineWindow = window;
    long long a = 0, b = 0, c = 0, d = 0;
    if ((verb == "down" || verb == "up" || verb == "move") && n >= 4 && (t.quoted[1] || !number(t.words[1], a)) &&
        number(t.words[2], b) && number(t.words[3], c)) {
        // A point given inside a gadget: its offsets from the gadget's corner.
        Gadget* g = gadgetNamed(window, t.words[1], t.quoted[1]);
        if (!g) {
            scriptError(line, "no such gadget in the window");
            return;
        }
        int gx, gy;
        screenRect(g, gx, gy);
        std::string rest;
        for (size_t i = 4; i < n; ++i) rest += " " + t.words[i];
        return runLine(queue, verb + " " + std::to_string(gx + b) + " " + std::to_string(gy + c) + rest);
    }
    if (verb == "together") {
        // Every part's messages wait in the queue together before the loop sees the first.
        const size_t start = line.find("together") + 8;
        for (const std::string& part : parts(line.substr(start)))
            if (!split(part).words.empty()) runLine(queue, part);
        return;
    }
    int page = -1;
    auto target = [&](size_t i) -> Gadget* {
        Gadget* g = i < n ? gadgetNamed(window, t.words[i], t.quoted[i], &page) : nullptr;
        if (!g) scriptError(line, "no such gadget in the window");
        return g;
    };
    if (verb == "click" && n >= 3 && !t.quoted[1] && number(t.words[1], a) && number(t.words[2], b)) {
        in.pointerX = static_cast<int>(a);
        in.pointerY = static_cast<int>(b);
        if (Gadget* g = gadgetAt(window, in.pointerX, in.pointerY)) {
            pressGadget(queue, g, -1, n > 3 && t.words[3] == "add", in.pointerX, in.pointerY, true);
        } else {
            GuiMessage m = message(GUI_MSG_POINTER_BUTTON);
            m.press = {1, static_cast<int16_t>(a), static_cast<int16_t>(b)};
            post(queue, m);
        }
    } else if (verb == "click" || verb == "double") {
        Gadget* g = target(1);
        if (!g) return;
        long long index = page;
        if (n > 2 && !number(t.words[2], index)) index = page;
        const bool add = std::find(t.words.begin(), t.words.end(), "add") != t.words.end();
        if (verb == "double" && (g->kind == Kind::List || g->kind == Kind::Grid) && index >= 0 && index < itemCount(g)) {
            clickItem(g, static_cast<int>(index), false);
            drawGadget(g);
            post(queue, elementEvent(g, EVENT_DOUBLE, static_cast<int>(index)));
        } else {
            int gx, gy;
            screenRect(g, gx, gy);
            if (!pressGadget(queue, g, static_cast<int>(index), add, gx, gy, false) && g->enabled)
                scriptError(line, "nothing to press there");
        }
    } else if ((verb == "down" || verb == "up") && n >= 3 && number(t.words[1], a) && number(t.words[2], b)) {
        // The pointer button pressed or let go at a point: a slider there is dragged
        // until it is let go; elsewhere a press is a click there.
        in.pointerX = std::clamp(static_cast<int>(a), 0, screen().width - 1);
        in.pointerY = std::clamp(static_cast<int>(b), 0, screen().height - 1);
        Gadget* held = in.heldSlider ? findElement(in.heldSlider) : nullptr;
        if (verb == "down") {
            in.buttonDown = true;
            Gadget* g = gadgetAt(window, in.pointerX, in.pointerY);
            if (g && g->kind == Kind::Slider && g->enabled) {
                slideSlider(queue, g, sliderValueAt(g, in.pointerX), Slide::Held);
            } else if (g) {
                pressGadget(queue, g, -1, n > 3 && t.words[3] == "add", in.pointerX, in.pointerY, true);
            } else {
                GuiMessage m = message(GUI_MSG_POINTER_BUTTON);
                m.press = {1, static_cast<int16_t>(in.pointerX), static_cast<int16_t>(in.pointerY)};
                post(queue, m);
            }
        } else {
            in.buttonDown = false;
            if (held) {
                slideSlider(queue, held, sliderValueAt(held, in.pointerX), Slide::Drag);
            } else {
                // A loop following the pointer wakes where the button was let go.
                GuiMessage m = message(GUI_MSG_POINTER_MOVED);
                m.moved = {static_cast<int16_t>(in.pointerX), static_cast<int16_t>(in.pointerY)};
                post(queue, m);
            }
        }
    } else if (verb == "cancel-drag") {
        // A held slider drag given up (Escape in the desktop window).
        if (Gadget* held = in.heldSlider ? findElement(in.heldSlider) : nullptr)
            slideSlider(queue, held, held->value, Slide::Cancel);
        else
            scriptError(line, "no drag is held");
        in.buttonDown = false;
    } else if (verb == "press" && n >= 3 && number(t.words[1], a) && number(t.words[2], b)) {
        GuiMessage m = message(GUI_MSG_POINTER_BUTTON);
        c = 1;
        if (n > 3) number(t.words[3], c);
        m.press = {static_cast<int16_t>(c), static_cast<int16_t>(a), static_cast<int16_t>(b)};
        post(queue, m);
    } else if ((verb == "move" || verb == "nudge") && n >= 3 && number(t.words[1], a) && number(t.words[2], b)) {
        int x = static_cast<int>(verb == "move" ? a : in.pointerX + a);
        int y = static_cast<int>(verb == "move" ? b : in.pointerY + b);
        if (!in.virtualPointer) {
            x = std::clamp(x, 0, screen().width - 1);
            y = std::clamp(y, 0, screen().height - 1);
        }
        in.pointerX = x;
        in.pointerY = y;
        if (Gadget* held = in.heldSlider && in.buttonDown ? findElement(in.heldSlider) : nullptr) {
            slideSlider(queue, held, sliderValueAt(held, x), Slide::Held);  // the drag follows the pointer
            return;
        }
        GuiMessage m = message(GUI_MSG_POINTER_MOVED);
        m.moved = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
        post(queue, m);
    } else if (verb == "key" && n >= 2 && number(t.words[1], a)) {
        if (a < INT32_MIN || a > static_cast<long long>(UINT32_MAX)) {
            scriptError(line, "a key is a 32-bit word");
            return;
        }
        // A gadget's key is a 32-bit word; written in hex with the top bit set it reads as a large number.
        const auto word = static_cast<int32_t>(static_cast<uint32_t>(a));
        const bool release = n > 2 && t.words[2] == "release";
        std::vector<Gadget*> all;
        reachable(window, all);
        auto carrier = std::find_if(all.begin(), all.end(), [&](Gadget* g) { return g->key == word && g->enabled; });
        if (!release && carrier != all.end()) {
            Gadget* g = *carrier;
            if (g->kind == Kind::List || g->kind == Kind::Grid)
                post(queue, elementEvent(g, EVENT_KEY_SELECTED, g->selected));
            else
                pressGadget(queue, g, -1, false, 0, 0, false);
        } else if (carrier == all.end() || release) {
            GuiMessage m = message(GUI_MSG_KEY);
            m.key = {static_cast<uint16_t>(a), static_cast<uint16_t>(release ? KEY_QUALIFIER_RELEASE : 0)};
            post(queue, m);
        }
    } else if (verb == "wheel" && n >= 2 && number(t.words[1], a)) {
        if (n >= 4 && number(t.words[2], b) && number(t.words[3], c)) {
            in.pointerX = std::clamp(static_cast<int>(b), 0, screen().width - 1);
            in.pointerY = std::clamp(static_cast<int>(c), 0, screen().height - 1);
        }
        // A list or grid under the pointer takes the wheel for itself.
        if (Gadget* g = gadgetAt(window, in.pointerX, in.pointerY);
            g && (g->kind == Kind::List || g->kind == Kind::Grid)) {
            if (!g->enabled) return;
            scrollRows(g, -static_cast<int>(std::clamp(a, -1000LL, 1000LL)) * (g->kind == Kind::List ? 3 : 1));
            drawGadget(g);
            presentScreen();
            return;
        }
        GuiMessage m = message(GUI_MSG_WHEEL);
        m.wheel = {static_cast<int16_t>(in.pointerX), static_cast<int16_t>(a)};
        post(queue, m);
    } else if (verb == "slide" && n >= 3 && number(t.words[2], a)) {
        Gadget* g = target(1);
        if (!g) return;
        const std::string how = n > 3 ? t.words[3] : "";
        if (g->kind != Kind::Slider || (how != "" && how != "held" && how != "cancel" && how != "set")) {
            scriptError(line, "a slider and held, cancel or set expected");
        } else if (!g->enabled) {
            vgPointerBeep();
        } else {
            slideSlider(queue, g, static_cast<int>(a),
                        how == "held" ? Slide::Held : how == "cancel" ? Slide::Cancel : how == "set" ? Slide::Alone
                                                                                                   : Slide::Drag);
        }
    } else if (verb == "choose" && n >= 3 && number(t.words[2], a)) {
        if (Gadget* g = target(1)) pressGadget(queue, g, static_cast<int>(a), false, 0, 0, false);
    } else if (verb == "type" && n >= 3) {
        if (Gadget* g = target(1)) {
            g->text = standinToText(t.words[2]);
            pressGadget(queue, g, -1, false, 0, 0, false);
        }
    } else if (verb == "info" && n >= 2) {
        Gadget* g = target(1);
        if (!g) return;
        GuiMessage m = message(GUI_MSG_INFO);
        m.event.element = g->id;
        const bool items = g->kind == Kind::List || g->kind == Kind::Grid;
        m.event.code = items ? INFO_FROM_ITEM : INFO_FROM_GADGET;
        m.event.index = items && n > 2 && number(t.words[2], a) ? static_cast<int>(a) : -1;
        post(queue, m);
    } else if (verb == "help" && n >= 2) {
        Gadget* g = target(1);
        if (g && g->helpCatalogue && g->helpNumber >= 0)
            vgShowExtendedHelp(resGetString(g->helpCatalogue, g->helpNumber), 0);
        else if (g)
            scriptError(line, "the gadget has no help text");
    } else if (verb == "drag" && n >= 4 && number(t.words[2], a) && number(t.words[3], b)) {
        Gadget* g = target(1);
        Gadget* over = n > 4 ? target(4) : g;
        if (!g || !over) return;
        // Items are dragged from a list or grid made for it, onto a list, a grid or a drop target.
        const bool items = g->kind == Kind::List || g->kind == Kind::Grid;
        const bool target = over->kind == Kind::List || over->kind == Kind::Grid ||
                            (over->kind == Kind::Click && (over->flags & GADGET_DROP_TARGET));
        if (!items || !(g->flags & GRID_DRAG) || a < 0 || a >= itemCount(g) || !target || !g->enabled) {
            scriptError(line, "nothing can be dragged there");
            return;
        }
        GuiMessage m = message(GUI_MSG_DRAG_OVER);
        m.event = {g->id, static_cast<int32_t>(a), over->id, static_cast<int32_t>(b)};
        post(queue, m);
        in.drop = m;
        in.drop.type = GUI_MSG_DROP;
        in.dropPending = true;
        in.dropAllowed = false;
    } else if (verb == "close" || verb == "close-window") {
        // A close request of a window named by its title (the waiting one by default), into its queue.
        VgPanel* closed = window;
        if (n > 1) {
            const std::u16string title = standinToText(t.words[1]);
            auto& all = windows();
            auto it = std::find_if(all.rbegin(), all.rend(), [&](VgPanel* w) { return w->title == title; });
            closed = it == all.rend() ? nullptr : *it;
            if (!closed || !closed->queue) {
                scriptError(line, "no such window");
                return;
            }
        }
        MsgQueue* into = closed && closed->queue ? closed->queue : queue;
        post(into, message(verb == "close" ? GUI_MSG_CLOSE : GUI_MSG_CLOSE_WINDOW, closed));
    } else if (verb == "answer" && n >= 2 && (t.words[1] == "yes" || t.words[1] == "no")) {
        standinQueueAnswer(t.words[1] == "yes" ? 1 : 0);
    } else if (verb == "answer-cancel") {
        in.answers.push_back({false, "", {}});
    } else if (verb == "answer-file" && n >= 2) {
        StandinAnswer file = {true, t.words[1], {}};
        if (n >= 3) {
            if (!number(t.words[2], a)) {
                scriptError(line, "an opacity is a number");
                return;
            }
            file.values.push_back(static_cast<int>(a));
        }
        in.answers.push_back(file);
    } else if (verb == "answer-text" && n >= 2) {
        in.answers.push_back({true, t.words[1], {}});
    } else if (verb == "answer-choice" && n >= 2) {
        StandinAnswer choice = {true, "", {}};
        for (size_t i = 1; i < n; ++i) {
            if (!number(t.words[i], a)) {
                scriptError(line, "a choice is a number");
                return;
            }
            choice.values.push_back(static_cast<int>(a));
        }
        in.answers.push_back(choice);
    } else if (verb == "answer-style" && n >= 3 && n % 2 == 1) {
        static const std::pair<const char*, int> members[] = {
            {"face", STANDIN_STYLE_FACE},           {"outline", STANDIN_STYLE_OUTLINE},
            {"outline-size", STANDIN_STYLE_OUTLINE_SIZE}, {"shadow", STANDIN_STYLE_SHADOW},
            {"shadow-size", STANDIN_STYLE_SHADOW_SIZE},
        };
        StandinAnswer style = {true, "", {}};
        for (size_t i = 1; i + 1 < n; i += 2) {
            auto m = std::find_if(std::begin(members), std::end(members),
                                  [&](const auto& p) { return t.words[i] == p.first; });
            if (m == std::end(members) || !number(t.words[i + 1], a)) {
                scriptError(line, "a style member and its value expected");
                return;
            }
            style.values.push_back(m->second);
            style.values.push_back(static_cast<int>(static_cast<uint32_t>(a)));
        }
        in.answers.push_back(style);
    } else if (verb == "answer-colour" && n >= 2 && number(t.words[1], a)) {
        in.answers.push_back({true, "", {static_cast<int>(static_cast<uint32_t>(a))}});
    } else if (verb == "answer-rect" && n >= 5 && number(t.words[1], a) && number(t.words[2], b) &&
               number(t.words[3], c) && number(t.words[4], d)) {
        in.answers.push_back({true, "", {int(a), int(b), int(c), int(d)}});
    } else if (verb == "answer-font" && n >= 3 && number(t.words[2], a)) {
        in.answers.push_back({true, t.words[1], {static_cast<int>(a)}});
    } else if (verb == "screenshot" && n >= 2) {
        std::string file = t.words[1];
        if (!in.screenshotFolder.empty() && !file.empty() && file[0] != '/') file = in.screenshotFolder + "/" + file;
        if (saveScreenPng(file))
            in.screenshots.push_back(file);
        else
            scriptError(line, "the screenshot could not be written");
    } else {
        scriptError(line, "not understood");
    }
}

}  // namespace

}  // namespace standin::gui

using namespace standin::gui;

HOST_API int32_t vgMsgQReceive(MsgQueue* queue, GuiMessage* message, int32_t) {
    if (!queue || !message) return -1;
    const int32_t size = standin::msgQMessageSize(queue);
    if (size != static_cast<int32_t>(sizeof(GuiMessage))) {
        toolkitWarning("vgMsgQReceive on a queue of %d-byte messages", size);
        return -1;
    }
    Input& in = input();
    presentScreen();
    while (msgQInfoGet(queue) == 0) {
        if (in.dropPending) {
            in.dropPending = false;
            if (in.dropAllowed) post(queue, in.drop);
            continue;
        }
        if (in.next >= in.lines.size()) {
            // With a real window the user goes on where the script ended.
            if (realWindowOpen() && realWindowEvent(queue)) continue;
            ++in.emptyCloses;
            post(queue, standin::gui::message(GUI_MSG_CLOSE, windowOfQueue(queue)));
            break;
        }
        runLine(queue, in.lines[in.next++]);
    }
    standin::msgQTake(queue, message);
    return size;
}

HOST_API void vgDropPossible(int32_t allowed, int32_t) { input().dropAllowed = allowed != 0; }

HOST_API void vgShowExtendedHelp(const xchar* text, int32_t) {
    const std::u16string shown = text ? reinterpret_cast<const char16_t*>(text) : u"";
    input().helpShown.push_back(shown);
    if (standin::state().printLevel >= 6) std::fprintf(stderr, "[help] %s\n", standinFromText(text).c_str());
}

HOST_API void vgVirtualPointerOn(int32_t) {
    input().virtualPointer = true;
    setRealRelativePointer(true);
}
HOST_API void vgVirtualPointerOff(int32_t) {
    Input& in = input();
    in.virtualPointer = false;
    setRealRelativePointer(false);
    in.pointerX = std::clamp(in.pointerX, 0, screen().width - 1);
    in.pointerY = std::clamp(in.pointerY, 0, screen().height - 1);
}

HOST_API int32_t vgGetPointerPos(int32_t* x, int32_t* y) {
    if (x) *x = input().pointerX;
    if (y) *y = input().pointerY;
    return 0;
}

HOST_API void vgMoveVirtualPointer(int32_t x, int32_t y) {
    Input& in = input();
    in.pointerX = in.virtualPointer ? x : std::clamp(x, 0, screen().width - 1);
    in.pointerY = in.virtualPointer ? y : std::clamp(y, 0, screen().height - 1);
    if (in.virtualPointer) warpRealPointer(in.pointerX, in.pointerY);
}

namespace standin::gui {

void runScriptLine(MsgQueue* queue, const std::string& line) { runLine(queue, line); }

bool dragHeld() { return input().heldSlider != 0; }
bool pointerButtonDown() { return input().buttonDown; }

void runWaitingAnswerLines() {
    Input& in = input();
    while (in.next < in.lines.size()) {
        const Tokens t = split(in.lines[in.next]);
        if (!t.words.empty() && t.words[0].rfind("answer", 0) != 0) break;
        runLine(nullptr, in.lines[in.next++]);
    }
}

bool takeAnswer(StandinAnswer& answer) {
    Input& in = input();
    if (in.answers.empty()) runWaitingAnswerLines();
    if (in.answers.empty()) return false;
    answer = in.answers.front();
    in.answers.pop_front();
    return true;
}

void resetInput() {
    Input& in = input();
    in = Input{};
    in.pointerX = screen().width / 2;
    in.pointerY = screen().height / 2;
}

}  // namespace standin::gui

void standinSetScript(const std::string& text) {
    Input& in = input();
    in.lines.clear();
    in.next = 0;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) in.lines.push_back(line);
}

bool standinLoadScript(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;  // a folder would read as an empty script
    std::ifstream file(path);
    if (!file) return false;
    std::ostringstream text;
    text << file.rdbuf();
    standinSetScript(text.str());
    return true;
}

void standinSetScreenshotFolder(const std::string& folder) { input().screenshotFolder = folder; }

int standinEmptyScriptCloses() { return input().emptyCloses; }
int standinScriptErrors() { return input().scriptErrors; }
int standinScriptLinesLeft() {
    const Input& in = input();
    int left = 0;
    for (size_t i = in.next; i < in.lines.size(); ++i) left += !split(in.lines[i]).words.empty();
    return left;
}
std::vector<std::u16string> standinHelpShown() { return input().helpShown; }
void standinQueueRequesterAnswer(const StandinAnswer& answer) { input().answers.push_back(answer); }
