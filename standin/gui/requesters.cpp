// Requesters other than text questions: files, crop rectangles, colours, text
// entry, fonts and the archive chooser. Headless, each takes the next answer
// queued by the script or the control surface; with none it is cancelled.
// Every call is recorded with its requester's name and title.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "standin/core/state.h"
#include "standin/gui/screen.h"
#include "standin/gui/toolkit.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_requester.h"
#include "list_free.h"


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

const xchar* x(const std::u16string& s) { return reinterpret_cast<const xchar*>(s.c_str()); }
const xchar* x(const char16_t* s) { return reinterpret_cast<const xchar*>(s); }

// The base names (without their extension) of a folder's files, each once, in
// order; at most 1000.
std::vector<std::u16string> baseNamesIn(const std::u16string& folder) {
    std::vector<std::u16string> names;
    std::error_code error;
    const std::string path = folder.empty() ? "." : standinFromText(x(folder));
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        names.push_back(standinToText(it->path().stem().string()));
        if (names.size() >= 1000) break;
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// A list of lines for a list view; the caller frees it with listFreeAll.
void fillLines(HostList& items, const std::vector<std::u16string>& lines) {
    listInit(&items);
    for (const auto& line : lines)
        if (auto* item = static_cast<ListItem*>(std::calloc(1, sizeof(ListItem)))) {
            item->flags = LIST_ITEM_LINE;
            item->text = x(line);
            listAppend(&items, item);
        }
}

// The file requester's window: the folder's files by base name, a click taking
// one into the name field. The name typed or picked; false when cancelled.
bool runFileWindow(const std::u16string& title, const std::u16string& folder, std::u16string& name) {
    using namespace standin::gui;
    const int row = rowHeight(), pad = vgConvertWidth(8), width = vgConvertWidth(420);
    const int listHeight = 10 * row + 2;
    RequesterWindow window(title.empty() ? u"Choose a file" : title, width, pad + row + pad + listHeight + pad);
    if (!window.open()) return false;
    VgPanel* panel = window.panel();
    const std::vector<std::u16string> files = baseNamesIn(folder);
    HostList items;
    fillLines(items, files);
    VgGadExt* ext = vgAllocGadExt();
    if (ext) ext->label = x(u"Name");
    const VgElement field = vgAddTextGadget(panel, pad, pad, width - 2 * pad, row, x(name), 1, ext);
    if (ext) ext->label = x(u"Files");
    const VgElement list = vgAddListview(panel, pad, 2 * pad + row, width - 2 * pad, listHeight, &items, 0, ext);
    vgFreeGadExt(ext);
    auto typed = [&] {
        const auto* text = reinterpret_cast<const xchar*>(vgGetElementInfo(panel, field, INFO_LINE_TEXT));
        return textOf(text);
    };
    const bool accepted = window.run(
        [&](const GuiMessage& m) {
            if (m.event.element != list || m.event.value < 0 || m.event.value >= static_cast<int>(files.size())) return;
            vgChangeElement(panel, field, CHANGE_TEXT, reinterpret_cast<intptr_t>(x(files[m.event.value])), 1);
        },
        [&] { return !typed().empty(); });
    if (accepted) name = typed();
    common::listFreeAll(&items);
    return accepted;
}

// The crop requester's window: the picture with the rectangle over it, moved by
// dragging it and resized by dragging its bottom right corner. False when cancelled.
bool runCropWindow(ImageRequest* request) {
    using namespace standin::gui;
    const Image* picture = request->picture;
    const int pw = picture->width, ph = picture->height;
    const double aspect = request->pictureAspect > 0 && request->screenAspect > 0
                              ? static_cast<double>(request->pictureAspect) / request->screenAspect
                              : 1.0;
    const int pad = vgConvertWidth(8);
    const double fit = std::min((vgGetScreenWidth() - 80.0) / (pw * aspect), (vgGetScreenHeight() - 200.0) / ph);
    const int areaWidth = std::max(1, static_cast<int>(pw * aspect * fit));
    const int areaHeight = std::max(1, static_cast<int>(ph * fit));
    const double sx = static_cast<double>(areaWidth) / pw, sy = static_cast<double>(areaHeight) / ph;
    RequesterWindow window(u"Crop", areaWidth + 2 * pad, areaHeight + 2 * pad);
    if (!window.open()) return false;
    VgPanel* panel = window.panel();
    VgGadExt* ext = vgAllocGadExt();
    if (ext) ext->label = x(u"Picture");
    const VgElement area = vgAddClickGadget(panel, pad, pad, areaWidth, areaHeight, 0, ext);
    vgFreeGadExt(ext);
    const int minW = std::clamp<int>(request->minWidth, 1, pw), minH = std::clamp<int>(request->minHeight, 1, ph);
    const int maxW = request->maxWidth > 0 ? std::max<int>(minW, request->maxWidth) : pw;
    const int maxH = request->maxHeight > 0 ? std::max<int>(minH, request->maxHeight) : ph;
    int w = std::clamp<int>(request->width, minW, std::min(maxW, pw));
    int h = std::clamp<int>(request->height, minH, std::min(maxH, ph));
    int rx = std::clamp<int>(request->x, 0, pw - w), ry = std::clamp<int>(request->y, 0, ph - h);
    const int ax = panel->x + pad, ay = panel->y + pad;
    auto redraw = [&] {
        drawPicture(picture, ax, ay, areaWidth, areaHeight);
        const int x0 = ax + static_cast<int>(rx * sx), y0 = ay + static_cast<int>(ry * sy);
        const int x1 = ax + static_cast<int>((rx + w) * sx), y1 = ay + static_cast<int>((ry + h) * sy);
        frameRect(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0), kSelection);
        fillRect(x1 - 5, y1 - 5, 10, 10, kSelection);  // the corner that resizes
        presentScreen();
    };
    redraw();
    enum class Drag { None, Move, Resize } drag = Drag::None;
    double fromX = 0, fromY = 0;
    int startX = 0, startY = 0, startW = 0, startH = 0;
    window.onPointer([&](const GuiMessage& m) {
        if (drag == Drag::None || m.type != GUI_MSG_POINTER_MOVED) return;
        const double dx = (m.moved.x - ax) / sx - fromX, dy = (m.moved.y - ay) / sy - fromY;
        if (drag == Drag::Move) {
            rx = std::clamp(startX + static_cast<int>(std::lround(dx)), 0, pw - w);
            ry = std::clamp(startY + static_cast<int>(std::lround(dy)), 0, ph - h);
        } else {
            w = std::clamp(startW + static_cast<int>(std::lround(dx)), minW, std::min(maxW, pw - rx));
            h = std::clamp(startH + static_cast<int>(std::lround(dy)), minH, std::min(maxH, ph - ry));
        }
        redraw();
        if (!pointerButtonDown()) drag = Drag::None;
    });
    const bool accepted = window.run([&](const GuiMessage& m) {
        if (m.event.element != area || m.event.code != EVENT_PRESSED) return;
        // A press: on the corner it resizes, inside the rectangle it moves.
        const int px = m.event.value, py = m.event.index;
        const double cornerX = (rx + w) * sx, cornerY = (ry + h) * sy;
        fromX = px / sx;
        fromY = py / sy;
        startX = rx, startY = ry, startW = w, startH = h;
        if (std::abs(px - cornerX) <= 8 && std::abs(py - cornerY) <= 8)
            drag = Drag::Resize;
        else if (fromX >= rx && fromX < rx + w && fromY >= ry && fromY < ry + h)
            drag = Drag::Move;
        else
            drag = Drag::None;
    });
    if (!accepted) return false;
    request->x = static_cast<int16_t>(rx);
    request->y = static_cast<int16_t>(ry);
    request->width = static_cast<int16_t>(w);
    request->height = static_cast<int16_t>(h);
    return true;
}

}  // namespace

