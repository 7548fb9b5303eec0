/*
 * Lets the user set a collage's size, length and pictures, then makes the collage and opens it for
 * editing. automaticCollage fills in the starting choice, creates the window and has Dialog::build
 * add the elements; while the loop runs, Dialog::handle writes each change into choice. After OK
 * the window is deleted and insertCollage turns the choice into an element in the show and the
 * grid. The size sliders work in half units throughout, so values are halved on the way in and
 * doubled on the way out.
 */
#include "gui/automatic/automatic_collage_dialog.h"

#include <utility>
#include <vector>

#include "gui/automatic/automatic_collage.h"
#include "gui/automatic/automatic_dialog_support.h"
#include "gui/automatic/picture_chooser.h"
#include "gui/collage/collage_editor.h"
#include "gui/collage/collage_editor_state.h"
#include "gui/element_list/stamps.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/gui_helpers.h"
#include "host_list.h"
#include "host_requester.h"
#include "host_res.h"
#include "host_text.h"
#include "host_video.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/element_list.h"
#include "project_records.h"

namespace {

constexpr int32_t kNoQueue = 24528;
constexpr int32_t kNoWindow = 24561;
constexpr int32_t kTitle = 3300;
constexpr int32_t kWidthLabel = 1807;
constexpr int32_t kHeightLabel = 1808;
constexpr int32_t kLengthLabel = 1850;
constexpr int32_t kProportionsText = 2014;
constexpr int32_t kPicturesText = 3900;
constexpr int32_t kStyle = 0x10001E | REQUEST_OK | REQUEST_CANCEL;

// The size sliders hold half the collage's sides and show the sides.
void doubledValueText(int32_t value, xchar* text) {
    static const char16_t format[] = u"%ld";
    sxprintf(text, reinterpret_cast<const xchar*>(format), static_cast<long>(2 * value));
}

// Holds everything the dialog gathers apart from the window's elements, so it can still be used
// once the window is deleted.
struct CollageChoice {
    int32_t width, height;  // even: twice the sliders' values
    int32_t length;
    bool proportions;
    std::vector<int32_t> pictures;  // zero-terminated uids, or empty
};

// The height that keeps the output's proportions at `width`, and the other way round.
int32_t heightFor(int32_t width) {
    const OutputFormat& o = outputFormat;
    // The limits are the wanted width and twice the output's height, which is as far as the height
    // slider reaches, so the width decides the result. The height comes back in the low 16 bits.
    return cmCalcDims(0, o.outputWidth, o.outputFrameHeight, o.outputPixelAspect, width, 2 * o.outputFrameHeight,
                      o.outputPixelAspect, 6) &
           0xFFFF;
}
int32_t widthFor(int32_t height) {
    const OutputFormat& o = outputFormat;
    // The width sits in the high 16 bits; the unsigned cast makes the shift bring in zeros instead
    // of copies of the sign bit.
    return static_cast<uint32_t>(cmCalcDims(0, o.outputWidth, o.outputFrameHeight, o.outputPixelAspect,
                                            2 * o.outputWidth, height, o.outputPixelAspect, 6)) >>
           16;
}

// The request in r needs its size set and its panel created before build runs. The handlers rely
// on build having succeeded: with all five handles nonzero, an event with element 0 matches none
// of them. notedWidth and notedHeight keep the sizes from the moment a size slider is pressed.
struct Dialog {
    RequestRecord r = {};
    VgElement widthSlider = 0, heightSlider = 0, lengthSlider = 0, proportionsBox = 0, picturesButton = 0;
    CollageChoice choice = {};
    int32_t notedWidth = 0, notedHeight = 0;

