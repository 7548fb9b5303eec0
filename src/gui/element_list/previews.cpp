/*
 * Draws an element's picture, centred and framed, into a box on the screen. The three public
 * functions differ in the box, the levels, the excluded mark and whether the picture's size is
 * recorded; all go through drawInBox, which clears the box, has previewPicture make the image and
 * then paints it. Screen refresh is held off around each drawing, so every way out has to turn it
 * on again. Making a picture can also correct the element's stored crop.
 */
#include "gui/element_list/previews.h"

#include <algorithm>

#include "gui/collage/collage_render.h"
#include "gui/element_list/element_grid.h"
#include "gui/element_list/small_photo.h"
#include "gui/shell/gui_helpers.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_nsl.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/image_guard.h"
#include "lumoria2/picture/output_fit.h"
#include "lumoria2/picture/picture_adjust.h"
#include "lumoria2/picture/picture_source.h"
#include "project_records.h"

namespace {

constexpr int32_t kExcludedMark = 25;
constexpr int32_t kFrame = 4;

struct Levels {
    int32_t brightness, contrast, saturation, gamma;
};

// The cleared area reaches 4 pixels beyond the box on each side because the frame of a picture
// that fills the box lies there. A box at x = 50, 100 wide, is cleared from 46 to 153.
void clearBox(ScreenRect r) {
    vgFillBackground(r.x - kFrame, r.y - kFrame, r.width + 2 * kFrame, r.height + 2 * kFrame, 2);
}

// A stored crop reaching outside the source is pulled back inside; the
// element keeps the corrected values.
void fitCropToSource(Element* e, int32_t width, int32_t height) {
    // The origin is put right before the size, so the remaining width and height stay positive.
    // With a source 1000 wide, cropX 800 and cropWidth 400 give a width of 200, while cropX 1200
    // becomes 0 and the width 400 stays.
    if (e->cropX >= width) e->cropX = 0;
    if (e->cropY >= height) e->cropY = 0;
    if (e->cropX + e->cropWidth > width) e->cropWidth = static_cast<int16_t>(width - e->cropX);
    if (e->cropY + e->cropHeight > height) e->cropHeight = static_cast<int16_t>(height - e->cropY);
}

// The element's picture fitted into the box: crop, quarter turn, scale, levels,
// mirror, fine angle and dimming. Null without a picture.
Image* previewPicture(Element* e, ScreenRect box, const Levels& levels, bool recordSize) {
    if (e->kind == ELEM_COLLAGE) {
        Collage* c = e->collage;
        if (!c || c->width <= 0 || c->height <= 0) return nullptr;
        int32_t w = c->width, h = c->height;
        // opCalcDims replaces w and h by the fitted size, so the divisions below give the
        // reduction: a collage 1920 wide fitted to 480 passes 4.0.
        opCalcDims(&w, &h, outputFormat.outputPixelAspect, box.width, box.height, vgGetPixelAspect(4), 4);
        return collagePreview(c, w, h, static_cast<double>(c->width) / w, static_cast<double>(c->height) / h, 1,
                              e->inShow, nullptr, nullptr);
    }
    vgBusyPointer();
    // A photo is fetched small when the box is small against it.
    int32_t sourceW = 0, sourceH = 0, shownW = 0, shownH = 0;
    // The crop is corrected before fittedPhotoFromSmall reads it, against the same even size that
    // function works with.
    if (nslGetLumoriaSize(e->avRecord, &sourceW, &sourceH) == 0) fitCropToSource(e, sourceW & ~1, sourceH & ~1);
    ImageGuard picture(fittedPhotoFromSmall(e, box.width, box.height, &shownW, &shownH));
    if (!picture.image) {
        // The slower way, from the whole still picture, serves videos, large boxes and a reduced
        // decode that failed.
        picture.reset(elementStillPicture(e));
        if (picture.image) {
            fitCropToSource(e, picture.image->width, picture.image->height);
            picture.reset(cropPicture(picture.release(), e->cropX, e->cropY, e->cropWidth, e->cropHeight));
            if (e->rotation != 0) picture.reset(rotateQuarter(picture.release(), e->rotation));
            shownW = picture.image->width;
            shownH = picture.image->height;
            picture.reset(fitScaled(picture.release(), box.width, box.height, vgGetPixelAspect(4)));
        }
    }
    if (picture.image && recordSize) {
        listView.shownWidth = shownW;
        listView.shownHeight = shownH;
    }
    if (picture.image) {
        // Levels, mirror, fine angle and dimming come in the same order as for the stamps, so that
        // both show the element alike.
        applyLevels(picture.image, levels.brightness, levels.contrast, levels.saturation, levels.gamma);
        if (e->mirror == 1) mirrorPicture(picture.image);
        if (e->fineAngle != 0.0) picture.reset(rotateFine(picture.release(), e->fineAngle));
        // An element out of the show is dimmed by a second pass over its own levels. The picture
        // is tested again because the fine turn may have left none.
        if (picture.image && e->inShow == 0) applyLevels(picture.image, 100, 30, 30, 0);
    }
    vgStandardPointer();
    return picture.release();
}

void drawExcludedMark(ScreenRect box) {
    int32_t h = box.height / 3;
    // An even height of at least 2: a box 100 high gives 33 and then 32, a box 5 high gives 1,
    // then 0, and so 2.
    h -= h & 1;
    ImageGuard mark(scaledIcon(kExcludedMark, std::max(h, 2)));
    if (mark.image)
        drawOverScreen(mark.image, box.x + (box.width - mark.image->width) / 2,
                          box.y + (box.height - mark.image->height) / 2);
}

// Draws the picture centred in the box with a frame 4 pixels outside it.
void drawInBox(Element* e, ScreenRect box, const Levels& levels, bool recordSize, bool mark) {
    // Cleared before the picture is made, so an element without one leaves an empty box and not
    // the previous picture.
    clearBox(box);
    ImageGuard picture(previewPicture(e, box, levels, recordSize));
    if (!picture.image) return;
    const int32_t w = picture.image->width, h = picture.image->height;
    // The horizontal offset inside the box is rounded down to even: a picture 150 wide in a box of
    // 200 starts at 24, not 25.
    const int32_t px = box.x + ((box.width - w) / 2 & ~1), py = box.y + (box.height - h) / 2;
    // A filled rectangle, not an outline: the picture goes over it afterwards and leaves the 4
    // pixel rim.
    vgRectFill(px - kFrame, py - kFrame, w + 2 * kFrame, h + 2 * kFrame, vgRGB2YUV(0x000000FF));
    showScreenPicture(picture.image, box.x, box.y, box.width, box.height);
    if (mark && e->inShow == 0) drawExcludedMark(box);
}

Levels ownLevels(const Element* e) { return {e->brightness, e->contrast, e->saturation, e->gamma}; }

}  // namespace

