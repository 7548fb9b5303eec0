// The editor's overview: the screen picture with the route dashed white and
// blue, a marker on every key and the selected keyframe's entry and exit
// windows with their handles.
#include <cmath>
#include <cstring>

#include "gui/camera_path/camera_path_editor_state.h"
#include "gui/camera_path/camera_path_model.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_video.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/render/preview_state.h"
#include "project_records.h"
#include "splpath/spl_path.h"

// Turns the screen picture and the selected element's path into what the user sees and can grab. A
// redraw clones the screen picture, draws the route, then the markers and window outlines, and
// passes the result to cameraEditorShow, which converts it and writes it to the screen. While
// icons are placed, the handle rectangles in the shared cameraEditor are refreshed. Scales are
// picture pixels per screen pixel, so they must be set before anything is drawn.
CameraPathEditorState cameraEditor = {};

namespace {

constexpr int16_t kNoRect = -30000;
// Lies far outside the picture yet still fits int16_t, so a handle that was not drawn matches no
// pointer position.
constexpr OverlayRect kNoHandle = {kNoRect, kNoRect, kNoRect, kNoRect};

void resetDashes() {
    overlayStyle.dashCount = 0;
    overlayStyle.dashColour = vgRGB2YUV(0xFFFFFFFF);
    overlayStyle.dashOtherColour = vgRGB2YUV(0x0000FFFF);
}

// The returned rectangle has inclusive corners: a 20 wide icon at x 100 covers 90 to 109. Without
// an icon nothing is drawn, but a rectangle of the nominal size still comes back, so the handle
// keeps its place.
OverlayRect placeIcon(Image* image, const Image* icon, int32_t x, int32_t y) {
    const int32_t size = cameraEditor.lineThickness * 6 + 8;
    const int32_t w = icon ? icon->width : size, h = icon ? icon->height : size;
    if (icon) blitKeyed(icon, image, x - w / 2, y - h / 2);
    return {static_cast<int16_t>(x - w / 2), static_cast<int16_t>(y - h / 2), static_cast<int16_t>(x - w / 2 + w - 1),
            static_cast<int16_t>(y - h / 2 + h - 1)};
}

// The outline of a window `size` wide centred on the key; its four screen corners.
void drawWindow(Image* image, const CameraKey* key, int32_t size, int32_t corners[4]) {
    const CameraPathEditorState& e = cameraEditor;
    const int32_t he = cameraWindowHeight(size, e.screenPicture->pixelAspect);
    // The halves are taken after scaling: size 800 at xScale 2.5 gives 320, so the outline runs
    // 160 to each side of the key.
    const int32_t halfW = static_cast<int32_t>(std::trunc(size / e.xScale)) / 2;
    const int32_t halfH = static_cast<int32_t>(std::trunc(he / e.yScale)) / 2;
    const int32_t cx = cameraEditorScreenX(key->x), cy = cameraEditorScreenY(key->y);
    const int32_t l = cx - halfW, r = cx + halfW, t = cy - halfH, b = cy + halfH;
    resetDashes();
    drawDashedLine(image, l, t, r, t, e.lineThickness);
    drawDashedLine(image, r, t, r, b, e.lineThickness);
    drawDashedLine(image, r, b, l, b, e.lineThickness);
    drawDashedLine(image, l, b, l, t, e.lineThickness);
    corners[0] = l;
    corners[1] = t;
    corners[2] = r;
    corners[3] = b;
}

void drawRoute(Image* image, SplPath* spl) {
    resetDashes();
    for (auto* s = static_cast<SplPathSegment*>(listFirst(&spl->segments)); s;
         s = static_cast<SplPathSegment*>(listNext(s))) {
        // A single point makes no line, and the loop below joins each point to the one before it.
        if (s->count < 2) continue;
        for (int32_t i = 1; i < s->count; ++i)
            drawDashedLine(image, static_cast<int32_t>(s->xs[i - 1]), static_cast<int32_t>(s->ys[i - 1]),
                           static_cast<int32_t>(s->xs[i]), static_cast<int32_t>(s->ys[i]), cameraEditor.lineThickness);
    }
}

void drawMarkersAndHandles(Image* image) {
    CameraPathEditorState& e = cameraEditor;
    // Cleared first, so that a handle of the previously selected key does not linger when this key
    // has none of its kind.
    e.moveHandle = e.entryHandle = e.exitHandle = kNoHandle;
    const CameraPath* path = e.element->cameraPath;
    const CameraKey* selected = previewState.currentKeyPoint;
    for (auto* k = static_cast<CameraKey*>(listFirst(&path->keys)); k; k = static_cast<CameraKey*>(listNext(k))) {
        // The selected key is left for last, so its icon lies over its neighbours' markers.
        if (k == selected) continue;
        placeIcon(image, e.icons[k->type == CAMERA_KEY_KEYFRAME ? ICON_KEYFRAME : ICON_CONTROL],
                  cameraEditorScreenX(k->x), cameraEditorScreenY(k->y));
    }
    if (!selected) return;
    const int32_t sx = cameraEditorScreenX(selected->x), sy = cameraEditorScreenY(selected->y);
    if (selected->type != CAMERA_KEY_KEYFRAME) {
        e.moveHandle = placeIcon(image, e.icons[ICON_MOVE], sx, sy);
        return;
    }
    int32_t entry[4], exit[4];
    drawWindow(image, selected, selected->sizeIn, entry);
    // With equal sizes the exit corners are the entry corners, and one outline serves for both.
    std::memcpy(exit, entry, sizeof exit);
    if (selected->sizeOut != selected->sizeIn) drawWindow(image, selected, selected->sizeOut, exit);
    e.moveHandle = placeIcon(image, e.icons[ICON_MOVE], sx, sy);
    // Entry sits at the bottom right corner and exit at the bottom left, so the two stay apart
    // even when the windows coincide.
    e.entryHandle = placeIcon(image, e.icons[ICON_ENTRY], entry[2], entry[3]);
    e.exitHandle = placeIcon(image, e.icons[ICON_EXIT], exit[0], exit[3]);
}

}  // namespace