    VgElement slider(int32_t y, int32_t width, int32_t minimum, int32_t maximum, int32_t value, int32_t label,
                     VgSliderText valueText, int32_t key) {
        const automatic::Units u;
        VgGadExt* ext = vgAllocGadExt();
        // The 0 returned here makes build fail as a whole.
        if (!ext) return 0;
        ext->callback = reinterpret_cast<void*>(valueText);
        // catalogue numbers: 1807 1808 1850
        const xchar* labelText = resGetString(stringCatalogue, label);
        const VgElement e = vgAddSlider(r.panel, u.pad, y, width, u.row, minimum, maximum, value, labelText, nullptr, ext);
        vgFreeGadExt(ext);
        if (e) setGadgetKey(r.panel, e, key);
        return e;
    }

    // Adds five rows from top to bottom; automaticCollage sizes the window for exactly these, so a
    // further row needs a change there too. False when any element is missing, and the caller then
    // deletes the window.
    bool build() {
        const automatic::Units u;
        const int32_t inner = r.width - 2 * u.pad;
        const OutputFormat& o = outputFormat;
        // automaticCollage uses the same fallback of 25, which keeps its default of 5 seconds
        // inside the 1 to 300 seconds of the length slider.
        const int32_t fps = framesPerSecond() > 0 ? framesPerSecond() : 25;
        int32_t y = u.pad;
        // The range is in halves: an output width of 720 gives 360 to 720, shown as 720 to 1440.
        widthSlider = slider(y, inner, o.outputWidth / 2, o.outputWidth, choice.width / 2, kWidthLabel,
                             &doubledValueText, 'w');
        y += u.step();
        const xchar* proportionsText = resGetString(stringCatalogue, kProportionsText);
        // The box starts ticked, which has to agree with the true that automaticCollage puts into
        // choice.proportions.
        proportionsBox = vgAddCheckBox(r.panel, u.pad, y, inner, u.row, proportionsText, 1, nullptr);
        if (proportionsBox) {
            setGadgetKey(r.panel, proportionsBox, '1');
            setGadgetHelp(r.panel, proportionsBox, kProportionsText);
        }
        y += u.step();
        heightSlider = slider(y, inner, o.outputFrameHeight / 2, o.outputFrameHeight, choice.height / 2,
                              kHeightLabel, &doubledValueText, 'h');
        y += u.step();
        lengthSlider = slider(y, inner, fps, 300 * fps, choice.length, kLengthLabel, &vgSliderCallbackFramesTime, 'd');
        y += u.step();
        picturesButton = vgAddTextButton(r.panel, u.pad, y, inner, u.row, resGetString(stringCatalogue, kPicturesText),
                                         0, nullptr);
        if (picturesButton) setGadgetKey(r.panel, picturesButton, '2');
        return widthSlider && heightSlider && lengthSlider && proportionsBox && picturesButton;
    }

    // Moves both sliders and then reads them back, so that choice and display agree. This also
    // keeps the sides even: a height of 641 within the range goes in as 320 and comes back as 640.
    void setSizes(int32_t width, int32_t height) {
        choice.width = width;
        choice.height = height;
        vgChangeElement(r.panel, widthSlider, CHANGE_SLIDER_VALUE, width / 2, 1);
        vgChangeElement(r.panel, heightSlider, CHANGE_SLIDER_VALUE, height / 2, 1);
        // The sliders hold what they can: the sides are what they show.
        choice.width = 2 * static_cast<int32_t>(vgGetElementInfo(r.panel, widthSlider, INFO_SLIDER));
        choice.height = 2 * static_cast<int32_t>(vgGetElementInfo(r.panel, heightSlider, INFO_SLIDER));
    }

    void sizeSlider(const GuiMessage& m, bool isWidth) {
        const int32_t code = m.event.code & 0xFFFF;
        if (code == EVENT_SLIDER_PRESSED) {
            // Both sides are noted because, with proportions kept, dragging one slider moves the
            // other too, and a cancelled drag has to restore both.
            notedWidth = choice.width;
            notedHeight = choice.height;
        } else if (code == EVENT_SLIDER_CANCELLED) {
            setSizes(notedWidth, notedHeight);
        } else if (code == EVENT_SLIDER_CHANGED) {
            if (isWidth) {
                choice.width = 2 * m.event.value;
                // A slider value of 400 means a width of 800; for a 720 x 576 output the matching
                // height is 640, so the height slider goes to 320.
                if (choice.proportions) setSizes(choice.width, heightFor(choice.width));
            } else {
                choice.height = 2 * m.event.value;
                if (choice.proportions) setSizes(widthFor(choice.height), choice.height);
            }
        }
    }

