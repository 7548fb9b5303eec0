/*
 * Turns an element's kind, its camera path and its finished renders into switches and help text
 * numbers for the window, without changing the element.
 */
#include "gui/element_list/enable_rules.h"

#include "project_records.h"

EnableRules enableRulesFor(const Element* e) {
    // All switches start off, so no element means every gadget disabled and all help numbers 0.
    EnableRules r = {};
    if (!e) return r;
    const bool collage = e->kind == ELEM_COLLAGE, video = e->kind == ELEM_VIDEO;
    const bool hasPath = e->cameraPath != nullptr;
    r.cut = r.include = r.exclude = r.duplicate = r.archive = r.bin = true;
    r.turns = r.mirror = r.crop = r.levels = r.pictureView = r.pictureEditor = !collage;
    r.videoToggle = e->kind == ELEM_VIDEO_STILL || video;
    r.videoPressed = video;
    r.collageEditor = collage;
    r.cameraPath = r.play = true;
    r.duration = (e->kind == ELEM_PHOTO || e->kind == ELEM_VIDEO_STILL) && !hasPath;
    r.cameraPathHelp = hasPath ? 1660 : 1659;
    // Render and play follow what exists: the camera path's clip, else the element's own render.
    const bool rendered = hasPath ? e->cameraPath->renderedClip != 0 : e->renderedRecord != 0;
    // Render is offered only while nothing is rendered. A photo with a path whose clip is missing
    // gets render = true, renderHelp 3207 and playHelp 3202, even when its own renderedRecord is
    // set.
    r.render = !rendered;
    if (hasPath) {
        r.renderHelp = rendered ? 0 : 3207;
        r.playHelp = rendered ? 3203 : 3202;
    } else if (collage) {
        r.renderHelp = rendered ? 0 : 3206;
        r.playHelp = rendered ? 3201 : 3200;
    } else if (video) {
        r.renderHelp = rendered ? 0 : 3208;
        r.playHelp = rendered ? 3205 : 3204;
    } else {
        r.renderHelp = rendered ? 0 : 3208;
        r.playHelp = 3204;
    }
    return r;
}
