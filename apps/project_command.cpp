// `lumoria2 project create|show` and `lumoria2 settings`. Elements are made
// by the plug-in's own elementFromScene and the settings file is read and
// written by the plug-in's own reader and writer, so the tool holds no
// second version of either; the element list goes through the host's
// project store. The printing commands read copies in a scratch folder, so
// that a broken file is never moved aside or replaced by defaults.
#include "project_command.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host_gui.h"
#include "host_list.h"
#include "host_nsl.h"
#include "gui/camera_path_model.h"
#include "host_image.h"
#include "lumoria2/element_import.h"
#include "lumoria2/show_settings.h"
#include "project_records.h"
#include "show_file.h"
#include "standin.h"

namespace fs = std::filesystem;

namespace {

constexpr char kSettingsFile[] = "lmset.dat";

// A private folder under the system's temporary directory, removed with its contents.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "lumoria2-project-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Elements made so far; released through the project store unless handed on.
struct ElementsGuard {
    HostList list{};
    ElementsGuard() { listInit(&list); }
    ~ElementsGuard() { nslFreeLumoria2Project(nullptr, &list, 0); }
};

// The plug-in's settings lists and texts, freed on the way out.
struct SettingsGuard {
    ~SettingsGuard() {
        freeSettingsLists();
        freeJingle();
    }
};

bool readText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

char* copyText(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

xchar* copyText16(const std::string& utf8) {
    const std::u16string text = standinToText(utf8);
    auto* copy = static_cast<xchar*>(std::malloc((text.size() + 1) * sizeof(xchar)));
    if (copy) std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(xchar));
    return copy;
}

// The element's camera path from the show's keys, checked against its
// adjusted picture (the crop, turned by a quarter rotation). False with an
// error naming the key.
bool makeCameraPath(const ShowElement& s, Element& e, std::string& error) {
    if (s.cameraPath.empty()) return true;
    const bool turned = e.rotation == 90 || e.rotation == 270;
    const int w = turned ? e.cropHeight : e.cropWidth, h = turned ? e.cropWidth : e.cropHeight;
    auto* path = static_cast<CameraPath*>(std::calloc(1, sizeof(CameraPath)));
    if (!path) {
        error = s.key + ".cameraPath: out of memory";
        return false;
    }
    listInit(&path->keys);
    path->pathId = zrtlGetUniqueID();
    e.cameraPath = path;  // freed with the element on failure
    for (const ShowCameraKey& k : s.cameraPath) {
        CameraKey* key = cameraPathNewKey(w, h);
        if (!key) {
            error = k.key + ": out of memory";
            return false;
        }
        listAppend(&path->keys, key);
        auto inside = [&](int v, int limit, const char* name) {
            if (v >= limit) {
                error = k.key + "." + name + ": outside the " + std::to_string(w) + " x " + std::to_string(h) +
                        " adjusted picture";
                return false;
            }
            return true;
        };
        if (!inside(k.x, w, "x") || !inside(k.y, h, "y") || !inside(k.widthIn, w + 1, "widthIn") ||
            !inside(k.widthOut, w + 1, "widthOut"))
            return false;
        if (k.x >= 0) key->x = static_cast<int16_t>(k.x);
        if (k.y >= 0) key->y = static_cast<int16_t>(k.y);
        if (k.control) {
            key->type = CAMERA_KEY_CONTROL;
            key->holdFrames = key->travelFrames = 0;
            continue;
        }
        if (k.hold >= 0) key->holdFrames = k.hold;
        if (k.travel >= 0) key->travelFrames = k.travel;
        if (k.easeIn >= 0) key->easeIn = k.easeIn;
        if (k.easeOut >= 0) key->easeOut = k.easeOut;
        if (k.widthIn >= 0) key->sizeIn = static_cast<int16_t>(k.widthIn);
        if (k.widthOut >= 0) key->sizeOut = static_cast<int16_t>(k.widthOut);
        key->moveMode = k.straight ? CAMERA_MOVE_STRAIGHT : CAMERA_MOVE_CURVED;
    }
    return true;
}

// Makes the element of one show entry, or an error naming its key.
Element* makeElement(const ShowElement& s, int32_t pictureFrames, std::string& error) {
    const AVRecord scene = standinAddSceneFile(s.file);
    if (!scene) {
        error = s.key + ".file: not a picture or video the host takes: " + standinLastSceneError();
        return nullptr;
    }
    const bool photo = nslAVRecordGetPhoto(scene, nullptr) == 0;
    const ShowKind kind = s.hasKind ? s.kind : (photo ? ShowKind::Photo : ShowKind::Clip);
    if (photo != (kind == ShowKind::Photo)) {
        error = s.key + ".kind: " + s.file + (photo ? " is a photo" : " is a video; use \"still\" or \"clip\"");
        return nullptr;
    }
    if (kind == ShowKind::Clip && s.duration != -1) {
        error = s.key + ".duration: a clip plays for its trimmed length; use \"trim\"";
        return nullptr;
    }
    if (kind != ShowKind::Clip && s.hasTrim) {
        error = s.key + ".trim: only a clip is trimmed";
        return nullptr;
    }
    if (s.hasTrim && !standinSetTrim(scene, s.trimIn, s.trimOut)) {
        error = s.key + ".trim: outside the clip's " + std::to_string(nslGetTrimmedAVRecordLength(scene)) + " frames";
        return nullptr;
    }
    SceneElementFailure failure = SceneElementFailure::None;
    Element* e = elementFromScene(scene, kind == ShowKind::Clip ? 1 : 0, pictureFrames, &failure);
    if (!e) {
        error = s.key + ".file: " +
                (failure == SceneElementFailure::NoMemory ? "out of memory" : "its picture cannot be read");
        return nullptr;
    }
    if (s.hasCrop) {
        if (s.crop[0] + s.crop[2] > e->sourceWidth || s.crop[1] + s.crop[3] > e->sourceHeight) {
            error = s.key + ".crop: outside the " + std::to_string(e->sourceWidth) + " x " +
                    std::to_string(e->sourceHeight) + " picture";
            HostList one;
            listInit(&one);
            listAppend(&one, e);
            nslFreeLumoria2Project(nullptr, &one, 0);
            return nullptr;
        }
        e->cropX = static_cast<int16_t>(s.crop[0]);
        e->cropY = static_cast<int16_t>(s.crop[1]);
        e->cropWidth = static_cast<int16_t>(s.crop[2]);
        e->cropHeight = static_cast<int16_t>(s.crop[3]);
    }
    if (s.duration != -1) e->duration = s.duration;
    e->rotation = static_cast<int16_t>(s.rotation);
    e->mirror = s.mirror ? 1 : 0;
    e->brightness = s.brightness;
    e->contrast = s.contrast;
    e->saturation = s.saturation;
    e->gamma = s.gamma;
    e->fineAngle = s.fineAngle;
    e->inShow = s.inShow ? 1 : 0;
    if (!makeCameraPath(s, *e, error)) {
        HostList one;
        listInit(&one);
        listAppend(&one, e);
        nslFreeLumoria2Project(nullptr, &one, 0);
        return nullptr;
    }
    return e;
}

// Puts the show's settings into the plug-in's settings, over the defaults.
bool applySettings(const ShowDescription& show) {
    ShowSettings& s = showSettings;
    s.pictureDurationIndex = show.pictureDurationIndex;
    s.pictureDurationFrames = pictureDurationToFrames(show.pictureDurationIndex);
    s.useTransitions = show.useTransitions ? 1 : 0;
    s.transitionDurationIndex = show.transitionDurationIndex;
    s.randomTransitionOrder = show.randomTransitionOrder ? 1 : 0;
    s.transitionChangeIndex = show.transitionChangeIndex;
    for (const std::string& name : show.transitions) {
        auto* entry = static_cast<OperatorEntry*>(std::calloc(1, sizeof(OperatorEntry)));
        if (!entry) return false;
        listAppend(&s.transitionList, entry);
        if (!(entry->operatorName = copyText(name))) return false;
    }
    if (!show.jingleFile.empty() && !(s.jingleFile = copyText(fs::absolute(show.jingleFile).string()))) return false;
    if (!show.jingleTitle.empty() && !(s.jingleTitle = copyText16(show.jingleTitle))) return false;
    return true;
}

// Copies a project's file into a scratch folder; false when it is missing.
bool copyInto(const std::string& dir, const char* name, const ScratchDir& scratch, FILE* err) {
    std::error_code ec;
    const fs::path from = fs::path(dir) / name;
    if (!fs::is_regular_file(from, ec)) {
        std::fprintf(err, "lumoria2: %s does not exist\n", from.c_str());
        return false;
    }
    if (!scratch.ok() || !fs::copy_file(from, fs::path(scratch.path()) / name, ec)) {
        std::fprintf(err, "lumoria2: cannot copy %s to read it\n", from.c_str());
        return false;
    }
    return true;
}

const char* kindName(int32_t kind) {
    switch (kind) {
        case ELEM_PHOTO: return "photo";
        case ELEM_VIDEO_STILL: return "still";
        case ELEM_VIDEO: return "clip";
        case ELEM_COLLAGE: return "collage";
        default: return "unknown kind";
    }
}

const char* yesNo(int32_t v) { return v ? "yes" : "no"; }

}  // namespace