int32_t cameraEditorScreenX(int32_t x) {
    // Picture x 1000 at xScale 2.5 with xOffset 40 becomes 400 + 40 = 440.
    return static_cast<int32_t>(std::trunc(x / cameraEditor.xScale)) + cameraEditor.xOffset;
}
int32_t cameraEditorScreenY(int32_t y) {
    return static_cast<int32_t>(std::trunc(y / cameraEditor.yScale)) + cameraEditor.yOffset;
}

int32_t cameraWindowHeight(int32_t width, int32_t pixelAspect) {
    // The result packs the width in the high 16 bits and the height in the low 16; the mask keeps
    // the height.
    return cmCalcDims(0, outputFormat.outputWidth, outputFormat.outputFrameHeight, outputFormat.outputPixelAspect,
                      width, 30000, pixelAspect, 3) &
           0xFFFF;
}

void cameraEditorLoadIcons() {
    const int32_t size = cameraEditor.lineThickness * 6 + 8;
    for (int i = 0; i < ICON_COUNT; ++i) cameraEditor.icons[i] = catalogueIcon(kCameraIconNumbers[i], size);
}

void cameraEditorFreeIcons() {
    for (Image*& icon : cameraEditor.icons) {
        opFreeImage(icon);
        icon = nullptr;
    }
}

void cameraEditorShow(const Image* picture) {
    CameraPathEditorState& e = cameraEditor;
    if (!picture) return;
    // The converted image is kept between calls and replaced only when the size changes.
    if (!e.screenImage || e.screenImage->width != picture->width || e.screenImage->height != picture->height) {
        opFreeImage(e.screenImage);
        e.screenImage = vgAllocImage(picture->width, picture->height, VG_IMAGE_ARGB);
        if (!e.screenImage) return;
    }
    const auto* in = reinterpret_cast<const uint32_t*>(picture->pixels);
    auto* out = reinterpret_cast<uint32_t*>(e.screenImage->pixels);
    // Runs of one colour are common (the picture's bars, flat areas): convert once per run.
    uint32_t lastIn = ~in[0], lastOut = 0;
    const size_t n = static_cast<size_t>(picture->width) * picture->height;
    for (size_t i = 0; i < n; ++i) {
        // lastIn starts as the complement of the first pixel, so the first pass is sure to
        // convert.
        if (in[i] != lastIn) {
            lastIn = in[i];
            lastOut = vgYUV2ARGB(lastIn);
        }
        out[i] = lastOut;
    }
    vgWriteImage(e.screenImage, 0, 0);
}

void cameraEditorRedrawOverview() {
    CameraPathEditorState& e = cameraEditor;
    opFreeImage(e.drawing);
    e.drawing = opCloneImage(e.screenPicture, 0);
    if (!e.drawing) return;
    Element* element = e.element;
    if (element->cameraPath) {
        // The display points are built from the spline path, so the order matters. If either step
        // fails the route is left out, but markers and handles are still drawn.
        if (cameraPathBuildSplPath(element, e.width, e.height) == 0 &&
            splPathBuildDisplay(element->cameraPath->splPath, e.xOffset, e.xScale, e.yOffset, e.yScale) == 0)
            drawRoute(e.drawing, element->cameraPath->splPath);
        drawMarkersAndHandles(e.drawing);
    }
    cameraEditorShow(e.drawing);
}
