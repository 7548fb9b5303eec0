/*
 * Turns the scenes of the host's scene list into elements at the end of the element list, with a
 * progress meter. elementFromScene builds one element complete with its own record and source
 * size, or cleans up and reports why not; importScenes chooses the scenes and decides whether a
 * failure ends the run.
 */
#include "lumoria2/project/element_import.h"

#include <cstdlib>

#include "host_gui.h"
#include "host_image.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/picture/picture_source.h"
#include "project_records.h"

namespace {

constexpr int32_t kImportNoElement = 2219;
constexpr int32_t kImportNoPicture = 2250;
constexpr int32_t kImportNoMeter = 2289;
constexpr int32_t kMeterTitle = 21;

}  // namespace

Element* elementFromScene(AVRecord scene, int32_t videoAsClip, int32_t durationFrames,
                          SceneElementFailure* failure) {
    SceneElementFailure ignored;
    // Gives the code below a valid place to write the outcome when the caller passes null.
    if (!failure) failure = &ignored;
    *failure = SceneElementFailure::None;
    // A result of 0 means the scene is a photo, whatever videoAsClip says; a video becomes a clip
    // only for exactly 1, otherwise a still.
    const int32_t kind =
        nslAVRecordGetPhoto(scene, nullptr) == 0 ? ELEM_PHOTO : videoAsClip == 1 ? ELEM_VIDEO : ELEM_VIDEO_STILL;
    Element* element = elementNew(kind);
    if (!element) {
        *failure = SceneElementFailure::NoMemory;
        return nullptr;
    }
    // The element owns this copy, not the scene's record, so the failure path below deletes it
    // before freeing the element.
    element->avRecord = nslCopyAVRecord(scene, 0);
    if (element->avRecord) callSaveHook();
    element->duration = durationFrames;
    Image* picture = element->avRecord ? elementStillPicture(element) : nullptr;
    if (!picture) {
        if (element->avRecord) {
            nslDeleteAVRecord(element->avRecord);
            callSaveHook();
        }
        std::free(element);
        *failure = SceneElementFailure::NoPicture;
        return nullptr;
    }
    // The size is that of the prepared picture, not of the file: a photo of 1001 x 750 is recorded
    // as 1000 x 750. The crop size starts out as the whole picture.
    element->sourceWidth = element->cropWidth = picture->width;
    element->sourceHeight = element->cropHeight = picture->height;
    opFreeImage(picture);
    return element;
}

int32_t importScenes(int32_t includeVideo, int32_t videoAsClip, int32_t durationFrames) {
    ResCatalogue* strings = resLoadStrings("lumoria2");
    MeterRecord record = {};
    record.text = strings ? resGetString(strings, kMeterTitle) : nullptr;
    record.maximum = nslGetSceneListCount();
    Meter* meter = vreqOpenMeter(&record);
    if (!meter) {
        logError(kImportNoMeter);
        if (strings) resFreeStrings(strings);
        return -1;
    }
    vgBusyPointer();
    int32_t result = 0, done = 0;
    char path[NSL_PHOTO_PATH_SIZE];
    for (AVRecord scene = nslGetFirstScene(); scene; scene = nslGetNextScene(scene)) {
        const int32_t what = nslAVRecordGetPhoto(scene, path);
        // 0 is a photo and -1 a video; scenes with other results are passed over but still advance
        // the meter, whose maximum counts the whole list.
        if (what == 0 || (what == -1 && includeVideo == 1)) {
            SceneElementFailure failure;
            Element* element = elementFromScene(scene, videoAsClip, durationFrames, &failure);
            // Lack of memory ends the import with -1, yet elements already appended stay in the
            // list. A scene without a picture is only logged, and the result can still be 0.
            if (failure == SceneElementFailure::NoMemory) {
                logError(kImportNoElement);
                result = -1;
                break;
            }
            if (element)
                listAppend(&ElementList, element);
            else
                logError(kImportNoPicture);
        }
        vreqUpdateMeter(meter, 3, ++done);
    }
    vreqCloseMeter(meter);
    vgStandardPointer();
    // The meter's title came from this catalogue, so the strings are freed only after the meter is
    // closed.
    if (strings) resFreeStrings(strings);
    return result;
}
