// The host's image-file library: references to picture files chosen with its
// file requester, their pictures and their default opacity.
#pragma once

#include "host_types.h"

struct Image;

// A reference to a picture file, 112 bytes, stored inside the plug-in's
// records. It owns no memory. A zeroed reference names no file.
struct ImageFileRef {
    char tag[4];      // 0: "IFR1" once a file is named
    int32_t alpha;    // 4: the file's default opacity, 0 (transparent) to 255 (opaque)
    int32_t reserved; // 8
    char path[100];   // 12: the file's path, UTF-8, zero-terminated
};
HOST_ASSERT_OFFSET(ImageFileRef, tag, 0);
HOST_ASSERT_OFFSET(ImageFileRef, alpha, 4);
HOST_ASSERT_OFFSET(ImageFileRef, reserved, 8);
HOST_ASSERT_OFFSET(ImageFileRef, path, 12);
HOST_ASSERT_SIZE(ImageFileRef, 112);
static_assert(sizeof(ImageFileRef) == 112, "a file reference is 112 bytes on every build");

// The file's default opacity, 0 to 255; 255 for a reference that names no file.
HOST_API int32_t txGetAlpha(const ImageFileRef* reference);
// Sets the file's default opacity (clamped to 0..255). 0, or -1 for null.
HOST_API int32_t txSetAlpha(ImageFileRef* reference, int32_t alpha);

// The file's picture in `format` (1); mode 0 as decoded, 4 with the file's
// default opacity applied to every pixel's alpha. The caller owns it. Null
// when the reference names no file or the file cannot be read as a picture.
HOST_API Image* txGetOpImage(const ImageFileRef* reference, int32_t format, int32_t mode);

// The file requester: choose a picture file (kind 0) or a sound (kind 1). A
// request is made with txAllocRequest and freed with txFreeRequest (null is ignored).
struct TxRequest;  // opaque
HOST_API TxRequest* txAllocRequest(int32_t kind);  // null when memory is short or for another kind
HOST_API void txFreeRequest(TxRequest* request);
// Options of the requester; 1 lists picture files. 0, -1 for null.
HOST_API int32_t txAddOptions(TxRequest* request, int32_t options);
// The file shown as chosen when the requester opens. 0, -1 for null.
HOST_API int32_t txSetPrefs(TxRequest* request, const ImageFileRef* reference);
// Shows the requester and waits for the user (flags 0). 0 = shown, -1 for null.
HOST_API int32_t txRequest(TxRequest* request, int32_t flags);
// 1 when the last txRequest ended with a file chosen, else 0.
HOST_API int32_t txGetStatus(const TxRequest* request);
// Copies the chosen picture's reference into `reference` (size 112). 0, or -1
// when nothing was chosen, the request is a sound's or the size is not a reference's.
HOST_API int32_t txGetPrefs(const TxRequest* request, ImageFileRef* reference, int32_t size);
// The chosen file's path into `file` of `size` bytes. 0, or -1 when nothing
// was chosen or the path (with its end mark) does not fit; a path is never cut.
HOST_API int32_t txGetFileName(const TxRequest* request, char* file, int32_t size);
// The chosen file's title (its name without the extension, or what the user
// typed) into `title` of `size` 16-bit units, cut to fit. 0, or -1 when nothing was chosen.
HOST_API int32_t txGetImageName(const TxRequest* request, xchar* title, int32_t size);
// The chosen file's orientation: 0 (pictures are read upright, sounds have
// none); -1 when nothing was chosen.
HOST_API int32_t txGetOrientation(const TxRequest* request);
