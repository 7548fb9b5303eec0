// The image-file library: references to picture files and their opacity.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "host_image.h"
#include "host_imagefile.h"
#include "host_logger.h"
#include "scenes/photo_codec.h"
#include "gui/toolkit.h"
#include "standin.h"

namespace {

constexpr const char* kModule = "standin\\tx";
constexpr int32_t kUnreadableFile = 7301;  // the named file is not a picture this host reads

bool names(const ImageFileRef* reference) { return reference && std::memcmp(reference->tag, "IFR1", 4) == 0; }

// The path of a reference, terminated whatever the record holds.
std::string pathOf(const ImageFileRef* reference) {
    const char* p = reference->path;
    return std::string(p, strnlen(p, sizeof reference->path));
}

}  // namespace

HOST_API int32_t txGetAlpha(const ImageFileRef* reference) {
    if (!names(reference)) return 255;
    return std::clamp(reference->alpha, 0, 255);
}

HOST_API int32_t txSetAlpha(ImageFileRef* reference, int32_t alpha) {
    if (!reference) return -1;
    reference->alpha = std::clamp(alpha, 0, 255);
    return 0;
}

HOST_API Image* txGetOpImage(const ImageFileRef* reference, int32_t format, int32_t mode) {
    if (!names(reference) || format != IMAGE_FORMAT_YUVA) return nullptr;
    const std::string path = pathOf(reference);
    std::string reason;
    Image* image = standin::decodePhotoFile(path, reason);
    if (!image) {
        loggerMessage(LOG_LEVEL_ERROR, kUnreadableFile, kModule, 0, (path + ": " + reason).c_str());
        return nullptr;
    }
    if (mode == 4) {
        const uint32_t alpha = static_cast<uint32_t>(txGetAlpha(reference));
        auto* p = reinterpret_cast<uint32_t*>(image->pixels);
        const size_t n = static_cast<size_t>(image->width) * image->height;
        for (size_t i = 0; i < n; ++i) p[i] = (p[i] & 0xFFFFFF00u) | ((p[i] & 0xFF) * alpha + 127) / 255;
    }
    return image;
}

bool standinImageFileRef(const std::string& path, int alpha, ImageFileRef* reference) {
    if (!reference || path.empty() || path.size() >= sizeof reference->path) return false;
    std::memset(reference, 0, sizeof *reference);
    std::memcpy(reference->tag, "IFR1", 4);
    reference->alpha = std::clamp(alpha, 0, 255);
    std::memcpy(reference->path, path.data(), path.size());
    return true;
}

// The requester is answered by the queued requester answers: an accepted
// answer's text is the chosen path, its first value (when given) the file's
// opacity; no answer, or a path that does not fit a reference, cancels.
struct TxRequest {
    int32_t options = 0;
    int32_t status = 0;
    ImageFileRef preset = {};
    ImageFileRef chosen = {};
};

HOST_API TxRequest* txAllocRequest(int32_t) { return new (std::nothrow) TxRequest(); }

HOST_API void txFreeRequest(TxRequest* request) { delete request; }

HOST_API int32_t txAddOptions(TxRequest* request, int32_t options) {
    if (!request) return -1;
    request->options |= options;
    return 0;
}

HOST_API int32_t txSetPrefs(TxRequest* request, const ImageFileRef* reference) {
    if (!request) return -1;
    if (reference) request->preset = *reference;
    return 0;
}

HOST_API int32_t txRequest(TxRequest* request, int32_t) {
    if (!request) return -1;
    request->status = 0;
    StandinAnswer answer;
    if (!standin::gui::takeAnswer(answer) || !answer.accepted) return 0;
    const int alpha = answer.values.empty() ? txGetAlpha(&request->preset) : answer.values[0];
    if (!standinImageFileRef(answer.text, alpha, &request->chosen)) return 0;
    request->status = 1;
    return 0;
}

HOST_API int32_t txGetStatus(const TxRequest* request) { return request ? request->status : 0; }

HOST_API int32_t txGetPrefs(const TxRequest* request, ImageFileRef* reference, int32_t size) {
    if (!request || !reference || request->status != 1 || size != static_cast<int32_t>(sizeof(ImageFileRef))) return -1;
    *reference = request->chosen;
    return 0;
}
