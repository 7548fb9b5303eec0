// The camera path editor's window: opening on an element, the message loop,
// the panel's commands, the pointer on the overview, the archive chooser and
// leaving.
#include "gui/camera_path/camera_path_editor.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/camera_path/camera_path_archive.h"
#include "gui/camera_path/camera_path_editor_state.h"
#include "gui/camera_path/camera_path_model.h"
#include "gui/camera_path/camera_path_preview.h"
#include "gui/camera_path/camera_path_undo.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_main.h"
#include "host_msgq.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/picture/output_fit.h"
#include "lumoria2/picture/picture_adjust.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/render/element_render.h"
#include "lumoria2/render/preview_state.h"
#include "project_records.h"
#include "splpath/spl_path.h"

namespace {

constexpr int32_t kNoPicture = 17788;
constexpr int32_t kFitFailed = 18324;
constexpr int32_t kNoPathMemory = 18334;
constexpr int32_t kNoKeyMemory = 18348;
constexpr int32_t kNoQueue = 18394;
constexpr int32_t kNoRequest = 18408;
constexpr int32_t kNoInsertMemory = 18452;


// Looked up afresh at each call, because cameraPathReadArchive frees the element's old path and
// puts a new one in its place; a pointer kept across a load would dangle. Null once the path has
// been deleted.
CameraPath* path() { return cameraEditor.element->cameraPath; }
// Returns a reference into the shared preview state, so assigning to selected() changes the
// selection itself. It points into the path's key list: code that frees a key has to move it to a
// living one. It may be null.
CameraKey*& selected() { return previewState.currentKeyPoint; }
CameraKey* firstKey() { return path() ? static_cast<CameraKey*>(listFirst(&path()->keys)) : nullptr; }

// Call before changing the path, since the snapshot must hold the state that undo brings back.
void snapshot() { pathSnapshotPush(cameraEditor.element, &pathUndoStack); }

void refresh() {
    cameraEditorRedrawOverview();
    cameraEditorBuildPanel();
}

const xchar* text(int32_t number) {
    // catalogue numbers: 2309 2310 2312 2315 3000 3001 3002
    return stringCatalogue ? resGetString(stringCatalogue, number) : nullptr;
}

// A requester that fails counts as a no, so the deletions that ask here do not go ahead without an
// answer.
bool askYesNo(int32_t title, int32_t question) {
    TextRequest request = {};
    request.title = text(title);
    request.text = text(question);
    request.style = TEXT_REQUEST_YES_NO;
    return vreqTextRequest(&request) == 0 && request.answer == 1;
}

// ---- The picture the editor works on ----

// The element's adjusted picture; an element left out of the show is shown
// with the default levels, as it looks in the element list.
Image* editorPicture(const Element* element) {
    // The caller owns the picture returned; open() parks it in previewState.cameraPicture, from
    // where freeEditor frees it.
    vgBusyPointer();
    Image* picture = cameraPathPicture(element, vgGetPixelAspect(4));
    vgStandardPointer();
    if (picture && element->kind != ELEM_COLLAGE && !element->inShow) applyLevels(picture, 100, 30, 30, 0);
    return picture;
}

// ---- Previews, render and play ----

void preview(int32_t kind) {
    // opPreview is told nothing about the path, so kind, path and element travel through the
    // shared preview state. Path and element are cleared again afterwards, so that no later
    // preview picks them up.
    Element* element = cameraEditor.element;
    previewState.cameraPreviewKind = kind;
    previewState.previewCameraPath = path();
    previewState.previewCameraElement = element;
    opPreview(0);
    // Samples serve one preview and are dropped after it. The field has to be nulled as well, or
    // the path would keep pointing at freed memory.
    splPathFree(path()->splPath);
    path()->splPath = nullptr;
    previewState.previewCameraPath = nullptr;
    previewState.previewCameraElement = nullptr;
}

// The element's render builds the path's samples on the picture as the
// show has it (without the default levels the editor shows an element left
// out of the show with).
void renderPath() {
    CameraPathEditorState& e = cameraEditor;
    // A route of 0 frames has nothing to render.
    if (cameraPathLength(path()) == 0) return;
    if (elementRender(e.element, e.operatorContext) == 0) e.pathChanged = 1;
}

void playPath() {
    // A rendered clip is played as it is; cameraEditorInvalidate drops it when the path changes,
    // so one that is still there matches the path. Without a clip the old samples go first and a
    // full preview runs instead.
    if (path()->renderedClip) {
        mainPlayScene(path()->renderedClip, 0);
        return;
    }
    splPathFree(path()->splPath);
    path()->splPath = nullptr;
    preview(CAMERA_PREVIEW_FULL);
}

void overviewPreview() {
    CameraPathEditorState& e = cameraEditor;
    // The overview preview draws over the scaled picture, so it is handed the editor's
    // picture-to-screen scale.
    previewState.overviewScaleX = e.xScale;
    previewState.overviewScaleY = e.yScale;
    const int32_t length = cameraPathLength(path());
    // Builds the samples on the editor's picture size, then the fields for the route's whole
    // length. If either step fails there is no preview; otherwise preview() frees the samples when
    // it is done.
    if (cameraPathBuildSplPath(e.element, e.width, e.height) != 0 ||
        splPathBuildFields(path()->splPath, static_cast<uint32_t>(length)) != 0)
        return;
    preview(CAMERA_PREVIEW_OVERVIEW);
}

// From the selected keyframe (the one before a selected control point). The
// rendered clip shows the path from its start, so from a later keyframe the
// preview renders the part from the key instead of playing the whole clip.
void playFromKey() {
    const AVRecord clip = path()->renderedClip;
    if (!clip) {
        preview(CAMERA_PREVIEW_FROM_KEY);
        return;
    }
    const CameraKey* key = selected();
    if (key && key->type != CAMERA_KEY_KEYFRAME) key = cameraKeyPrevious(key);
    // Frames before the key are the whole length less the length from the key on. With 250 frames
    // in all and 150 from the key, 100 are skipped, so a clip trimmed to 10..259 plays as
    // 110..259. No selection, or the first keyframe, gives 0 and plays the whole clip.
    const int32_t skip = key ? cameraPathLength(path()) - cameraPathLengthFrom(key) : 0;
    if (skip <= 0) {
        mainPlayScene(clip, 0);
        return;
    }
    // The clip played from the key: its in point moved on for the play and put back.
    int32_t in = 0, out = 0;
    // If the trim cannot be read or set, the part from the key is previewed instead.
    if (nslBeginAVRecordTrim(clip, &in, &out) != 0 || nslEndAVRecordTrim(clip, in + skip, out) != 0) {
        preview(CAMERA_PREVIEW_FROM_KEY);
        return;
    }
    mainPlayScene(clip, 0);
    nslEndAVRecordTrim(clip, in, out);
}

// ---- Key commands ----

void insertKey() {
    CameraPathEditorState& e = cameraEditor;
    CameraKey* key = selected();
    // A new keyframe goes in only behind a keyframe, never behind a control point.
    if (!key || key->type != CAMERA_KEY_KEYFRAME) return;
    // Made before the snapshot, so that running out of memory leaves no undo step without a
    // change.
    CameraKey* added = cameraPathNewKey(e.width, e.height);
    if (!added) {
        logError(kNoInsertMemory, MODULE_GUI);
        return;
    }
    snapshot();
    // The new key lands directly behind the selected one. Control points that followed the
    // selected key now follow the new one.
    listInsert(&path()->keys, added, key);
    selected() = added;
    cameraEditorInvalidate();
}

void removeKey(CameraKey* key) {
    // Leaves selected() alone: the caller fetches the neighbours beforehand and moves the
    // selection afterwards, as the key's memory is gone on return.
    listUnlink(&path()->keys, key);
    std::free(key);
}

void deleteKey() {
    CameraKey* key = selected();
    // The last remaining entry stays, so deleting keys cannot empty the path; G_DELETE_PATH is the
    // way to remove it altogether.
    if (!key || listCount(&path()->keys) <= 1) return;
    CameraKey* before = cameraKeyPrevious(key);
    CameraKey* after = cameraKeyNext(key);
    // Control points need a keyframe on both sides. Deleting the first or last keyframe therefore
    // takes the control points of its segment along: in A, c, B with c a control point, deleting A
    // also removes c and selects B.
    if (key->type == CAMERA_KEY_KEYFRAME && !before) {
        if (!after) return;
        snapshot();
        cameraPathRemoveControlPoints(&path()->keys, key, after);
        removeKey(key);
        selected() = after;
    } else if (key->type == CAMERA_KEY_KEYFRAME && !after) {
        snapshot();
        cameraPathRemoveControlPoints(&path()->keys, before, key);
        removeKey(key);
        selected() = before;
    } else {
        // A control point, or a keyframe between two others, goes alone. In A, c, B, d, C deleting
        // B leaves c and d both between A and C, and selects c, the entry before it.
        snapshot();
        auto* neighbour = static_cast<CameraKey*>(listPrevious(key));
        // An entry at the head of the list has nothing before it, so the one behind it is
        // selected.
        if (!neighbour) neighbour = static_cast<CameraKey*>(listNext(key));
        removeKey(key);
        selected() = neighbour;
    }
    cameraEditorInvalidate();
}

void centreKey() {
    CameraPathEditorState& e = cameraEditor;
    CameraKey* key = selected();
    if (!key || key->type != CAMERA_KEY_KEYFRAME) return;
    int32_t cx = e.width / 2, cy = e.height / 2;
    // Coordinates are kept even, here by rounding down: a width of 1366 gives 683, then 682.
    cx -= cx % 2;
    cy -= cy % 2;
    // A key already in the centre costs neither an undo step nor the rendered clip.
    if (key->x == cx && key->y == cy) return;
    snapshot();
    key->x = static_cast<int16_t>(cx);
    key->y = static_cast<int16_t>(cy);
    cameraEditorInvalidate();
}

void sameSizeBox(int32_t value) {
    CameraPathEditorState& e = cameraEditor;
    CameraKey* key = selected();
    // The box is a setting of the editor, not part of the path, so switching it alone makes no
    // undo step. Only when the selected key's two sizes differ does the path change, with the
    // entry size winning.
    e.sameSize = value ? 1 : 0;
    if (e.sameSize && key && key->sizeIn != key->sizeOut) {
        snapshot();
        key->sizeOut = key->sizeIn;
        cameraEditorInvalidate();
    }
}

void straightBox(int32_t value) {
    CameraKey* key = selected();
    if (!key || key->type != CAMERA_KEY_KEYFRAME) return;
    // Going back to curved needs no question, as no control points are lost by it.
    if (!value) {
        snapshot();
        key->moveMode = CAMERA_MOVE_CURVED;
        cameraEditorInvalidate();
        return;
    }
    CameraKey* next = cameraKeyNext(key);
    // The last keyframe starts no segment that could be made straight.
    if (!next) return;
    // Entries between this keyframe and the next are control points. A straight move has no use
    // for them, so they are deleted, after asking; a no leaves the key as it was.
    if (listNext(key) != next) {
        if (!askYesNo(2310, 2312)) return;
        snapshot();
        key->moveMode = CAMERA_MOVE_STRAIGHT;
        cameraPathRemoveControlPoints(&path()->keys, key, next);
    } else {
        snapshot();
        key->moveMode = CAMERA_MOVE_STRAIGHT;
    }
    cameraEditorInvalidate();
}

// A slider's sub-code: press starts a drag, change shows (or outside a drag
// applies), release applies a new value as one undo step, cancel puts back the
// value the drag started from.
void slider(int32_t which, int32_t code, int32_t value) {
    CameraPathEditorState& e = cameraEditor;
    CameraKey* key = selected();
    if (!key) return;
    // The index `which` is 0 for the hold and 1 for the travel; it selects the field here and the
    // matching slots of dragging and dragStart below.
    int32_t& field = which == 0 ? key->holdFrames : key->travelFrames;
    // Tries a value out: writes it into the key, measures the path and puts the old value back. A
    // drag can thus show the new length without changing the path.
    const auto lengthWith = [&](int32_t v) {
        const int32_t old = field;
        field = v;
        const int32_t length = cameraPathLength(path());
        field = old;
        return length;
    };
    switch (code) {
        case EVENT_SLIDER_PRESSED:
            e.dragging[which] = 1;
            e.dragStart[which] = field;
            break;
        case EVENT_SLIDER_CHANGED:
            // While dragging, only the length shown follows the slider. With a hold of 50 dragged
            // over 60 and 70 to 80, the key keeps 50 until the release, which stores 80 as a
            // single undo step.
            if (e.dragging[which]) {
                cameraEditorShowLength(lengthWith(value));
            } else if (value != field) {
                snapshot();
                field = value;
                cameraEditorInvalidate();
                cameraEditorUpdateUndoButtons();
                cameraEditorEnable(G_RENDER, true);
                cameraEditorShowLength(cameraPathLength(path()));
            }
            break;
        case EVENT_SLIDER_RELEASED: {
            // A release without a press before it compares with the key's present value.
            const int32_t start = e.dragging[which] ? e.dragStart[which] : field;
            e.dragging[which] = 0;
            if (value != start) {
                // The snapshot must record the value from before the drag, so that is put into the
                // key first.
                field = start;
                snapshot();
                field = value;
                cameraEditorUpdateUndoButtons();
                cameraEditorInvalidate();
                cameraEditorEnable(G_RENDER, true);
            }
            const int32_t length = cameraPathLength(path());
            cameraEditorShowLength(length);
            // command() does not rebuild the panel after a slider, so the play buttons are updated
            // here; a path of length 0 has nothing to play.
            for (int32_t g : {G_PLAY, G_OVERVIEW, G_PLAY_FROM_KEY}) cameraEditorEnable(g, length != 0);
            break;
        }
        case EVENT_SLIDER_CANCELLED:
            if (e.dragging[which]) {
                // The key and the slider both return to the value from the press. No snapshot is
                // needed, as the drag has not changed the path.
                field = e.dragStart[which];
                e.dragging[which] = 0;
                if (e.panel && e.gadgets[which == 0 ? G_HOLD : G_TRAVEL])
                    vgChangeElement(e.panel, e.gadgets[which == 0 ? G_HOLD : G_TRAVEL], CHANGE_SLIDER_VALUE, field, 1);
            }
            cameraEditorShowLength(cameraPathLength(path()));
            break;
        default: break;
    }
}

void easePopup(bool out, int32_t code, int32_t value) {
    CameraKey* key = selected();
    // Events other than a choice, and entries outside 0..3, are ignored before a snapshot is
    // taken.
    if (code != EVENT_CHOSEN || !key || value < 0 || value > 3) return;
    snapshot();
    cameraEditorUpdateUndoButtons();
    cameraEditorInvalidate();
    cameraEditorEnable(G_RENDER, true);
    (out ? key->easeOut : key->easeIn) = value;
}

void undoRedo(bool undo) {
    Element* element = cameraEditor.element;
    HostList* from = undo ? &pathUndoStack : &pathRedoStack;
    // Tested before the push below, so that an empty stack does not leave a stray entry on the
    // opposite one.
    if (listCount(from) == 0) return;
    // The present state goes to the opposite stack before the older one replaces it, which is what
    // lets redo reverse undo and the other way round.
    pathSnapshotPush(element, undo ? &pathRedoStack : &pathUndoStack);
    CameraKey* key = pathSnapshotPop(element, from);
    // The selection must move to a key of the restored path; its first key stands in when the
    // snapshot names none. The rendered clip belongs to the state just left, so it is dropped too.
    selected() = key ? key : firstKey();
    cameraEditorInvalidate();
}

// ---- Archives ----

void archiveChooser() {
    CameraPathEditorState& e = cameraEditor;
    ArchivesRequest chooser = {};
    chooser.title = text(2315);
    if (vreqArchivesRequest(&chooser) != 0) return;
    // The answers acted on are 4 to load, 5 to save and 6 to delete; others close the chooser
    // without effect.
    if (chooser.answer < 4 || chooser.answer > 6) return;
    if (chooser.answer == 4) {
        const std::string base = cameraPathChooseArchive(3000, FILE_REQUEST_LOAD, 300);
        if (base.empty()) return;
        // Loading replaces the element's path, so the old one is saved first. A failed read leaves
        // the element unchanged, and the snapshot is then dropped again.
        snapshot();
        if (cameraPathReadArchive(e.element, base.c_str(), e.width, e.height) != 0) {
            pathSnapshotDropNewest();
            return;
        }
        cameraEditorInvalidate();
        // The old selection belonged to the path that was replaced, so it is moved before
        // refresh() draws. The refresh is done here because command() returns straight after the
        // chooser.
        selected() = firstKey();
        refresh();
    } else if (chooser.answer == 5) {
        const std::string base = cameraPathChooseArchive(3001, FILE_REQUEST_SAVE, 40);
        if (!base.empty()) cameraPathWriteArchive(path(), base.c_str(), e.width, e.height);
    } else {
        const std::string base = cameraPathChooseArchive(3002, FILE_REQUEST_DELETE, 300);
        // The chosen name comes without its extension; the one added here has to match what the
        // archive writer adds.
        if (!base.empty()) std::remove((base + ".lmc").c_str());
    }
}

// ---- Dispatch ----

void command(const GuiMessage& m) {
    CameraPathEditorState& e = cameraEditor;
    const int32_t gadget = cameraEditorGadgetOf(m.event.element);
    CameraKey* key = selected();
    // Commands that break out of the switch end in refresh(); those that return have done their
    // own drawing or need none. Sliders and ease pop-ups clear this flag and update the affected
    // gadgets themselves.
    bool rebuild = true;
    switch (gadget) {
        case G_FIRST: selected() = firstKey(); break;
        case G_PREVIOUS:
            // Steps through the list entry by entry, so control points can be selected too, unlike
            // with cameraKeyPrevious.
            if (key && listPrevious(key)) selected() = static_cast<CameraKey*>(listPrevious(key));
            break;
        case G_NEXT:
            if (key && listNext(key)) selected() = static_cast<CameraKey*>(listNext(key));
            break;
        case G_LAST: selected() = static_cast<CameraKey*>(listLast(&path()->keys)); break;
        case G_RENDER: renderPath(); break;
        case G_PLAY: playPath(); break;
        case G_OVERVIEW: overviewPreview(); break;
        case G_PLAY_FROM_KEY: playFromKey(); break;
        case G_UNDO: undoRedo(true); break;
        case G_REDO: undoRedo(false); break;
        case G_LEAVE:
            e.leave = 1;
            return;
        case G_COMPACT:
            e.compact = !e.compact;
            cameraEditorBuildPanel();
            return;
        case G_PLACEMENT:
            e.placementBottom = !e.placementBottom;
            cameraEditorBuildPanel();
            return;
        case G_ARCHIVE:
            archiveChooser();
            return;
        case G_SAVE_PROJECT:
            nslWriteLumoria2Project(projectDir, &ElementList, 2);
            return;
        case G_INSERT: insertKey(); break;
        case G_DELETE_KEY: deleteKey(); break;
        case G_DELETE_PATH:
            // Takes no snapshot, so undo cannot bring the path back. The selection is cleared
            // before its key is freed, and the editor leaves without a refresh, as the commands
            // expect a path.
            if (askYesNo(2310, 2309)) {
                e.pathChanged = 1;
                selected() = nullptr;
                cameraPathFree(e.element->cameraPath);
                e.element->cameraPath = nullptr;
                e.leave = 1;
            }
            return;
        // Starts a pointer mode. Until e.mode is ADJUST_NONE again, the message loop hands
        // messages to cameraModeMessage instead of command().
        case G_MOVE_ENTRY: cameraModeStart(ADJUST_MOVE_ENTRY_WINDOW); return;
        case G_MOVE_EXIT: cameraModeStart(ADJUST_MOVE_EXIT_WINDOW); return;
        case G_SIZE_ENTRY: cameraModeStart(ADJUST_ENTRY_WINDOW); return;
        case G_SIZE_EXIT: cameraModeStart(ADJUST_EXIT_WINDOW); return;
        case G_CENTRE: centreKey(); break;
        case G_SAME_SIZE: sameSizeBox(m.event.value); break;
        case G_STRAIGHT: straightBox(m.event.value); break;
        case G_HOLD:
        case G_TRAVEL:
            slider(gadget == G_HOLD ? 0 : 1, m.event.code, m.event.value);
            rebuild = false;
            break;
        case G_EASE_OUT:
        case G_EASE_IN:
            easePopup(gadget == G_EASE_OUT, m.event.code, m.event.value);
            rebuild = false;
            break;
        default: return;
    }
    if (rebuild && !e.leave) refresh();
}

bool inside(const OverlayRect& r, int32_t x, int32_t y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

// A control point after the start key of a segment, at a screen point.
void insertControlPoint(int32_t segment, int32_t x, int32_t y) {
    CameraPathEditorState& e = cameraEditor;
    // The caller counts segments from 1, and the same number picks the segment's start key in the
    // path's list.
    auto* start = static_cast<CameraKey*>(listNth(&path()->keys, segment));
    if (!start) return;
    auto* point = static_cast<CameraKey*>(std::calloc(1, sizeof(CameraKey)));
    if (!point) {
        logError(kNoInsertMemory, MODULE_GUI);
        return;
    }
    // From screen to picture: take off the picture's offset, multiply by the scale, cut to a whole
    // number and round to even. With offset 100 and scale 1.5, x = 333 gives 349.5, then 349, then
    // 348.
    int32_t px = static_cast<int32_t>((x - e.xOffset) * e.xScale);
    int32_t py = static_cast<int32_t>((y - e.yOffset) * e.yScale);
    px -= px % 2;
    py -= py % 2;
    point->type = CAMERA_KEY_CONTROL;
    point->x = static_cast<int16_t>(px);
    point->y = static_cast<int16_t>(py);
    point->moveMode = CAMERA_MOVE_CURVED;
    // Taken once the point exists and before the start key changes, so one undo removes the point
    // and restores the start key's move mode.
    snapshot();
    // A segment with a control point must be curved, so a straight one is switched over here.
    start->moveMode = CAMERA_MOVE_CURVED;
    listInsert(&path()->keys, point, start);
    selected() = point;
    cameraEditorInvalidate();
    refresh();
}

void pointerButton(const GuiMessage& m) {
    CameraPathEditorState& e = cameraEditor;
    if (m.press.button != 1 || !path()) return;
    const int32_t x = m.press.x, y = m.press.y;
    // The handles come before the keys, so where a handle covers a key the press starts the
    // adjustment rather than a selection.
    if (inside(e.moveHandle, x, y)) return cameraModeStart(ADJUST_MOVE_OVERVIEW);
    if (inside(e.entryHandle, x, y)) return cameraModeStart(ADJUST_ENTRY_OVERVIEW);
    if (inside(e.exitHandle, x, y)) return cameraModeStart(ADJUST_EXIT_OVERVIEW);
    // Half the side of the square around a key that counts as a hit: three line thicknesses, so 12
    // pixels either way at a thickness of 4.
    const int32_t r = e.lineThickness * 6 / 2;
    for (auto* k = static_cast<CameraKey*>(listFirst(&path()->keys)); k; k = static_cast<CameraKey*>(listNext(k))) {
        if (std::abs(cameraEditorScreenX(k->x) - x) <= r && std::abs(cameraEditorScreenY(k->y) - y) <= r) {
            selected() = k;
            refresh();
            return;
        }
    }
    const SplPath* spl = path()->splPath;
    // Without samples there is no route to hit.
    if (!spl) return;
    int32_t number = 0;
    for (auto* s = static_cast<SplPathSegment*>(listFirst(&spl->segments)); s;
         s = static_cast<SplPathSegment*>(listNext(s))) {
        // Counted before the box test, so that skipped segments still count and the number stays
        // in step with the key list.
        ++number;
        if (s->count < 1 || x < static_cast<int32_t>(s->minX) || x > static_cast<int32_t>(s->maxX) ||
            y < static_cast<int32_t>(s->minY) || y > static_cast<int32_t>(s->maxY))
            continue;
        // The route's nearest point (the first of equals) takes the control point.
        double best = -1;
        int32_t at = 0;
        for (int32_t i = 0; i < s->count; ++i) {
            const double dx = s->xs[i] - x, dy = s->ys[i] - y;
            const double d = dx * dx + dy * dy;
            if (best < 0 || d < best) {
                best = d;
                at = i;
            }
        }
        // The distance is squared, so 100 means ten screen pixels: a sample 6 across and 8 down
        // still counts, 7 and 8 (113) does not. The sample's own position is passed on, which puts
        // the new point on the route and not beside it.
        if (best >= 0 && best <= 100)
            insertControlPoint(number, static_cast<int32_t>(s->xs[at]), static_cast<int32_t>(s->ys[at]));
        return;
    }
}

// ---- Opening and leaving ----

void freeEditor() {
    // Also runs after open() has failed halfway, when the request or the queue may not exist; both
    // are tested for that reason. The request goes before the queue it refers to.
    CameraPathEditorState& e = cameraEditor;
    cameraEditorRemovePanel();
    cameraEditorFreePanelItems();
    opFreeImage(e.drawing);
    opFreeImage(e.screenPicture);
    opFreeImage(e.screenImage);
    opFreeImage(previewState.cameraPicture);
    // The preview state outlives the editor, so its pointer to the freed picture must not stay
    // behind.
    previewState.cameraPicture = nullptr;
    pathSnapshotClear(&pathUndoStack);
    pathSnapshotClear(&pathRedoStack);
    cameraEditorFreeIcons();
    if (e.request.panel) vreqDeleteRequest(&e.request);
    if (e.queue) msgQDelete(e.queue);
    previewState.cameraPreviewActive = 0;
    previewState.currentKeyPoint = nullptr;
}

int32_t thicknessFor(int32_t screenWidth) {
    // The limits belong to the thinner line: a width of 1920 gives 4, 1921 gives 7.
    if (screenWidth <= 1024) return 2;
    if (screenWidth <= 1280) return 3;
    if (screenWidth <= 1920) return 4;
    return 7;
}

// Everything up to the message loop; false when the editor cannot run (what
// was made is freed by freeEditor).
bool open(Element* element) {
    CameraPathEditorState& e = cameraEditor;
    pathSnapshotClear(&pathUndoStack);
    pathSnapshotClear(&pathRedoStack);
    Image* picture = editorPicture(element);
    if (!picture) {
        logError(kNoPicture, MODULE_GUI);
        return false;
    }
    // Stored at once, so that freeEditor finds it if a later step fails.
    previewState.cameraPicture = picture;
    e.width = picture->width;
    e.height = picture->height;
    FitPlacement placement = {};
    e.screenPicture =
        fitToFrameWithOffsets(picture, vgGetScreenWidth(), vgGetScreenHeight(), vgGetPixelAspect(4), &placement);
    if (!e.screenPicture) {
        logError(kFitFailed, MODULE_GUI);
        return false;
    }
    // Offset and scale tie the screen to the picture; insertControlPoint uses them to turn a
    // pointer position back into picture coordinates.
    e.xOffset = static_cast<int16_t>(placement.left);
    e.yOffset = static_cast<int16_t>(placement.top);
    e.xScale = placement.scaleX;
    e.yScale = placement.scaleY;

    // An element without a path gets one with a single keyframe. It is attached once complete, so
    // running out of memory leaves the element as it was.
    if (!element->cameraPath) {
        auto* created = static_cast<CameraPath*>(std::calloc(1, sizeof(CameraPath)));
        if (!created) {
            logError(kNoPathMemory, MODULE_GUI);
            return false;
        }
        created->pathId = zrtlGetUniqueID();
        listInit(&created->keys);
        CameraKey* key = cameraPathNewKey(e.width, e.height);
        if (!key) {
            logError(kNoKeyMemory, MODULE_GUI);
            std::free(created);
            return false;
        }
        listAppend(&created->keys, key);
        element->cameraPath = created;
        // Creating the path counts as a change, even if the user leaves at once or a later step of
        // opening fails.
        e.pathChanged = 1;
    }
    selected() = firstKey();

    e.queue = msgQCreate(100, sizeof(GuiMessage), 0);
    if (!e.queue) {
        logError(kNoQueue, MODULE_GUI);
        return false;
    }
    e.request = RequestRecord{};
    e.request.width = static_cast<int16_t>(vgGetScreenWidth());
    e.request.height = static_cast<int16_t>(vgGetScreenHeight());
    e.request.queue = e.queue;
    e.request.style = 0x20C0;
    if (vreqCreateRequest(&e.request) != 0 || !e.request.panel) {
        logError(kNoRequest, MODULE_GUI);
        // Cleared so that freeEditor does not delete a request that was never properly made.
        e.request.panel = nullptr;
        return false;
    }
    vgFillBackground(0, 0, vgGetScreenWidth(), vgGetScreenHeight(), 1);
    e.lineThickness = thicknessFor(vgGetScreenWidth());
    e.dashLength = 20;
    // The overlay style must be set before refresh() draws the overview for the first time.
    overlayStyle.lineThickness = static_cast<int16_t>(e.lineThickness);
    overlayStyle.dashLength = e.dashLength;
    cameraEditorLoadIcons();
    refresh();
    previewState.cameraPreviewActive = 1;
    return true;
}

}  // namespace

void cameraEditorInvalidate() {
    CameraPathEditorState& e = cameraEditor;
    // Whatever changes the path comes through here. The flag becomes the editor's return value,
    // and a rendered clip, which now shows an outdated route, is deleted so that playPath falls
    // back to a preview.
    e.pathChanged = 1;
    CameraPath* p = e.element ? e.element->cameraPath : nullptr;
    if (p && p->renderedClip) {
        nslDeleteAVRecord(p->renderedClip);
        p->renderedClip = 0;
        callSaveHook();
    }
}

int32_t cameraPathEditor(Element* element, int32_t operatorContext) {
    if (!element) return 0;
    CameraPathEditorState& e = cameraEditor;
    // The state is shared by the editor's functions and starts from zero at each opening, which
    // also marks what has not been made yet for freeEditor.
    e = CameraPathEditorState{};
    e.element = element;
    e.operatorContext = operatorContext;
    e.placementBottom = 1;
    if (open(element)) {
        GuiMessage m = {};
        // Ends when a command or a close message sets leave, or when receiving from the queue
        // fails.
        while (!e.leave && vgMsgQReceive(e.queue, &m, -1) >= 0) {
            // While a pointer mode runs it gets the close messages as well, so they do not reach
            // the cases below.
            if (e.mode != ADJUST_NONE) {
                cameraModeMessage(m);
                continue;
            }
            switch (m.type) {
                case GUI_MSG_ELEMENT: command(m); break;
                case GUI_MSG_POINTER_BUTTON: pointerButton(m); break;
                case GUI_MSG_CLOSE:
                case GUI_MSG_CLOSE_WINDOW: e.leave = 1; break;
                default: break;
            }
        }
    }
    // Read before the state is wiped. freeEditor has to run before the wipe too, as it finds the
    // images, request and queue through that state.
    const int32_t changed = e.pathChanged;
    freeEditor();
    e = CameraPathEditorState{};
    return changed;
}
