// Stand-in internals of the GUI toolkit: the retained tree of windows, panels
// and gadgets, how it is drawn and how input reaches it. The plug-in sees only
// host_gui.h and host_requester.h.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host_gui.h"
#include "host_msgq.h"
#include "standin/standin.h"

struct ResCatalogue;

namespace standin::gui {

constexpr uint32_t kDesktop = 0xFF202428u;
constexpr uint32_t kWindowBackground = 0xFF3A3F46u;
constexpr uint32_t kPanelBackground = 0xFF4A5058u;
constexpr uint32_t kGadgetFace = 0xFF5E6670u;
constexpr uint32_t kGadgetActive = 0xFF3C78C8u;
constexpr uint32_t kBorder = 0xFF15181Cu;
constexpr uint32_t kText = 0xFFF0F0F0u;
constexpr uint32_t kTextDisabled = 0xFF8A9099u;
constexpr uint32_t kSelection = 0xFFF0C040u;

enum class Kind { TextButton, ImageButton, CheckBox, Popup, Slider, List, Grid, Click, Text, Tabs };

struct Gadget {
    VgElement id = 0;
    Kind kind = Kind::Click;
    VgPanel* panel = nullptr;
    int x = 0, y = 0, width = 0, height = 0;  // in the panel
    std::u16string text;                      // button, check box, text gadget
    std::u16string label;                     // from the extension
    Image* image = nullptr;                   // image button (the caller's)
    int flags = 0;
    bool enabled = true;
    bool active = false;     // toggle, check box
    bool exclusive = false;  // image buttons of one exclusive group
    HostList* items = nullptr;
    int value = 0, minimum = 0, maximum = 0;  // popup entry, slider, tab page
    std::u16string valueFormat;
    VgSliderText valueText = nullptr;
    int cellWidth = 0, cellHeight = 0;
    VgGridCellPainter painter = nullptr;
    int selected = -1;
    std::set<int> selection;  // multiple selection, positions
    int walk = -1;            // position reached by info codes 41 and 42
    int topRow = 0;           // first row shown of a list or grid
    int key = 0;
    ResCatalogue* helpCatalogue = nullptr;
    int helpNumber = -1;
    std::vector<VgPanel*> pages;  // tab group
};

}  // namespace standin::gui

struct VgPanel {
    VgPanel* parent = nullptr;
    bool isWindow = false;
    int number = 0;  // a window's number, carried by its messages (+8)
    int x = 0, y = 0, width = 0, height = 0;  // content area on the screen
    int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;  // all it covers
    int style = 0;
    MsgQueue* queue = nullptr;
    std::u16string title;
    std::vector<std::unique_ptr<standin::gui::Gadget>> gadgets;
    std::vector<VgPanel*> children;
    struct Frame {
        int x, y, width, height;
        std::u16string title;
    };
    std::vector<Frame> frames;
    std::vector<uint32_t> under;  // the screen it covers, put back when it goes
    bool shown = false;
    standin::gui::Gadget* tabOwner = nullptr;  // a tab page: its group
};

