// The operator side of the host contract: the description the host reads
// from GetOperatorInfo (its tags and values), the action record and the
// action types, and the plug-in's exported entry points as the host calls
// them. Used by the plug-in, the host's loader, the tool and the tests, so
// the numbers and the signatures are written down once.
//
// Threads: the host calls every entry point on its GUI thread, one call at a
// time; previews and renders are synchronous callbacks on that thread (the
// host calls OperatorAction and the rendering exports from inside opPreview
// and nslRenderLumoria2Element). The plug-in calls the host only on that
// thread, except the image services marked as free of host records, which
// its own row-band workers may call.
#pragma once

#include <cstdint>

#include "host_types.h"

struct Element;
struct Image;

// One (tag, value) pair of an operator's description, which the host reads
// from GetOperatorInfo. Both words are 32-bit on the host; the list ends with tag 0.
struct OperatorTag {
    uintptr_t tag;
    uintptr_t value;
};

// Action types of the operator protocol.
enum {
    ACTION_LENGTH = 1,  // report the length in fields with opSetLength
    ACTION_FIELD = 3,   // render field `fieldNumber` and hand it over with opPutField
    ACTION_GUI = 4,     // open the operator's editor
    ACTION_RESET = 7,   // reset the preview state
};

// The host's action record, read only by the operator.
struct ActionRecord {
    uint16_t type;            // 0: ACTION_*
    uint16_t hostReserved0;   // 2
    int32_t flags;            // 4: host flags
    int32_t hostReserved1;    // 8
    int32_t fieldNumber;      // 12: 0-based field to render
    int32_t hostReserved2;    // 16
    int32_t hostReserved3;    // 20
    int16_t scaleNum;         // 24: render scale numerator for camera-path pictures
    int16_t scaleDen;         // 26: its denominator
    int32_t hostReserved4;    // 28
};
HOST_ASSERT_OFFSET(ActionRecord, type, 0);
HOST_ASSERT_OFFSET(ActionRecord, flags, 4);
HOST_ASSERT_OFFSET(ActionRecord, fieldNumber, 12);
HOST_ASSERT_OFFSET(ActionRecord, scaleNum, 24);
HOST_ASSERT_OFFSET(ActionRecord, scaleDen, 26);
HOST_ASSERT_SIZE(ActionRecord, 32);

// Tags of the operator description: 0x4F504500 (the letters O, P, E in the
// top three bytes) plus a small number, in the order the list holds them.
enum : uint32_t {
    OPTAG_KIND = 0x4F504500,          // operator kind and flags word, as the host defines it
    OPTAG_HOST_01 = 0x4F504501,       // host-defined value
    OPTAG_IDENT = 0x4F504510,         // pointer to the module's revision ident text
    OPTAG_ACTION_ENTRY = 0x4F504503,  // address of OperatorAction
    OPTAG_HOST_0D = 0x4F50450D,       // host-defined value
    OPTAG_HOST_0E = 0x4F50450E,       // host-defined value
    OPTAG_HOST_BLOCK = 0x4F504504,    // pointer to a host-defined 12-byte block
    OPTAG_HOST_0A = 0x4F50450A,       // host-defined value
    OPTAG_END = 0,                    // ends the list
};

// The values this operator gives them.
constexpr uintptr_t OPERATOR_KIND_FLAGS = 0x0040100A;
constexpr uintptr_t OPERATOR_HOST_01 = 5;
constexpr uintptr_t OPERATOR_HOST_0D = 1;
constexpr uintptr_t OPERATOR_HOST_0E = 1;
constexpr uintptr_t OPERATOR_HOST_0A = 2;
// The 16-bit values of the host block; the rest of its 12 bytes are zero.
constexpr int16_t OPERATOR_HOST_BLOCK[6] = {4, 11, 3, 0, 0, 0};

// The exported entry points, found by these names.
// The tag list (a constant the plug-in owns).
using GetOperatorInfoFn = const OperatorTag* (*)();
// Dispatches one action; 0 or -1, for ACTION_GUI the editor's result.
using OperatorActionFn = int32_t (*)(ActionRecord* action);
// The module's version numbers: type 0 major, 1 minor, 2 the constant 1, -1 the revision.
using Lumoria2VersionFn = int32_t (*)(int32_t type);
// Rendering exports, called while the host renders an element: each picture
// export returns a new image the host takes over, or null.
using GetFinalFieldFn = Image* (*)(Element* element, int32_t selector);
using GetFinalPictureFn = Image* (*)(Element* element, int32_t unused, int32_t field, int32_t flags);  // collage, camera path
using GetImageNewFn = Image* (*)(Element* element, int32_t field);
using DoPhotoFn = Image* (*)(Element* element, Image* photo);  // consumes `photo`
using CollageQueryFn = int32_t (*)(Element* element);          // 1 or 0

constexpr const char* OPERATOR_INFO_NAME = "GetOperatorInfo";
constexpr const char* OPERATOR_VERSION_NAME = "lumoria2Version";
constexpr const char* EXPORT_FINAL_FIELD = "lumoria2GetFinalField";
constexpr const char* EXPORT_FINAL_COLLAGE = "lumoria2GetFinalCollage";
constexpr const char* EXPORT_FINAL_CAMERA_PATH = "lumoria2GetFinalCameraPath";
constexpr const char* EXPORT_IMAGE_NEW = "lumoria2GetImageNew";
constexpr const char* EXPORT_DO_PHOTO = "lumoria2DoPhoto";
constexpr const char* EXPORT_COLLAGE_HAS_ANIM = "lumoria2CollageHasAnim";
constexpr const char* EXPORT_COLLAGE_HAS_FADES = "lumoria2CollageHasFades";

// The action entry of a tag list; null when the list names none.
inline OperatorActionFn operatorActionEntry(const OperatorTag* info) {
    for (const OperatorTag* t = info; t && t->tag != OPTAG_END; ++t)
        if (t->tag == OPTAG_ACTION_ENTRY) return reinterpret_cast<OperatorActionFn>(t->value);
    return nullptr;
}
