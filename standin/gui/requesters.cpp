// Requesters other than text questions: files, crop rectangles, colours, text
// entry, fonts and the archive chooser. Headless, each takes the next answer
// queued by the script or the control surface; with none it is cancelled.
// Every call is recorded with its requester's name and title.
#include <algorithm>
#include <cstring>
#include <vector>

#include "standin/core/state.h"
#include "standin/gui/toolkit.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_requester.h"


namespace {

std::vector<StandinRequesterCall>& calls() {
    static auto* list = new std::vector<StandinRequesterCall>;
    return *list;
}

bool& failFileRequesters() {
    static bool fail = false;
    return fail;
}

std::u16string textOf(const xchar* text) {
    return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}

// The text of a buffer of `size` characters, read no further than the buffer.
std::u16string bufferText(const xchar* text, int size) {
    std::u16string out;
    for (int i = 0; text && i < size && text[i]; ++i) out.push_back(static_cast<char16_t>(text[i]));
    return out;
}

// Records the call and takes its answer: the next queued one, else, with the
// real window open, the user's in a dialog (`question`; with a field, what is
// typed becomes the answer's text), else none. False when it is cancelled.
bool asked(const char* requester, const xchar* title, StandinAnswer& answer, const std::u16string& question = u"",
           std::u16string* field = nullptr) {
    calls().push_back({requester, textOf(title)});
    if (standin::gui::takeAnswer(answer)) return answer.accepted;
    if (!standin::gui::dialogsShown()) return false;
    const bool ok = standin::gui::runDialog(textOf(title), question, {u"OK", u"Cancel"}, field) == 0;
    answer = {ok, field ? standinFromText(reinterpret_cast<const xchar*>(field->c_str())) : "", {}};
    return ok;
}

// Copies a text into a buffer of `size` characters, cut to fit with its end mark.
void copyText(xchar* target, int size, const std::u16string& text) {
    if (!target || size <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::copy_n(text.begin(), n, target);
    target[n] = 0;
}

std::u16string baseName(const std::u16string& path) {
    const size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

HOST_API int32_t vreqFileRequest(FileRequest* request) {
    if (!request || !request->path || request->pathSize <= 0) return -1;
    request->answer = 0;
    StandinAnswer answer;
    std::u16string typed = bufferText(request->name, request->nameSize);
    if (!asked("file", request->title, answer, u"File name in " + textOf(request->directory), &typed) ||
        answer.text.empty())
        return 0;
    std::u16string path = standinToText(answer.text);
    // A bare name is taken in the starting directory.
    if (path.find_first_of(u"/\\") == std::u16string::npos && request->directory) {
        std::u16string directory = reinterpret_cast<const char16_t*>(request->directory);
        if (!directory.empty() && directory.back() != u'/' && directory.back() != u'\\') directory += u'/';
        path = directory + path;
    }
    copyText(request->path, request->pathSize, path);
    copyText(request->name, request->nameSize, baseName(path));
    request->answer = 1;
    return 0;
}

HOST_API int32_t vreqExtFileRequest(ExtFileRequest* request) {
    if (!request || !request->path || request->size <= 0 || failFileRequesters()) return -1;
    request->answer = 0;
    StandinAnswer answer;
    std::u16string typed = standinToText(request->directory ? request->directory : "");
    if (!asked("extended file", request->title, answer, u"File name", &typed) || answer.text.empty()) return 0;
    const size_t n = std::min(answer.text.size(), static_cast<size_t>(request->size - 1));
    std::memcpy(request->path, answer.text.data(), n);
    request->path[n] = 0;
    request->answer = 1;
    return 0;
}

HOST_API int32_t vreqImageRequest(ImageRequest* request) {
    if (!request || !request->picture) return -1;
    request->answer = 0;
    StandinAnswer answer;
    if (!asked("image", nullptr, answer, u"Keep the crop rectangle?")) return 0;
    if (answer.values.empty()) {  // accepted in a dialog: the rectangle stays
        request->answer = 1;
        return 0;
    }
    if (answer.values.size() != 4) return 0;
    // The rectangle is held inside the picture and to the smallest size asked for.
    const int pw = request->picture->width, ph = request->picture->height;
    const int minW = std::clamp<int>(request->minWidth, 1, pw), minH = std::clamp<int>(request->minHeight, 1, ph);
    const int w = std::clamp(answer.values[2], minW, pw), h = std::clamp(answer.values[3], minH, ph);
    request->x = static_cast<int16_t>(std::clamp(answer.values[0], 0, pw - w));
    request->y = static_cast<int16_t>(std::clamp(answer.values[1], 0, ph - h));
    request->width = static_cast<int16_t>(w);
    request->height = static_cast<int16_t>(h);
    request->answer = 1;
    return 0;
}

HOST_API int32_t vreqPaletteRequest(PaletteRequest* request) {
    if (!request) return -1;
    request->answer = 0;
    StandinAnswer answer;
    if (!asked("palette", nullptr, answer, u"Keep the colour?")) return 0;
    request->answer = 1;
    if (answer.values.empty()) return 0;  // accepted in a dialog: the colour stays
    request->colour = vgRGB2YUV(static_cast<uint32_t>(answer.values[0]));  // answered as 0xRRGGBBAA
    return 0;
}

HOST_API int32_t vreqKeyRequest(KeyRequest* request) {
    if (!request || !request->text || request->maximum <= 0) return -1;
    request->answer = 0;
    StandinAnswer answer;
    std::u16string typed = bufferText(request->text, request->maximum);
    if (!asked("text", request->title, answer, u"", &typed)) return 0;
    copyText(request->text, request->maximum, standinToText(answer.text));
    request->answer = 1;
    return 0;
}

HOST_API int32_t vreqFontRequestNew(FontRequest* request, int32_t) {
    if (!request) return -1;
    request->answer = 0;
    StandinAnswer answer;
    if (!asked("font", nullptr, answer, u"Keep the font " + textOf(request->fontName) + u"?")) return 0;
    if (!answer.values.empty()) request->size = static_cast<int16_t>(std::clamp(answer.values[0], 1, 32767));
    const std::u16string name = !answer.text.empty() ? standinToText(answer.text)
                                : request->fontName    ? std::u16string(reinterpret_cast<const char16_t*>(request->fontName))
                                                       : u"";
    copyText(request->chosenName, request->chosenNameSize, name);
    request->answer = 1;
    return 0;
}

HOST_API int32_t vreqArchivesRequest(ArchivesRequest* request) {
    if (!request) return -1;
    request->answer = 0;
    StandinAnswer answer;
    calls().push_back({"archives", textOf(request->title)});
    if (standin::gui::takeAnswer(answer)) {
        if (answer.accepted && !answer.values.empty()) request->answer = answer.values[0];
    } else if (standin::gui::dialogsShown()) {
        const int chosen = standin::gui::runDialog(textOf(request->title), u"Camera path archives",
                                                   {u"Load", u"Save", u"Delete", u"Cancel"}, nullptr);
        if (chosen >= 0 && chosen <= 2) request->answer = 4 + chosen;
    }
    return 0;
}

std::vector<StandinRequesterCall> standinRequesterCalls() { return calls(); }

namespace standin::gui {
void resetRequesters() {
    calls().clear();
    failFileRequesters() = false;
}
void recordRequesterCall(const std::string& requester, const std::u16string& title) {
    calls().push_back({requester, title});
}
}  // namespace standin::gui

void standinFailFileRequesters(bool fail) { failFileRequesters() = fail; }