int projectCreate(const std::string& showFile, const std::string& dir, FILE* err) {
    std::string text, error;
    if (!readText(showFile, text)) {
        std::fprintf(err, "lumoria2: cannot read the show file %s\n", showFile.c_str());
        return 2;
    }
    ShowDescription show;
    const std::string base = fs::path(showFile).parent_path().string();
    if (!parseShowFile(text, base.empty() ? "." : base, true, show, error)) {
        std::fprintf(err, "lumoria2: %s: %s\n", showFile.c_str(), error.c_str());
        return 2;
    }
    std::error_code ec;
    for (const char* name : {standinProjectFileName(), kSettingsFile})
        if (fs::exists(fs::path(dir) / name, ec)) {
            std::fprintf(err, "lumoria2: %s already holds a project (%s); give a new directory\n", dir.c_str(), name);
            return 2;
        }
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        std::fprintf(err, "lumoria2: %s is not a directory\n", dir.c_str());
        return 2;
    }

    // Everything is made and checked before the first byte is written.
    ElementsGuard elements;
    const int32_t pictureFrames = pictureDurationToFrames(show.pictureDurationIndex);
    for (const ShowElement& s : show.elements) {
        Element* e = makeElement(s, pictureFrames, error);
        if (!e) {
            std::fprintf(err, "lumoria2: %s: %s\n", showFile.c_str(), error.c_str());
            return 2;
        }
        listAppend(&elements.list, e);
    }

    const bool existed = fs::exists(dir, ec);
    auto undo = [&] {
        std::error_code ignored;
        if (existed) {
            fs::remove(fs::path(dir) / standinProjectFileName(), ignored);
            fs::remove(fs::path(dir) / kSettingsFile, ignored);
        } else {
            fs::remove_all(dir, ignored);
        }
    };
    fs::create_directories(dir, ec);
    if (ec || nslWriteLumoria2Project(dir.c_str(), &elements.list, 2) != 0) {
        std::fprintf(err, "lumoria2: cannot write the element list into %s\n", dir.c_str());
        undo();
        return 1;
    }
    SettingsGuard settingsGuard;
    resetSettings();
    // A directory without a settings file: the plug-in's reader writes its defaults.
    if (readSettingsForScreen(dir.c_str(), 0, vgGetScreenWidth(), vgGetScreenHeight()) != 0 ||
        !applySettings(show) || writeSettings(dir.c_str()) != 0) {
        std::fprintf(err, "lumoria2: cannot write the settings file into %s\n", dir.c_str());
        undo();
        return 1;
    }
    std::fprintf(err, "lumoria2: %s: %zu elements, settings written\n", dir.c_str(), show.elements.size());
    return 0;
}