namespace standin::gui {

// Windows open, oldest first; the last is the active one.
std::vector<VgPanel*>& windows();
// The gadget of an element, searched in a panel and its children; null when unknown.
Gadget* findGadget(VgPanel* panel, VgElement element);
// The gadget of an element anywhere, or null.
Gadget* findElement(VgElement element);
// The window a panel belongs to, or null.
VgPanel* windowOf(VgPanel* panel);
// The topmost window that posts into a queue, or null.
VgPanel* windowOfQueue(MsgQueue* queue);
// Whether a panel is on the screen now (a window, or a child of one, and not a hidden tab page).
bool panelVisible(const VgPanel* panel);

// Drawing of the tree into the framebuffer.
void drawPanel(VgPanel* panel);
void drawGadget(Gadget* gadget);
void screenRect(const Gadget* gadget, int& x, int& y);
// Items of a list, grid or popup; the n-th from 0 (null out of range) and the count.
ListItem* itemAt(const Gadget* gadget, int position);
int itemCount(const Gadget* gadget);
// Cell rectangle of a grid item or list line on the screen; false when it is not shown.
bool itemRect(const Gadget* gadget, int position, int& x, int& y, int& width, int& height);
// The item position under a screen point, or -1.
int itemAtPoint(const Gadget* gadget, int x, int y);
// Keeps the selected item in view.
void scrollToSelection(Gadget* gadget);
// Moves the first row shown by `rows` (negative: towards the start), kept
// between the first row and the last screenful.
void scrollRows(Gadget* gadget, int rows);
int rowHeight();

// Prints a toolkit problem on stderr when errors are printed.
void toolkitWarning(const char* format, ...);
// A slider's value text as it is shown.
std::u16string gadgetSliderText(const Gadget* gadget);

// Chooses an item as a click does (`add`: joins or leaves a multiple selection).
void clickItem(Gadget* gadget, int position, bool add);
// Sets or clears a toggle; setting one of an exclusive group clears the others.
void setToggle(Gadget* gadget, bool on);

// Runs one event-script line for a loop waiting on `queue`.
void runScriptLine(MsgQueue* queue, const std::string& line);
// Runs the answer lines that come next in the script (a requester opened with
// none queued takes them).
void runWaitingAnswerLines();
// The next queued requester answer (after the waiting answer lines); false when none is left.
bool takeAnswer(StandinAnswer& answer);

// The real window: whether it is open, and its next input run as a script line
// (false when it is gone). Text typed in it goes to the first string gadget of
// the active window (`erase`: a backspace).
bool realWindowOpen();
bool realWindowEvent(MsgQueue* queue);
void typeText(const std::u16string& text, bool erase);
void closeRealWindow();
// Relative pointer motion in the real window while the virtual pointer is on:
// the desktop pointer is hidden and held in the window, its motion arrives as
// offsets.
void setRealRelativePointer(bool on);
bool realPointerRelative();
// Moves the desktop pointer to a screen point (vgMoveVirtualPointer).
void warpRealPointer(int x, int y);
// Whether a slider drag is held (the desktop window's Escape gives it up).
bool dragHeld();
// Whether the pointer button is held down (between a script's down and up).
bool pointerButtonDown();
// Draws a format-1 picture scaled into a screen rectangle; false when memory is short.
bool drawPicture(const Image* picture, int x, int y, int width, int height);
// Whether the user asked the real window to stop what plays (Escape, Space, a
// click or closing it); other input waiting meanwhile is dropped. False without
// a window.
bool realWindowStopRequested();
// Plays `count` frames in the real window over the whole screen, fitted, at
// `fps`: frameAt(k) gives frame k (a new format-1 image, freed here; null is a
// failure). 0 when every frame was shown, 1 when the user stopped it, -1 when
// no real window is open or a frame failed. The screen is put back afterwards.
int playFrames(int count, int fps, const std::function<Image*(int frame)>& frameAt);
// Shows the busy or the standard pointer over the real window.
void setRealPointer(bool busy);
// Shows the framebuffer in the real window when there is one and refresh is on.
void presentScreen();

// Requesters as dialogs: shown while the real window is open. runDialog asks
// with a text, an optional text field (in and out) and buttons; the index of
// the button pressed, -1 when the dialog is closed.
bool dialogsShown();
int runDialog(const std::u16string& title, const std::u16string& text, const std::vector<std::u16string>& buttons,
              std::u16string* field);

// Records a requester call (standinRequesterCalls): its name and title.
void recordRequesterCall(const std::string& requester, const std::u16string& title);

// A requester drawn as a window with OK and Cancel on a queue of its own. The
// caller adds its gadgets to `panel()`, then either applies a queued answer
// or runs the window: script lines and the desktop window drive it, as they
// drive every loop, until OK (true) or Cancel or a close request (false).
class RequesterWindow {
public:
    // `style`: the buttons of the window (REQUEST_OK, REQUEST_CANCEL).
    RequesterWindow(const std::u16string& title, int width, int height, int style = REQUEST_OK | REQUEST_CANCEL);
    ~RequesterWindow();
    RequesterWindow(const RequesterWindow&) = delete;
    RequesterWindow& operator=(const RequesterWindow&) = delete;
    bool open() const { return record_.panel != nullptr; }
    VgPanel* panel() const { return record_.panel; }
    // `onEvent` sees every element event but OK and Cancel; it returns false to
    // refuse OK (the window stays open, with a beep).
    bool run(const std::function<void(const GuiMessage&)>& onEvent, const std::function<bool()>& canAccept = nullptr);
    // Called from `onEvent`: run returns true once that event is handled, as for OK.
    void finish() { finished_ = true; }
    // Pointer moved and pointer button messages of the window go to `handler`.
    void onPointer(std::function<void(const GuiMessage&)> handler) { onPointer_ = std::move(handler); }

private:
    std::function<void(const GuiMessage&)> onPointer_;
    bool finished_ = false;
    MsgQueue* queue_ = nullptr;
    RequestRecord record_ = {};
};

// Lets go of every window, the input and the recorded requesters (standinReset).
void resetToolkit();
void resetInput();
void resetRequesters();
void resetGuiIcons();

}  // namespace standin::gui
