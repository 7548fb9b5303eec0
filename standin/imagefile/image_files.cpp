// The image-file library: references to picture files and their opacity.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "host_gui.h"
#include "host_image.h"
#include "host_imagefile.h"
#include "host_logger.h"
#include "standin/scenes/photo_codec.h"
#include "standin/gui/toolkit.h"
#include "standin/standin.h"
#include "list_free.h"

namespace {

// Keeps references to picture files as plain tagged records holding a path and an opacity, decodes
// them to images on demand, and runs the request through which a user picks a picture or a sound.
// A request is allocated for one kind, may be given a preset reference, and is then run; the run
// takes its path from a queued answer or from a window. Both routes end in the same step, which
// fills the request and sets its status to 1. The getters for preferences, file name, title and
// orientation refuse until that status is set, so they belong after a successful run.
constexpr const char* kModule = "standin\\tx";
constexpr int32_t kUnreadableFile = 7301;  // the named file is not a picture this host reads

// Exactly four bytes are compared, so the tag needs no terminator; a null or zeroed record does
// not pass.
bool names(const ImageFileRef* reference) { return reference && std::memcmp(reference->tag, "IFR1", 4) == 0; }

// The path of a reference, terminated whatever the record holds.
std::string pathOf(const ImageFileRef* reference) {
    const char* p = reference->path;
    return std::string(p, strnlen(p, sizeof reference->path));
}

}  // namespace

// A null or untagged record counts as fully opaque. The value is clamped on reading as well as on
// setting, because callers hold the record itself and may have put any number in it.
HOST_API int32_t txGetAlpha(const ImageFileRef* reference) {
    if (!names(reference)) return 255;
    return std::clamp(reference->alpha, 0, 255);
}

HOST_API int32_t txSetAlpha(ImageFileRef* reference, int32_t alpha) {
    if (!reference) return -1;
    reference->alpha = std::clamp(alpha, 0, 255);
    return 0;
}

// Returns null for an untagged reference or another format without logging; only a failed decode
// is logged, with the decoder's reason. The image is decoded anew on each call and no pointer to
// it is kept here.
HOST_API Image* txGetOpImage(const ImageFileRef* reference, int32_t format, int32_t mode) {
    if (!names(reference) || format != IMAGE_FORMAT_YUVA) return nullptr;
    const std::string path = pathOf(reference);
    std::string reason;
    Image* image = standin::decodePhotoFile(path, reason);
    if (!image) {
        loggerMessage(LOG_LEVEL_ERROR, kUnreadableFile, kModule, 0, (path + ": " + reason).c_str());
        return nullptr;
    }
    // Only this mode works the reference's opacity into the pixels; with other modes the caller
    // gets the decoded alpha unchanged.
    if (mode == 4) {
        const uint32_t alpha = static_cast<uint32_t>(txGetAlpha(reference));
        auto* p = reinterpret_cast<uint32_t*>(image->pixels);
        const size_t n = static_cast<size_t>(image->width) * image->height;
        // The low byte of each word is its alpha; the upper three bytes stay as they are. Adding
        // 127 rounds to nearest: pixel alpha 200 at opacity 128 gives (25600 + 127) / 255 = 100.
        // The largest product, 255 * 255, is far below the 32-bit limit.
        for (size_t i = 0; i < n; ++i) p[i] = (p[i] & 0xFFFFFF00u) | ((p[i] & 0xFF) * alpha + 127) / 255;
    }
    return image;
}

// On false the record has not been touched. The path must be shorter than its field, so that at
// least one byte is left for the terminator.
bool standinImageFileRef(const std::string& path, int alpha, ImageFileRef* reference) {
    if (!reference || path.empty() || path.size() >= sizeof reference->path) return false;
    // The path is copied below without its terminator; this zeroing supplies it.
    std::memset(reference, 0, sizeof *reference);
    std::memcpy(reference->tag, "IFR1", 4);
    reference->alpha = std::clamp(alpha, 0, 255);
    std::memcpy(reference->path, path.data(), path.size());
    return true;
}

// The requesters: picture files (kind 0) and sounds (kind 1), drawn as a
// window with the file's path, the files of its folder and, for a picture,
// its opacity, for a sound its title. A queued answer gives the path (its
// first value, when given, the picture's opacity); without one the window
// runs. A path that does not fit a reference (99 bytes) is not taken.
struct TxRequest {
    int32_t kind = 0;
    int32_t options = 0;
    // 1 once a choice has been taken, 0 before that and after a cancelled run.
    int32_t status = 0;
    // Zeroed, it carries no tag, so without a preset the opacity reads as 255 and there is no
    // starting path.
    ImageFileRef preset = {};
    ImageFileRef chosen = {};  // pictures
    std::string path;          // the chosen file
    std::u16string title;      // its title: the file's name without the extension
};