int projectShow(const std::string& dir, FILE* out, FILE* err) {
    ScratchDir scratch;
    if (!copyInto(dir, standinProjectFileName(), scratch, err)) return 1;
    ElementsGuard elements;
    if (nslReadLumoria2Project(scratch.path().c_str(), &elements.list) != 0) {
        std::fprintf(err, "lumoria2: the element list in %s cannot be read\n", dir.c_str());
        return 1;
    }
    std::fprintf(out, "elements: %d\n", listCount(&elements.list));
    int n = 0;
    for (auto* e = static_cast<const Element*>(listFirst(&elements.list)); e;
         e = static_cast<const Element*>(listNext(e))) {
        char file[NSL_PHOTO_PATH_SIZE] = {};
        if (e->avRecord) nslAVRecordGetPhoto(e->avRecord, file);
        std::fprintf(out, "%d: %s, uid %d, file %s\n", ++n, kindName(e->kind), e->uid, *file ? file : "(none)");
        std::fprintf(out, "   duration %d, in show %s, source %d x %d, crop %d,%d %d x %d\n", e->duration,
                     yesNo(e->inShow), e->sourceWidth, e->sourceHeight, e->cropX, e->cropY, e->cropWidth,
                     e->cropHeight);
        std::fprintf(out, "   rotation %d, mirror %s, levels %d %d %d %d, fine angle %.3f\n", e->rotation,
                     yesNo(e->mirror), e->brightness, e->contrast, e->saturation, e->gamma, e->fineAngle);
        std::fprintf(out, "   edit frame %d,%d %d,%d, rendered %s, collage %s, camera path ", e->editRect[0],
                     e->editRect[1], e->editRect[2], e->editRect[3], yesNo(e->renderedRecord), yesNo(e->collage != nullptr));
        if (!e->cameraPath) {
            std::fprintf(out, "no\n");
        } else {
            std::fprintf(out, "%d keys\n", listCount(&e->cameraPath->keys));
            for (auto* k = static_cast<const CameraKey*>(listFirst(&e->cameraPath->keys)); k;
                 k = static_cast<const CameraKey*>(listNext(k))) {
                if (k->type == CAMERA_KEY_CONTROL)
                    std::fprintf(out, "     control point at %d,%d\n", k->x, k->y);
                else
                    std::fprintf(out, "     keyframe at %d,%d, hold %d, travel %d, ease in %d out %d, width %d to %d, %s\n",
                                 k->x, k->y, k->holdFrames, k->travelFrames, k->easeIn, k->easeOut, k->sizeIn,
                                 k->sizeOut, k->moveMode == CAMERA_MOVE_STRAIGHT ? "straight" : "curved");
            }
        }
        if (e->kind == ELEM_VIDEO)
            std::fprintf(out, "   clip length %d frames\n", nslGetTrimmedAVRecordLength(e->avRecord));
    }
    return 0;
}

