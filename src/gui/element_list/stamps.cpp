/*
 * Makes, counts and drops the elements' thumbnails. An element's stamp pointer is the state
 * everything turns on: makeStamp fills it only when it is null, makeMissingStamps walks the show
 * for the null ones, and dropStamp sets it back to null. An element that has changed must
 * therefore have its stamp dropped before a new one can be made. The stamp size in listView has to
 * be set before any stamp is made.
 */
#include "gui/element_list/stamps.h"

#include <cmath>

#include "gui/collage/collage_render.h"
#include "gui/element_list/list_view.h"
#include "gui/element_list/small_photo.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_list.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/picture/image_guard.h"
#include "lumoria2/picture/output_fit.h"
#include "lumoria2/picture/picture_adjust.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/project/show_settings.h"
#include "project_records.h"

namespace {

constexpr int32_t kStampWidths[5] = {42, 62, 92, 132, 182};
constexpr int32_t kMakingStamps = 60;

Image* collageStamp(const Element* element) {
    Collage* collage = element->collage;
    if (!collage || collage->width <= 0 || collage->height <= 0) return nullptr;
    int32_t w = collage->width, h = collage->height;
    // w and h become the fitted size here; the quotients below tell the collage renderer how much
    // smaller that is than the collage.
    opCalcDims(&w, &h, outputFormat.outputPixelAspect, listView.stampWidth, listView.stampHeight,
               vgGetPixelAspect(4), 4);
    return collagePreview(collage, w, h, static_cast<double>(collage->width) / w,
                          static_cast<double>(collage->height) / h, 1, element->inShow, nullptr, nullptr);
}

Image* pictureStamp(const Element* element) {
    // The reduced decode is tried first; a stamp has no use for the unscaled size, hence the two
    // nulls.
    ImageGuard picture(fittedPhotoFromSmall(element, listView.stampWidth, listView.stampHeight, nullptr, nullptr));
    if (!picture.image) {
        picture.reset(elementStillPicture(element));
        if (!picture.image) return nullptr;
        picture.reset(cropPicture(picture.release(), element->cropX, element->cropY, element->cropWidth,
                                  element->cropHeight));
        if (element->rotation != 0) picture.reset(rotateQuarter(picture.release(), element->rotation));
        picture.reset(
            fitScaled(picture.release(), listView.stampWidth, listView.stampHeight, vgGetPixelAspect(4)));
        if (!picture.image) return nullptr;
    }
    applyLevels(picture.image, element->brightness, element->contrast, element->saturation, element->gamma);
    if (element->mirror == 1) mirrorPicture(picture.image);
    if (element->fineAngle != 0.0) picture.reset(rotateFine(picture.release(), element->fineAngle));
    // Dimming comes last, over the element's own levels, and is skipped when the fine turn
    // returned no picture.
    if (picture.image && element->inShow == 0) applyLevels(picture.image, 100, 30, 30, 0);
    return picture.release();
}

}  // namespace

StampSize stampSizeFor(int32_t screenWidth, int32_t thumbnailSize) {
    const int32_t base = thumbnailSize >= 1 && thumbnailSize <= 5 ? kStampWidths[thumbnailSize - 1] : 92;
    // On a screen 1920 wide, setting 4 gives 1.875 * 132 = 247.5, truncated to 247 and raised to
    // 248; setting 3 gives 172.5 and stays at 172.
    int32_t w = static_cast<int32_t>(std::trunc(screenWidth / 1024.0 * base));
    if (w & 1) ++w;
    if (w < 2) w = 2;
    int32_t fw = outputFormat.outputWidth, fh = outputFormat.outputFrameHeight;
    // The height limit of 10000 is far beyond a stamp, so the width decides the fit and fh comes
    // out as the matching height.
    opCalcDims(&fw, &fh, outputFormat.outputPixelAspect, w, 10000, vgGetPixelAspect(4), 4);
    return {w, fh};
}

void makeStamp(Element* element) {
    // An existing stamp is kept, even if the element has changed since it was made.
    if (!element || element->stamp) return;
    if (element->kind == ELEM_COLLAGE) {
        element->stamp = collageStamp(element);
        return;
    }
    vgBusyPointer();
    element->stamp = pictureStamp(element);
    vgStandardPointer();
}

void makeMissingStamps() {
    // Counted in a first pass because the meter needs its maximum before the work starts, and so
    // that no meter opens when nothing is missing.
    int32_t missing = 0;
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e)))
        if (!e->stamp) ++missing;
    if (missing == 0) return;
    MeterRecord record = {};
    record.text = resGetString(stringCatalogue, kMakingStamps);
    record.maximum = missing;
    record.style = 2;
    Meter* meter = vreqOpenMeter(&record);
    if (!meter) return;
    vgBusyPointer();
    int32_t done = 0;
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e))) {
        if (e->stamp) continue;
        makeStamp(e);
        vgBusyPointer();  // a stamp of its own sets the standard pointer back
        // The count goes up even when no stamp could be made, so the meter still reaches its
        // maximum.
        vreqUpdateMeter(meter, 3, ++done);
    }
    vgStandardPointer();
    vreqCloseMeter(meter);
}

void dropStamp(Element* element) {
    if (!element) return;
    opFreeImage(element->stamp);
    // Without the null, makeStamp would take the freed image for a valid stamp and do nothing.
    element->stamp = nullptr;
    nslDeleteLumoria2Stamp(projectDir, element);
}

void refreshStamp(Element* element) {
    // The drop has to come first, since makeStamp leaves an existing stamp alone. If the picture
    // cannot be had, the element ends up without a stamp.
    dropStamp(element);
    makeStamp(element);
}
