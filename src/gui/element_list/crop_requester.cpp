/*
 * Lets the user pick a crop rectangle on the picture as it will look, then stores it in the
 * coordinates of the unturned source. The picture and a copy of the element go through turn,
 * levels, mirror and fine angle; the answer is made even, clipped, unmirrored and turned back in
 * reverse order. The element is written at the very end, so earlier returns leave it untouched.
 */
#include "gui/element_list/crop_requester.h"

#include <algorithm>

#include "host_gui.h"
#include "host_image.h"
#include "host_requester.h"
#include "lumoria2/picture/image_guard.h"
#include "lumoria2/picture/picture_adjust.h"
#include "lumoria2/picture/picture_source.h"
#include "project_records.h"

namespace {

// Rounds odd values up: 11 becomes 12; evenDown makes it 10.
int16_t evenUp(int32_t v) { return static_cast<int16_t>((v & 1) ? v + 1 : v); }
int32_t evenDown(int32_t v) { return v & ~1; }

}  // namespace

int32_t cropRequester(Element* element) {
    if (!element) return -1;
    ImageGuard picture(elementStillPicture(element));
    if (!picture.image) return -1;
    const int32_t sourceWidth = picture.image->width, sourceHeight = picture.image->height;
    // The guard gives up the picture to rotateQuarter and takes the result, so a failed turn
    // leaves it null and is caught next.
    if (element->rotation != 0) picture.reset(rotateQuarter(picture.release(), element->rotation));
    if (!picture.image) return -1;
    const int32_t width = picture.image->width, height = picture.image->height;

    // The requester works on a copy: the element keeps its rectangle until
    // the user accepts a new one.
    Element work = *element;
    cropToRotated(&work, sourceWidth, sourceHeight);
    applyLevels(picture.image, element->brightness, element->contrast, element->saturation, element->gamma);
    if (element->mirror == 1) {
        mirrorPicture(picture.image);
        // Mirrors the left edge: in a picture 1000 wide, a crop of 300 at 100 moves to 600. The
        // same formula undoes it after the requester.
        work.cropX = static_cast<int16_t>(width - work.cropWidth - work.cropX);
    }
    if (element->fineAngle != 0.0) {
        Image* turned = rotateImage(width / 2.0, height / 2.0, picture.image, 1, element->fineAngle);
        // The guard is reset for a new image alone; resetting it to the picture it already holds
        // is avoided.
        if (turned && turned != picture.image) picture.reset(turned);
    }

    ImageRequest request = {};
    request.minWidth = request.minHeight = 10;
    request.maxWidth = request.maxHeight = 999;
    request.x = evenUp(work.cropX);
    request.y = evenUp(work.cropY);
    request.width = evenUp(work.cropWidth);
    request.height = evenUp(work.cropHeight);
    request.picture = picture.image;
    request.pictureAspect = picture.image->pixelAspect;
    request.screenAspect = vgGetPixelAspect(4);
    if (vreqImageRequest(&request) == -1) return -1;
    if (request.answer != 1) return 0;

    int32_t x = std::max(0, static_cast<int32_t>(evenUp(evenDown(request.x))));
    int32_t y = std::max(0, static_cast<int32_t>(evenUp(evenDown(request.y))));
    int32_t w = evenDown(request.width), h = evenDown(request.height);
    // Leaves at least two pixels right of and below the corner before the size is cut to fit:
    // width 1000 limits x to 998.
    x = std::min(x, std::max(0, width - 2));
    y = std::min(y, std::max(0, height - 2));
    if (x + w > width) w = width - x;
    if (y + h > height) h = height - y;
    if (w < 2 || h < 2) return 0;  // nothing left to show: keep the old rectangle
    if (element->mirror == 1) x = width - w - x;
    work.cropX = static_cast<int16_t>(x);
    work.cropY = static_cast<int16_t>(y);
    work.cropWidth = static_cast<int16_t>(w);
    work.cropHeight = static_cast<int16_t>(h);
    cropFromRotated(&work, sourceWidth, sourceHeight);
    element->cropX = work.cropX;
    element->cropY = work.cropY;
    element->cropWidth = work.cropWidth;
    element->cropHeight = work.cropHeight;
    return 1;
}
