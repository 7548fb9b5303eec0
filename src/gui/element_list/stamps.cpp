#include "gui/element_list/stamps.h"

#include <algorithm>
#include <cmath>

#include "gui/collage/collage_render.h"
#include "gui/element_list/list_view.h"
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
    opCalcDims(&w, &h, outputFormat.outputPixelAspect, listView.stampWidth, listView.stampHeight,
               vgGetPixelAspect(4), 4);
    return collagePreview(collage, w, h, static_cast<double>(collage->width) / w,
                          static_cast<double>(collage->height) / h, 1, element->inShow, nullptr, nullptr);
}

bool quarterTurned(int32_t rotation) { return rotation == 90 || rotation == 270; }

// A photo's crop, turned, from a picture the host decodes small: the photo at
// the least size that still gives the crop twice the stamp's pixels each way,
// scaled into the size the stamp has when made from the whole picture (so its
// size never depends on the path). Null when the element is no photo or the
// stamp is too large for a reduced decode to help; the caller then takes the
// whole still picture.
Image* photoStampFromSmall(const Element* element) {
    if (!element->avRecord || nslAVRecordGetPhoto(element->avRecord, nullptr) != 0) return nullptr;
    int32_t W = 0, H = 0;
    if (nslGetLumoriaSize(element->avRecord, &W, &H) != 0) return nullptr;
    W &= ~1;  // the still picture is made even
    H &= ~1;
    if (W < 2 || H < 2) return nullptr;
    const CropRect c = clampCrop(element->cropX, element->cropY, element->cropWidth, element->cropHeight, W, H);
    const bool turned = quarterTurned(element->rotation);
    const int32_t cw = turned ? c.height : c.width, ch = turned ? c.width : c.height;
    int32_t fw = cw, fh = ch;
    opCalcDims(&fw, &fh, 1000, listView.stampWidth, listView.stampHeight, vgGetPixelAspect(4), 4);
    if (fw < 1 || fh < 1) return nullptr;
    const double factor = std::max(2.0 * fw / cw, 2.0 * fh / ch);
    if (factor > 0.5) return nullptr;
    const auto scaledW = static_cast<int32_t>(std::ceil(W * factor)), scaledH = static_cast<int32_t>(std::ceil(H * factor));
    ImageGuard photo(nslGetLumoriaScaled(element->avRecord, scaledW, scaledH));
    if (!photo.image) return nullptr;
    // The crop on the small picture, its far edges rounded outwards.
    const int32_t x0 = c.x * scaledW / W, y0 = c.y * scaledH / H;
    const int32_t x1 = std::min<int32_t>(scaledW, ((c.x + c.width) * scaledW + W - 1) / W);
    const int32_t y1 = std::min<int32_t>(scaledH, ((c.y + c.height) * scaledH + H - 1) / H);
    photo.reset(cropPicture(photo.release(), static_cast<int16_t>(x0), static_cast<int16_t>(y0),
                            static_cast<int16_t>(x1 - x0), static_cast<int16_t>(y1 - y0)));
    if (element->rotation != 0) photo.reset(rotateQuarter(photo.release(), element->rotation));
    ImageGuard stamp(opAllocImage(fw, fh, IMAGE_FORMAT_YUVA, 0));
    if (!photo.image || !stamp.image || scaleOrBlack(photo.image, stamp.image) != 0) return nullptr;
    stamp.image->pixelAspect = photo.image->pixelAspect;
    return stamp.release();
}

Image* pictureStamp(const Element* element) {
    ImageGuard picture(photoStampFromSmall(element));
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
    if (picture.image && element->inShow == 0) applyLevels(picture.image, 100, 30, 30, 0);
    return picture.release();
}

}  // namespace

StampSize stampSizeFor(int32_t screenWidth, int32_t thumbnailSize) {
    const int32_t base = thumbnailSize >= 1 && thumbnailSize <= 5 ? kStampWidths[thumbnailSize - 1] : 92;
    int32_t w = static_cast<int32_t>(std::trunc(screenWidth / 1024.0 * base));
    if (w & 1) ++w;
    if (w < 2) w = 2;
    int32_t fw = outputFormat.outputWidth, fh = outputFormat.outputFrameHeight;
    opCalcDims(&fw, &fh, outputFormat.outputPixelAspect, w, 10000, vgGetPixelAspect(4), 4);
    return {w, fh};
}

void makeStamp(Element* element) {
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
        vreqUpdateMeter(meter, 3, ++done);
    }
    vgStandardPointer();
    vreqCloseMeter(meter);
}

void dropStamp(Element* element) {
    if (!element) return;
    opFreeImage(element->stamp);
    element->stamp = nullptr;
    nslDeleteLumoria2Stamp(projectDir, element);
}

void refreshStamp(Element* element) {
    dropStamp(element);
    makeStamp(element);
}