void showInPreview(Element* element) {
    vgDisableRefresh();
    const ScreenRect column = listView.iconColumn;
    vgFillBackground(column.x, column.y, column.width, column.height, 2);
    if (!element) {
        clearBox(listView.previewRect);
        // This early way out needs its own call to match the vgDisableRefresh above.
        vgEnableRefresh();
        return;
    }
    int32_t icons[12];
    const int32_t count = elementStatusIcons(element, icons);
    const int32_t row = vgGetFontHeight(0) + vgGetAddHeight() + vgConvertWidth(2) + 4;
    // Each icon fits its row, so none reaches into the next or above the column.
    const int32_t size = std::min(vgConvertGadgetWidth(32) - 8, row - 4);
    // Icons are placed by the middle of their row: with rows of 24, the third one goes to column.y
    // + 60.
    for (int32_t i = 0; i < count; ++i) drawIcon(icons[i], size, column.x, column.y + i * row + row / 2);
    ScreenRect box = listView.previewRect;
    drawInBox(element, box, ownLevels(element), true, true);
    vgEnableRefresh();
}

void showInLevelsPreview(Element* element, ScreenRect box, int32_t brightness, int32_t contrast,
                         int32_t saturation, int32_t gamma) {
    vgDisableRefresh();
    if (element)
        drawInBox(element, box, {brightness, contrast, saturation, gamma}, false, false);
    else
        clearBox(box);
    vgEnableRefresh();
}

void showInPictureView(Element* element, ScreenRect box) {
    vgDisableRefresh();
    if (element)
        drawInBox(element, box, ownLevels(element), true, true);
    else
        clearBox(box);
    vgEnableRefresh();
}
