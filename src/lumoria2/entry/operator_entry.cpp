// The operator's entry points: its description, its version and the action
// protocol the host drives it with.
#include <cstdio>

#include "gui/shell/main_editor.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_nsl.h"
#include "operator.h"
#include "project_records.h"
#include "host_requester.h"
#include "host_res.h"
#include "host_screen.h"
#include "lumoria2/entry/exports.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/render/preview_state.h"
#include "lumoria2/render/render_modes.h"

// Zeroed at load, so no preview mode is active and a length action is refused until one is set.
PreviewState previewState = {};

namespace {

// Revision ident of the module; lumoria2Version and the project information box read it.
constexpr char kIdent[] = "$Id: operator_entry.c,v 1.0 2017/07/06 10:00:06 lumoria Exp lumoria $";
// The starred fields are skipped, not stored. From kIdent the three numbers read are 1 and 0 from
// the revision, then 10, the hour, because the date is skipped as one word.
constexpr char kIdentFormat[] = "$Id: %*s %lu.%lu %*s %lu";

// The tag list passes only the block's address, so a change of its size has to stop the build
// here.
static_assert(sizeof OPERATOR_HOST_BLOCK == 12);

// The host receives a bare pointer to this list without a count, so OPTAG_END must stay last.
// Addresses travel as integers in the value.
const OperatorTag kOperatorInfo[] = {
    {OPTAG_KIND, OPERATOR_KIND_FLAGS},
    {OPTAG_HOST_01, OPERATOR_HOST_01},
    {OPTAG_IDENT, reinterpret_cast<uintptr_t>(kIdent)},
    {OPTAG_ACTION_ENTRY, reinterpret_cast<uintptr_t>(&OperatorAction)},
    {OPTAG_HOST_0D, OPERATOR_HOST_0D},
    {OPTAG_HOST_0E, OPERATOR_HOST_0E},
    {OPTAG_HOST_BLOCK, reinterpret_cast<uintptr_t>(OPERATOR_HOST_BLOCK)},
    {OPTAG_HOST_0A, OPERATOR_HOST_0A},
    {OPTAG_END, 0},
};

constexpr int32_t kOwnScreen = kModuleId + 1;

// lastLength keeps a copy of the figure the host was given, in fields.
void reportLength(int32_t fields) {
    opSetLength(fields, 0);
    previewState.lastLength = fields;
}

// Doubles the element's length because a frame is two fields: a length of 50 is reported as 100.
// Without a preview element nothing is reported and the action fails.
int32_t elementModeLength() {
    const Element* element = previewState.previewElement;
    if (!element) {
        logError(105);
        return -1;
    }
    switch (element->kind) {
        case ELEM_PHOTO:
        case ELEM_VIDEO_STILL:
        case ELEM_VIDEO: reportLength(2 * elementLength(element)); break;
        default: break;  // a collage element reports nothing in element mode
    }
    return 0;
}

// The modes are tested one after another, not as alternatives: with two active both lengths are
// reported, and lastLength keeps the later one. A failing mode ends the action at once with -1.
int32_t actionLength(const ActionRecord& action) {
    if (!previewState.collagePreviewActive && !previewState.cameraPreviewActive &&
        !previewState.elementPreviewActive) {
        vgStandardPointer();
        vgPointerBeep();
        return -1;
    }
    int32_t fields = 0;
    if (previewState.collagePreviewActive == 1) {
        if (collageModeLength(action, &fields) != 0) return -1;
        reportLength(fields);
    }
    if (previewState.cameraPreviewActive == 1) {
        if (cameraModeLength(action, &fields) != 0) return -1;
        reportLength(fields);
    }
    if (previewState.elementPreviewActive == 1 && elementModeLength() != 0) return -1;
    return 0;
}

// Here the first active mode wins, in the order collage, camera, element. With none active the
// result is 0, without the beep that actionLength gives.
int32_t actionField(const ActionRecord& action) {
    if (previewState.collagePreviewActive == 1) return collageModeField(action);
    if (previewState.cameraPreviewActive == 1) return cameraModeField(action);
    if (previewState.elementPreviewActive == 1) return elementModeField(action);
    return 0;
}

// The lowest version accepted from one host library, and the code logged when the refusal cannot
// be shown.
struct VersionCheck {
    int32_t (*version)(int32_t which);
    int32_t major;
    int32_t minor;
    int32_t refusalCode;
};

constexpr VersionCheck kVersionChecks[] = {
    {nslVersion, 11, 131, 10434},
    {opcVersion, 5, 11, 10453},
    {vreqVersion, 117, 68, 10472},
};

// A host library older than required: tell the user when the catalogue is
// there to say it, otherwise only the log knows.
int32_t refuseOldHost(int32_t code) {
    ResCatalogue* catalogue = resLoadStrings("lumoria2");
    if (!catalogue) {
        logError(code);
        return -1;
    }
    // Title and text come from the catalogue, so it is freed only after the request has returned.
    TextRequest request = {};
    request.title = resGetString(catalogue, 10);
    request.text = resGetString(catalogue, 1500);
    request.style = TEXT_REQUEST_NOTICE;
    vreqTextRequest(&request);
    resFreeStrings(catalogue);
    // A refusal the user has seen counts as handled; only the one that could merely be logged
    // returns -1.
    return 0;
}

int32_t actionGui(const ActionRecord& action) {
    for (const VersionCheck& check : kVersionChecks) {
        const int32_t major = check.version(0), minor = check.version(1);
        // A higher major passes whatever its minor: against 11.131, versions 12.0 and 11.131 pass
        // and 11.130 is refused. The first library that fails ends the check, before any screen
        // change.
        if (!(major > check.major || (major == check.major && minor >= check.minor)))
            return refuseOldHost(check.refusalCode);
    }
    int32_t screen = 0, mode = 0;
    parserGetCurrentScreen(&screen, &mode);
    // The host's screen and mode were read just before, and are put back whatever runEditor
    // returns.
    parserSetCurrentScreen(kOwnScreen, 0);
    const int32_t result = runEditor(action.flags);
    parserSetCurrentScreen(screen, mode);
    return result;
}

}  // namespace

LUMORIA2_EXPORT const OperatorTag* GetOperatorInfo(void) { return kOperatorInfo; }

// Type 2 gives a fixed 1, not a number from the ident. Unknown types give 0, which looks the same
// as minor version 0.
LUMORIA2_EXPORT int32_t lumoria2Version(int32_t type) {
    unsigned long major = 0, minor = 0, third = 0;
    if (std::sscanf(kIdent, kIdentFormat, &major, &minor, &third) < 3) return -1;
    switch (type) {
        case 0: return static_cast<int32_t>(major);
        case 1: return static_cast<int32_t>(minor);
        case 2: return 1;
        case -1: return static_cast<int32_t>(third);
        default: return 0;
    }
}

LUMORIA2_EXPORT int32_t OperatorAction(ActionRecord* action) {
    if (!action) return -1;
    switch (action->type) {
        case ACTION_LENGTH: return actionLength(*action);
        case ACTION_FIELD: return actionField(*action);
        case ACTION_GUI: return actionGui(*action);
        // Clears only the three mode flags; the preview element and lastLength stay as they were.
        case ACTION_RESET:
            previewState.collagePreviewActive = 0;
            previewState.cameraPreviewActive = 0;
            previewState.elementPreviewActive = 0;
            return 0;
        default: return 0;
    }
}
