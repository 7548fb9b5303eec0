/*
 * Makes the small picture of a photo from a reduced decode: it works out the fitted size, derives
 * the smallest useful decode from it, then crops, turns and scales that. A null result tells the
 * caller to take the whole still picture instead.
 */
#include "gui/element_list/small_photo.h"

#include <algorithm>
#include <cmath>

#include "host_gui.h"
#include "host_image.h"
#include "host_nsl.h"
#include "lumoria2/picture/image_guard.h"
#include "lumoria2/picture/output_fit.h"
#include "lumoria2/picture/picture_adjust.h"
#include "project_records.h"

Image* fittedPhotoFromSmall(const Element* element, int32_t boxWidth, int32_t boxHeight, int32_t* cropWidth,
                            int32_t* cropHeight) {
    if (!element->avRecord || nslAVRecordGetPhoto(element->avRecord, nullptr) != 0) return nullptr;
    int32_t W = 0, H = 0;
    if (nslGetLumoriaSize(element->avRecord, &W, &H) != 0) return nullptr;
    W &= ~1;  // the still picture is made even
    H &= ~1;
    if (W < 2 || H < 2) return nullptr;
    // The crop is held to the photo in a copy; the element itself stays as it is.
    const CropRect c = clampCrop(element->cropX, element->cropY, element->cropWidth, element->cropHeight, W, H);
    const bool turned = element->rotation == 90 || element->rotation == 270;
    // A quarter turn swaps the sides, so the fit is worked out for the crop as it will be seen.
    const int32_t cw = turned ? c.height : c.width, ch = turned ? c.width : c.height;
    int32_t fw = cw, fh = ch;
    opCalcDims(&fw, &fh, 1000, boxWidth, boxHeight, vgGetPixelAspect(4), 4);
    if (fw < 1 || fh < 1) return nullptr;
    // The larger ratio leaves both sides at least twice the fitted size. A crop of 4000 x 3000
    // fitted to 200 x 150 gives 0.1; one of 600 x 450 gives 0.67, which is over the limit of a
    // half, and the function gives up.
    const double factor = std::max(2.0 * fw / cw, 2.0 * fh / ch);
    if (factor > 0.5) return nullptr;
    const auto scaledW = static_cast<int32_t>(std::ceil(W * factor));
    const auto scaledH = static_cast<int32_t>(std::ceil(H * factor));
    ImageGuard photo(nslGetLumoriaScaled(element->avRecord, scaledW, scaledH));
    if (!photo.image) return nullptr;
    // The crop on the small picture, its far edges rounded outwards.
    const int32_t x0 = c.x * scaledW / W, y0 = c.y * scaledH / H;
    // With W = 4000 and scaledW = 400, a crop from 1001 to 2001 becomes 100 to 201. The minimum
    // keeps the rounding inside the small picture.
    const int32_t x1 = std::min<int32_t>(scaledW, ((c.x + c.width) * scaledW + W - 1) / W);
    const int32_t y1 = std::min<int32_t>(scaledH, ((c.y + c.height) * scaledH + H - 1) / H);
    photo.reset(cropPicture(photo.release(), static_cast<int16_t>(x0), static_cast<int16_t>(y0),
                            static_cast<int16_t>(x1 - x0), static_cast<int16_t>(y1 - y0)));
    if (element->rotation != 0) photo.reset(rotateQuarter(photo.release(), element->rotation));
    ImageGuard fitted(opAllocImage(fw, fh, IMAGE_FORMAT_YUVA, 0));
    if (!photo.image || !fitted.image || scaleOrBlack(photo.image, fitted.image) != 0) return nullptr;
    fitted.image->pixelAspect = photo.image->pixelAspect;
    // Written on success alone, so after a null result the caller's values are untouched.
    if (cropWidth) *cropWidth = cw;
    if (cropHeight) *cropHeight = ch;
    return fitted.release();
}
