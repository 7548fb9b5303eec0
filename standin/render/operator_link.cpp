// The loaded operator: its action entry found through its tag list, its
// rendering exports by name; and the fields of previews and renders.
#include "render/operator_link.h"

#include <dlfcn.h>

#include "core/state.h"
#include "host_video.h"

namespace {

constexpr uintptr_t kTagActionEntry = 0x4F504503;

}  // namespace

bool standinRegisterOperator(const OperatorTag* info, void* library) {
    auto& s = standin::state();
    s.operatorInfo = nullptr;
    s.operatorLibrary = nullptr;
    s.operatorAction = nullptr;
    for (const OperatorTag* t = info; t && t->tag != 0; ++t)
        if (t->tag == kTagActionEntry) s.operatorAction = reinterpret_cast<int32_t (*)(ActionRecord*)>(t->value);
    if (!s.operatorAction) return false;
    s.operatorInfo = info;
    s.operatorLibrary = library;
    return true;
}

namespace standin {

void* operatorExport(const char* name) {
    void* library = state().operatorLibrary;
    return library ? dlsym(library, name) : nullptr;
}

Image* toField(Image* image, int field) {
    if (!image) return nullptr;
    Image* probe = opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 0);
    if (!probe) {
        opFreeImage(image);
        return nullptr;
    }
    if (image->format == IMAGE_FORMAT_YUVA && image->width == probe->width && image->height == probe->height) {
        opFreeImage(probe);
        return image;
    }
    if (image->format == IMAGE_FORMAT_YUVA && image->width == probe->width && image->height == 2 * probe->height) {
        opFreeImage(probe);
        // The lines of the field: the even ones for the first field in time
        // when field 0 comes first.
        const int lines = (field & 1) ^ (cmGetFirstFieldStatus() ? 1 : 0);
        Image* half = opMakeField(image, 0, lines);
        opFreeImage(image);
        return half;
    }
    const int32_t scaled = opScaleImage(image, probe, 0);
    opFreeImage(image);
    if (scaled != 0) {
        opFreeImage(probe);
        return nullptr;
    }
    return probe;
}

std::vector<Image*> weaveFields(const std::vector<Image*>& fields) {
    std::vector<Image*> frames;
    const bool oddFirst = cmGetFirstFieldStatus() != 0;
    for (size_t i = 0; i < fields.size(); i += 2) {
        const Image* first = fields[i];
        const Image* second = i + 1 < fields.size() ? fields[i + 1] : fields[i];
        Image* frame = oddFirst ? opMakeFrame(second, first, 0, 0) : opMakeFrame(first, second, 0, 0);
        if (!frame) {
            freeImages(frames);
            return {};
        }
        frames.push_back(frame);
    }
    return frames;
}

void freeImages(std::vector<Image*>& images) {
    for (Image* image : images) opFreeImage(image);
    images.clear();
}

}  // namespace standin