int settingsShow(const std::string& dir, FILE* out, FILE* err) {
    ScratchDir scratch;
    if (!copyInto(dir, kSettingsFile, scratch, err)) return 1;
    SettingsGuard settingsGuard;
    resetSettings();
    standinClearLog();
    const std::string copy = scratch.path();
    // Read once for the stored screen size, then again at that size, so that
    // the frame is shown as stored rather than rescaled to this screen.
    if (readSettingsForScreen(copy.c_str(), 0, vgGetScreenWidth(), vgGetScreenHeight()) != 0) {
        std::fprintf(err, "lumoria2: the settings file in %s cannot be read\n", dir.c_str());
        return 1;
    }
    for (const StandinLogEntry& entry : standinLogEntries())
        if (entry.level <= 4) {
            std::fprintf(err, "lumoria2: the settings file in %s is broken (read code %d); the plug-in would use defaults\n",
                         dir.c_str(), entry.code);
            return 1;
        }
    const int w = showSettings.savedScreenWidth, h = showSettings.savedScreenHeight;
    resetSettings();
    if (readSettingsForScreen(copy.c_str(), 0, w, h) != 0) return 1;
    const ShowSettings& s = showSettings;
    static const int kChange[] = {1, 2, 3, 5, 10, 20};
    auto every = [](int32_t index) { return index >= 0 && index < 6 ? kChange[index] : index; };
    std::fprintf(out, "picture duration: index %d, %d frames\n", s.pictureDurationIndex, s.pictureDurationFrames);
    std::fprintf(out, "thumbnail size: %d\n", s.thumbnailSize);
    std::fprintf(out, "transitions: %s, duration index %d (%d frames), %s order, new every %d scenes\n",
                 s.useTransitions ? "used" : "not used", s.transitionDurationIndex,
                 transitionDurationToFrames(s.transitionDurationIndex), s.randomTransitionOrder ? "random" : "list",
                 every(s.transitionChangeIndex));
    for (auto* t = static_cast<const OperatorEntry*>(listFirst(&s.transitionList)); t;
         t = static_cast<const OperatorEntry*>(listNext(t)))
        std::fprintf(out, "  transition %s, %d preference bytes\n", t->operatorName, t->prefsSize);
    std::fprintf(out, "jingle: %s, title %s\n", s.jingleFile ? s.jingleFile : "none",
                 s.jingleTitle ? ("\"" + standinFromText(s.jingleTitle) + "\"").c_str() : "none");
    std::fprintf(out, "pan effects: %s, %s order, new every %d scenes\n", s.usePanEffects ? "used" : "not used",
                 s.randomPanOrder ? "random" : "list", every(s.panChangeIndex));
    for (auto* p = static_cast<const OperatorEntry*>(listFirst(&s.panEffectList)); p;
         p = static_cast<const OperatorEntry*>(listNext(p)))
        std::fprintf(out, "  pan effect %s, kind %d, %d preference bytes\n", p->operatorName, p->choice, p->prefsSize);
    std::fprintf(out, "selected element: %d\n", s.selectedElementIndex);
    std::fprintf(out, "clear storyboard first: %s\n", yesNo(s.clearStoryboardFirst));
    std::fprintf(out, "reserved: %d %d\n", s.reservedOption, s.reservedOption2);
    std::fprintf(out, "saved screen: %d x %d, last edit frame %d,%d %d,%d\n", s.savedScreenWidth, s.savedScreenHeight,
                 s.lastEditRect[0], s.lastEditRect[1], s.lastEditRect[2], s.lastEditRect[3]);
    std::fprintf(out, "rendered in mode 0x10: %s\n", yesNo(s.renderedInMode10));
    return 0;
}

const char* projectCommandUsage() {
    return "  project create SHOW.json DIR\n"
           "                  build a host project directory from a show file (see README)\n"
           "  project show DIR\n"
           "                  print the element list stored in a project directory\n"
           "  settings DIR    print the settings file of a project directory\n";
}

int runProjectCommand(const std::vector<std::string>& args) {
    if (args.size() == 3 && args[0] == "create") return projectCreate(args[1], args[2], stderr);
    if (args.size() == 2 && args[0] == "show") return projectShow(args[1], stdout, stderr);
    std::fprintf(stderr, "usage:\n%s", projectCommandUsage());
    return 2;
}

int runSettingsCommand(const std::vector<std::string>& args) {
    if (args.size() == 1) return settingsShow(args[0], stdout, stderr);
    std::fprintf(stderr, "usage:\n%s", projectCommandUsage());
    return 2;
}
