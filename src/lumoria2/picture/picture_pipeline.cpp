/*
 * Runs one element's stored adjustments over a picture. Each step may free its input and hand back
 * another image, so only the latest pointer stays valid; rotateFine runs last, so its possible
 * null reaches no other step.
 */
#include "lumoria2/picture/picture_pipeline.h"

#include "host_gui.h"
#include "lumoria2/picture/output_fit.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/picture_adjust.h"
#include "project_records.h"

Image* finishedPicture(const Element* e, Image* picture) {
    if (!e || !picture) return picture;
    picture = cropPicture(picture, e->cropX, e->cropY, e->cropWidth, e->cropHeight);
    if (e->rotation != 0) picture = rotateQuarter(picture, e->rotation);
    picture = fitToFrame(picture, outputFormat.outputWidth, outputFormat.outputFrameHeight, vgGetPixelAspect(1));
    applyLevels(picture, e->brightness, e->contrast, e->saturation, e->gamma);
    if (e->mirror == 1) mirrorPicture(picture);
    if (e->fineAngle != 0.0) picture = rotateFine(picture, e->fineAngle);
    return picture;
}