namespace {

// Expects the extension in lower case with its dot, as filesIn prepares it.
bool pictureFile(const std::string& ext) { return ext == ".jpg" || ext == ".jpeg" || ext == ".png"; }
bool soundFile(const std::string& ext) {
    return ext == ".wav" || ext == ".mp3" || ext == ".ogg" || ext == ".flac" || ext == ".m4a" || ext == ".aac";
}

// "/music/my_song.mp3" becomes "my song".
std::u16string titleOf(const std::string& path) {
    std::string name = std::filesystem::path(path).stem().string();
    std::replace(name.begin(), name.end(), '_', ' ');
    return standinToText(name);
}

// The pointer is valid only while the string lives; a temporary passed here lasts until the end of
// the full expression, so the result must not be stored from one.
const xchar* x(const std::u16string& s) { return reinterpret_cast<const xchar*>(s.c_str()); }
const xchar* x(const char16_t* s) { return reinterpret_cast<const xchar*>(s); }

std::u16string gadgetText(VgPanel* panel, VgElement element) {
    const auto* text = reinterpret_cast<const char16_t*>(vgGetElementInfo(panel, element, INFO_LINE_TEXT));
    // Both null and -1 are treated as no text.
    return text && reinterpret_cast<intptr_t>(text) != -1 ? std::u16string(text) : std::u16string();
}

// The files of a kind in a folder, sorted by name; at most 1000.
std::vector<std::string> filesIn(const std::string& folder, bool sounds) {
    std::vector<std::string> out;
    std::error_code error;
    // A bare file name has no parent folder, hence the current directory. Errors go to the code
    // instead of throwing: a folder that cannot be opened gives an empty list.
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string ext = it->path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!it->is_regular_file(error) || !(sounds ? soundFile(ext) : pictureFile(ext))) continue;
        out.push_back(it->path().filename().string());
        if (out.size() >= 1000) break;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Takes a chosen path into the request; false when it cannot be a choice.
bool take(TxRequest* request, const std::string& path, int alpha, const std::u16string& title) {
    if (path.empty()) return false;
    // Done before the other members are set, so a path too long for a reference leaves path, title
    // and status as they were. Sounds skip this and have no such limit.
    if (request->kind == 0 && !standinImageFileRef(path, alpha, &request->chosen)) return false;
    request->path = path;
    request->title = title.empty() ? titleOf(path) : title;
    request->status = 1;
    return true;
}

// Runs the requester's window; false when it is cancelled.
bool runWindow(TxRequest* request, const std::u16string& title, const std::string& start) {
    using namespace standin::gui;
    const bool sounds = request->kind == 1;
    const int row = rowHeight(), pad = vgConvertWidth(8), width = vgConvertWidth(480);
    const int listHeight = 10 * row + 2;
    // Adds up the three stacked gadgets (file, list, and title or opacity) with a gap around each;
    // it must match the y positions given to them below.
    const int height = pad + row + pad + listHeight + pad + row + pad;
    RequesterWindow window(title, width, height);
    if (!window.open()) return false;
    VgPanel* panel = window.panel();
    VgGadExt* ext = vgAllocGadExt();
    if (!ext) return false;
    ext->label = x(u"File");
    const VgElement file = vgAddTextGadget(panel, pad, pad, width - 2 * pad, row, x(standinToText(start)), 1, ext);
    const std::string folder = std::filesystem::path(start).parent_path().string();
    const std::vector<std::string> files = filesIn(folder, sounds);
    std::vector<std::u16string> lines;
    for (const auto& f : files) lines.push_back(standinToText(f));
    HostList items;
    listInit(&items);
    // The items point into the strings of lines, so this starts only after lines is complete:
    // growing the vector would move the strings. For the same reason lines must outlive the
    // window's use of the list.
    for (const auto& line : lines)
        if (auto* item = static_cast<ListItem*>(std::calloc(1, sizeof(ListItem)))) {
            item->flags = LIST_ITEM_LINE;
            item->text = x(line);
            listAppend(&items, item);
        }
    ext->label = x(u"Files");
    const VgElement list = vgAddListview(panel, pad, 2 * pad + row, width - 2 * pad, listHeight, &items, 0, ext);
    const int bottom = 3 * pad + row + listHeight;
    VgElement opacity = 0, name = 0;
    if (sounds) {
        ext->label = x(u"Title");
        name = vgAddTextGadget(panel, pad, bottom, width - 2 * pad, row, x(request->title), 1, ext);
    } else {
        opacity = vgAddSlider(panel, pad, bottom, width - 2 * pad, row, 0, 255, txGetAlpha(&request->preset),
                              x(u"Opacity"), x(u"%ld"), nullptr);
    }
    vgFreeGadExt(ext);
    std::u16string shownTitle = request->title;
    auto chosenPath = [&] { return standinFromText(x(gadgetText(panel, file))); };
    const bool accepted = window.run(
        [&](const GuiMessage& m) {
            // The event value is a row number and indexes files, which has the same order as the
            // list.
            if (m.event.element != list || m.event.value < 0 || m.event.value >= static_cast<int>(files.size())) return;
            const std::string path = (std::filesystem::path(folder) / files[m.event.value]).string();
            vgChangeElement(panel, file, CHANGE_TEXT, reinterpret_cast<intptr_t>(x(standinToText(path))), 1);
            if (sounds) {
                // Remembers what the title gadget was last given, so that an edit by the user can
                // be told apart after the run.
                shownTitle = titleOf(path);
                vgChangeElement(panel, name, CHANGE_TEXT, reinterpret_cast<intptr_t>(x(shownTitle)), 1);
            }
        },
        [&] {
            const std::string path = chosenPath();
            // Applies the same length limit as standinImageFileRef, so an accepted picture path is
            // not refused afterwards by take.
            return !path.empty() && (sounds || path.size() < sizeof(ImageFileRef::path));
        });
    bool taken = false;
    if (accepted) {
        const int alpha = sounds ? 255 : static_cast<int>(vgGetElementInfo(panel, opacity, INFO_SLIDER));
        // A title left as it was shown belongs to the file shown then: the chosen file's name is taken.
        const std::u16string typed = sounds ? gadgetText(panel, name) : u"";
        // If the list filled in "a b" and the user then typed the path "c.mp3", the title still
        // equals shownTitle; an empty title is passed and take derives "c".
        taken = take(request, chosenPath(), alpha, typed == shownTitle ? u"" : typed);
    }
    common::listFreeAll(&items);
    return taken;
}

}  // namespace