// With no answer queued the requester runs its window, driven by the script or
// the desktop window like any other.
HOST_API int32_t vreqFileRequest(FileRequest* request) {
    if (!request || !request->path || request->pathSize <= 0) return -1;
    request->answer = 0;
    calls().push_back({"file", textOf(request->title)});
    StandinAnswer answer;
    std::u16string chosen = bufferText(request->name, request->nameSize);
    if (standin::gui::takeAnswer(answer)) {
        if (!answer.accepted) return 0;
        chosen = standinToText(answer.text);
    } else if (!runFileWindow(textOf(request->title), textOf(request->directory), chosen)) {
        return 0;
    }
    if (chosen.empty()) return 0;
    std::u16string path = chosen;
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

// With no answer queued the crop window runs, driven by the script's pointer
// lines or the desktop window's mouse.
HOST_API int32_t vreqImageRequest(ImageRequest* request) {
    if (!request || !request->picture) return -1;
    request->answer = 0;
    calls().push_back({"image", u""});
    StandinAnswer answer;
    if (!standin::gui::takeAnswer(answer)) {
        if (request->picture->width > 0 && request->picture->height > 0 && runCropWindow(request)) request->answer = 1;
        return 0;
    }
    if (!answer.accepted) return 0;
    if (answer.values.empty()) {  // accepted as shown: the rectangle stays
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

// With no answer queued, a window lists the archives kept in the host's archive
// folder (<VXHOME>/programs/lumoria2/campatharchives/) by base name, with Load,
// Save and Delete buttons.
HOST_API int32_t vreqArchivesRequest(ArchivesRequest* request) {
    if (!request) return -1;
    request->answer = 0;
    StandinAnswer answer;
    calls().push_back({"archives", textOf(request->title)});
    if (standin::gui::takeAnswer(answer)) {
        if (answer.accepted && !answer.values.empty()) request->answer = answer.values[0];
        return 0;
    }
    using namespace standin::gui;
    const char* home = std::getenv("VXHOME");
    const std::u16string folder =
        home && *home ? standinToText(std::string(home) + "/programs/lumoria2/campatharchives") : u"";
    const std::vector<std::u16string> archives = folder.empty() ? std::vector<std::u16string>{} : baseNamesIn(folder);
    const int row = rowHeight(), pad = vgConvertWidth(8), width = vgConvertWidth(420);
    const int listHeight = 8 * row + 2, buttonWidth = (width - 4 * pad) / 3;
    const std::u16string title = textOf(request->title);
    RequesterWindow window(title.empty() ? u"Camera path archives" : title, width, pad + listHeight + pad + row + pad,
                           REQUEST_CANCEL);
    if (!window.open()) return 0;
    VgPanel* panel = window.panel();
    HostList items;
    fillLines(items, archives);
    VgGadExt* ext = vgAllocGadExt();
    if (ext) ext->label = x(u"Archives");
    vgAddListview(panel, pad, pad, width - 2 * pad, listHeight, &items, 0, ext);
    vgFreeGadExt(ext);
    const int by = 2 * pad + listHeight;
    VgElement buttons[3] = {};
    const std::u16string names[3] = {u"Load", u"Save", u"Delete"};
    for (int i = 0; i < 3; ++i)
        buttons[i] = vgAddTextButton(panel, pad + i * (buttonWidth + pad), by, buttonWidth, row, x(names[i]), 0, nullptr);
    int chosen = 0;
    window.run([&](const GuiMessage& m) {
        for (int i = 0; i < 3; ++i)
            if (m.event.element == buttons[i]) {
                chosen = 4 + i;
                window.finish();
            }
    });
    request->answer = chosen;
    common::listFreeAll(&items);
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