    void handle(const GuiMessage& m) {
        const VgElement e = m.event.element;
        if (e == widthSlider) {
            sizeSlider(m, true);
        } else if (e == heightSlider) {
            sizeSlider(m, false);
        } else if (e == lengthSlider) {
            choice.length = m.event.value;
        } else if (e == proportionsBox) {
            choice.proportions = m.event.value != 0;
            // Ticking the box keeps the width and adapts the height to it; clearing it leaves both
            // sizes as they are.
            if (choice.proportions) setSizes(choice.width, heightFor(choice.width));
        } else if (e == picturesButton) {
            // A new choice replaces the earlier one; a cancelled chooser keeps it.
            if (std::vector<int32_t> chosen = pictureChooser(); !chosen.empty()) choice.pictures = std::move(chosen);
        }
    }
};

// The collage of the choice after `after`, in the show, the grid and the
// collage editor's state.
void insertCollage(Element* after, const CollageChoice& choice, int32_t operatorContext) {
    CollageItem* first = nullptr;
    // An empty vector's data() need not be null, so having no pictures is passed as an explicit
    // null. Otherwise the vector's closing 0 ends the count.
    Element* e = automaticCollageElement(choice.width, choice.height, choice.length,
                                         choice.pictures.empty() ? nullptr : choice.pictures.data(), &first);
    if (!e) return;
    // This shared editor state is set before collageEditor is called: the first picture with the
    // picture page, or no item with the background page.
    currentItem = first;
    editorMode = first ? COLLAGE_PAGE_PICTURE : COLLAGE_PAGE_BACKGROUND;
    listInsert(&ElementList, e, after);
    makeStamp(e);
    lastEditedCollageId = e->collage->collageId;
    // The user goes on in the collage editor; its edits give the stamp anew.
    if (collageEditor(e, operatorContext) == 1) refreshStamp(e);
    // The element is already in ElementList and stays there when the grid does not take it; just
    // showing it is skipped.
    if (insertIntoGrid(e) != 0) return;
    showElement(e);
}

}  // namespace

int32_t automaticCollage(Element* after, int32_t operatorContext) {
    automatic::QueueGuard queue;
    if (!queue.queue) {
        logError(kNoQueue, MODULE_GUI);
        return -1;
    }
    const automatic::Units u;
    Dialog d;
    const OutputFormat& o = outputFormat;
    const int32_t fps = framesPerSecond() > 0 ? framesPerSecond() : 25;
    // Halving and doubling makes the starting sides even, 721 becoming 720; they are also the
    // lowest values of the size sliders.
    d.choice = {2 * (o.outputWidth / 2), 2 * (o.outputFrameHeight / 2), 5 * fps, true, {}};
    d.r.width = static_cast<int16_t>(12 * u.G + 11 * vgConvertWidth(2));
    d.r.height = static_cast<int16_t>(5 * u.step() - u.gap + 2 * u.pad);
    d.r.queue = queue.queue;
    d.r.style = kStyle;
    d.r.title = resGetString(stringCatalogue, kTitle);
    if (vreqCreateRequest(&d.r) != 0 || !d.r.panel) {
        logError(kNoWindow, MODULE_GUI);
        return -1;
    }
    if (!d.build()) {
        logError(kNoWindow, MODULE_GUI);
        vreqDeleteRequest(&d.r);
        return -1;
    }
    const bool accepted = automatic::runDialog(queue.queue, d.r, [&](const GuiMessage& m) { d.handle(m); });
    // The window goes before insertCollage opens the collage editor. The choice lives in d and
    // outlasts it.
    vreqDeleteRequest(&d.r);
    if (accepted) insertCollage(after, d.choice, operatorContext);
    return 0;
}