// Null for an unknown kind and also when memory runs out.
HOST_API TxRequest* txAllocRequest(int32_t kind) {
    if (kind != 0 && kind != 1) return nullptr;
    auto* request = new (std::nothrow) TxRequest();
    if (request) request->kind = kind;
    return request;
}

HOST_API void txFreeRequest(TxRequest* request) { delete request; }

// Bits are only ever added; a later call cannot clear one.
HOST_API int32_t txAddOptions(TxRequest* request, int32_t options) {
    if (!request) return -1;
    request->options |= options;
    return 0;
}

// The reference is copied, so the caller's record may go afterwards. A null reference succeeds and
// keeps the earlier preset.
HOST_API int32_t txSetPrefs(TxRequest* request, const ImageFileRef* reference) {
    if (!request) return -1;
    if (reference) request->preset = *reference;
    return 0;
}

// Returns 0 for a cancelled or refused choice too; txGetStatus tells whether something was chosen.
HOST_API int32_t txRequest(TxRequest* request, int32_t) {
    if (!request) return -1;
    request->status = 0;
    const bool sounds = request->kind == 1;
    const std::u16string title = sounds ? u"Choose a sound" : u"Choose a picture";
    standin::gui::recordRequesterCall(sounds ? "sound" : "image file", title);
    // An earlier choice survives the status reset and is the first candidate for the starting
    // path, then the preset, then nothing.
    const std::string start = !request->path.empty() ? request->path : names(&request->preset) ? pathOf(&request->preset) : "";
    StandinAnswer answer;
    if (standin::gui::takeAnswer(answer)) {
        if (answer.accepted)
            take(request, answer.text, answer.values.empty() ? txGetAlpha(&request->preset) : answer.values[0], u"");
        return 0;
    }
    runWindow(request, title, start);
    return 0;
}

HOST_API int32_t txGetStatus(const TxRequest* request) { return request ? request->status : 0; }

// The size must equal this build's record size exactly, so a caller with a different layout gets
// -1 and an untouched record.
HOST_API int32_t txGetPrefs(const TxRequest* request, ImageFileRef* reference, int32_t size) {
    if (!request || !reference || request->status != 1 || request->kind != 0 ||
        size != static_cast<int32_t>(sizeof(ImageFileRef)))
        return -1;
    *reference = request->chosen;
    return 0;
}

// The size includes the terminator: a path of 20 bytes needs a buffer of 21.
HOST_API int32_t txGetFileName(const TxRequest* request, char* file, int32_t size) {
    // A path is never cut: a shortened path would name another file.
    if (!request || !file || request->status != 1 || size <= 0 || request->path.size() >= static_cast<size_t>(size))
        return -1;
    std::memcpy(file, request->path.c_str(), request->path.size() + 1);
    return 0;
}

HOST_API int32_t txGetImageName(const TxRequest* request, xchar* title, int32_t size) {
    if (!request || !title || request->status != 1 || size <= 0) return -1;
    // Unlike a path, a title may be cut. The size counts 16-bit units with the terminator: "my
    // song" into 5 units gives "my s".
    const size_t n = std::min(request->title.size(), static_cast<size_t>(size - 1));
    std::copy_n(request->title.begin(), n, title);
    title[n] = 0;
    return 0;
}

HOST_API int32_t txGetOrientation(const TxRequest* request) {
    // Pictures are read upright (their orientation already applied) and
    // sounds have none: a chosen file's orientation is always 0.
    return request && request->status == 1 ? 0 : -1;
}
