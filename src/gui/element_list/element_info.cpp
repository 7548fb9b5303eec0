/*
 * Builds the text of the information box for one element from catalogue texts and shows it as the
 * toolkit's extended help. A grid position leads to the element, the element to its text, and an
 * empty text means that no box appears. The kind decides which lines there are and, without a
 * camera path, where the length comes from.
 */
#include "gui/element_list/element_info.h"

#include <cstdio>

#include "gui/camera_path/camera_path_model.h"
#include "gui/collage/collage_model.h"
#include "gui/element_list/list_view.h"
#include "host_gui.h"
#include "host_nsl.h"
#include "host_res.h"
#include "lumoria2/entry/startup.h"
#include "project_records.h"

namespace {

constexpr int32_t kPhotoLine = 4050, kStillLine = 4051, kVideoLine = 4052, kCollageLine = 4053;
constexpr int32_t kNameLine = 4054;
constexpr int32_t kSizeLine = 4055;
constexpr int32_t kCameraPathLine = 4056;
constexpr int32_t kLengthLine = 4057;

std::u16string text(const xchar* s) { return s ? reinterpret_cast<const char16_t*>(s) : u""; }

// Widens byte by byte, going through unsigned char so that a byte above 127 is not sign-extended
// into a different code unit.
std::u16string ascii(const char* s) {
    std::u16string out;
    for (; *s; ++s) out += static_cast<char16_t>(static_cast<unsigned char>(*s));
    return out;
}

std::u16string line(int32_t number) {
    // catalogue numbers: 4050 4051 4052 4053 4056
    return text(resGetString(stringCatalogue, number)) + u"\n";
}

// A catalogue text with "%name", "%width", "%height" replaced.
std::u16string filled(const xchar* s, const std::u16string& name, int32_t width, int32_t height) {
    std::u16string out = text(s);
    auto replace = [&](const std::u16string& key, const std::u16string& value) {
        // The search goes on behind the inserted value, so a name that itself contains "%name"
        // cannot keep the loop running for ever.
        for (size_t at = out.find(key); at != std::u16string::npos; at = out.find(key, at + value.size()))
            out.replace(at, key.size(), value);
    };
    replace(u"%name", name);
    replace(u"%width", ascii(std::to_string(width).c_str()));
    replace(u"%height", ascii(std::to_string(height).c_str()));
    return out + u"\n";
}

}  // namespace

std::u16string elementInfoText(const Element* e) {
    if (!e) return {};
    const bool collage = e->kind == ELEM_COLLAGE;
    // These two checks must come first: the code below uses avRecord or collage without asking
    // again.
    if (!collage && !e->avRecord) return {};
    if (collage && !e->collage) return {};
    std::u16string out;
    const int32_t kinds[] = {0, kPhotoLine, kStillLine, kVideoLine, kCollageLine};
    // The kind indexes the table above, so a value outside 1 to 4 has to leave before the lookup.
    if (e->kind < 1 || e->kind > 4) return {};
    out += line(kinds[e->kind]);
    if (!collage) out += filled(resGetString(stringCatalogue, kNameLine), text(nslGetAVRecordName(e->avRecord)), 0, 0);
    if (e->kind == ELEM_PHOTO)
        out += filled(resGetString(stringCatalogue, kSizeLine), u"", e->sourceWidth, e->sourceHeight);
    if (collage) out += filled(resGetString(stringCatalogue, kSizeLine), u"", e->collage->width, e->collage->height);
    if (e->cameraPath) out += line(kCameraPathLine);
    int32_t length = 0;
    // A camera path outranks the kind: a video with a path shows the path's length, not its own
    // trimmed length.
    if (e->cameraPath)
        length = cameraPathLength(e->cameraPath);
    else if (e->kind == ELEM_VIDEO)
        length = nslGetTrimmedAVRecordLength(e->avRecord);
    else if (collage)
        length = collageLength(e->collage);
    else
        length = e->duration;
    xchar time[64] = {};
    vgSliderCallbackFramesTime(length, time);
    out += text(resGetString(stringCatalogue, kLengthLine)) + text(time);
    return out;
}

void showElementInfo(int32_t position) {
    const std::u16string info = elementInfoText(elementAtPosition(position));
    if (!info.empty()) vgShowExtendedHelp(reinterpret_cast<const xchar*>(info.c_str()), 0);
}
