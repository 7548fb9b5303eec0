// `lumoria2 project create|show` and `lumoria2 settings`. Elements are made
// by the plug-in's own elementFromScene and the settings file is read and
// written by the plug-in's own reader and writer, so the tool holds no
// second version of either; the element list goes through the host's
// project store. The printing commands read copies in a scratch folder, so
// that a broken file is never moved aside or replaced by defaults.
#include "project_command.h"

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host_gui.h"
#include "host_list.h"
#include "host_nsl.h"
#include "gui/camera_path/camera_path_model.h"
#include "gui/camera_path/camera_path_preview.h"
#include "gui/collage/collage_model.h"
#include "host_image.h"
#include "host_imagefile.h"
#include "lumoria2/project/element_import.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/project/show_settings.h"
#include "project_records.h"
#include "show_file.h"
#include "standin/standin.h"
#include "tool_files.h"

namespace fs = std::filesystem;

namespace {

const char* yesNo(int32_t v) { return v ? "yes" : "no"; }

// Used for the check for an existing project, the clean-up and the scratch copy. It has to match
// the name the plug-in's reader and writer use, as they are given only the folder.
constexpr char kSettingsFile[] = "lmset.dat";

// A private folder under the system's temporary directory, removed with its contents.
class ScratchDir {
public:
    // mkdtemp replaces the X's in place, so it needs a writable string. When it fails, path_ stays
    // empty and ok() is false; copyInto tests that before it copies.
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "lumoria2-project-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    // The error_code form keeps a failed removal from throwing out of the destructor.
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // A copy would be a second owner and would remove the folder while the first still reads from
    // it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Elements read from a project; released through the project store.
struct ElementsGuard {
    HostList list{};
    // The list is initialised here because the destructor hands it to the store even when nothing
    // was ever read into it.
    ElementsGuard() { listInit(&list); }
    ~ElementsGuard() { nslFreeLumoria2Project(nullptr, &list, 0); }
};

// Releases one element that never joined a list, through the project store.
void freeElement(Element* e) {
    // The store releases whole lists, so the element is wrapped in a list of one. Whatever already
    // hangs on the element, such as a half-filled camera path, goes with it. Not for an element
    // that has joined ElementList, which ShowElements::release frees.
    HostList one;
    listInit(&one);
    listAppend(&one, e);
    nslFreeLumoria2Project(nullptr, &one, 0);
}

// The plug-in's settings lists and texts, freed on the way out.
struct SettingsGuard {
    // Create the guard before the first read or apply, so that early returns also free a partly
    // filled transition list or jingle text.
    ~SettingsGuard() {
        freeSettingsLists();
        freeJingle();
    }
};

char* copyText(const std::string& text) {
    // The size plus one takes the terminator along. The caller gets ownership, or null when memory
    // runs out; applySettings hands the copies to showSettings, whose release functions free them.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

xchar* copyText16(const std::string& utf8) {
    const std::u16string text = standinToText(utf8);
    // Sizes are counted in 16-bit units and turned into bytes: a title of 5 units takes 6 with its
    // terminator, 12 bytes in all.
    auto* copy = static_cast<xchar*>(std::malloc((text.size() + 1) * sizeof(xchar)));
    if (copy) std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(xchar));
    return copy;
}

// The element's camera path from the show's keys, checked against the
// picture the render moves it over: the adjusted picture (the crop, turned by
// a quarter rotation), or a collage composed for square pixels. False with an
// error naming the key.
bool makeCameraPath(const ShowElement& s, Element& e, std::string& error) {
    // No keys in the show means no path: e.cameraPath is left alone and the element counts as
    // good.
    if (s.cameraPath.empty()) return true;
    // Key positions refer to the picture after rotation, so a quarter turn swaps the limits. A 720
    // x 480 crop turned by 90 is checked as 480 x 720, and x = 500 is then refused.
    const bool turned = e.rotation == 90 || e.rotation == 270;
    int32_t w = turned ? e.cropHeight : e.cropWidth, h = turned ? e.cropWidth : e.cropHeight;
    std::string picture = std::to_string(w) + " x " + std::to_string(h) + " adjusted picture";
    // For a collage the limits are those of the rendered picture, not of the canvas in the show
    // file. The message gives both sizes, because the writer of the show knows only the canvas.
    // fillCollage must have set the collage's size before this point.
    if (e.collage) {
        cameraPathCollageSize(e.collage, kCameraRenderCollageAspect, w, h);
        picture = std::to_string(e.collage->width) + " x " + std::to_string(e.collage->height) +
                  " collage, rendered as a " + std::to_string(w) + " x " + std::to_string(h) +
                  " picture for the output's pixel aspect";
    }
    auto* path = static_cast<CameraPath*>(std::calloc(1, sizeof(CameraPath)));
    if (!path) {
        error = s.key + ".cameraPath: out of memory";
        return false;
    }
    // The key list is initialised before the path is attached to the element, since releasing the
    // element walks that list.
    listInit(&path->keys);
    path->pathId = zrtlGetUniqueID();
    e.cameraPath = path;  // freed with the element on failure
    for (const ShowCameraKey& k : s.cameraPath) {
        // The new key comes with defaults for a picture of this size; the assignments below
        // replace just the values the show gives.
        CameraKey* key = cameraPathNewKey(w, h);
        if (!key) {
            error = k.key + ": out of memory";
            return false;
        }
        // Appended before its values are checked, so that a refused key is already owned by the
        // path and is released with the element.
        listAppend(&path->keys, key);
        // Tests the upper limit only, so -1, which stands for a value not given, passes and keeps
        // the default. Positions must stay below the limit, while widths get w + 1 so that the
        // full width is allowed: with w = 720, x goes up to 719 and widthIn up to 720.
        auto inside = [&](int v, int limit, const char* name) {
            if (v >= limit) {
                error = k.key + "." + name + ": outside the " + picture;
                return false;
            }
            return true;
        };
        if (!inside(k.x, w, "x") || !inside(k.y, h, "y") || !inside(k.widthIn, w + 1, "widthIn") ||
            !inside(k.widthOut, w + 1, "widthOut"))
            return false;
        if (k.x >= 0) key->x = static_cast<int16_t>(k.x);
        if (k.y >= 0) key->y = static_cast<int16_t>(k.y);
        // A control point bends the way between keyframes and takes no time of its own, so its
        // frames are set to 0 and the hold, easing, width and straight values are not read into
        // it.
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
    // What the render refuses, found before anything is written: a straight
    // travel through control points, and a path without a frame.
    int64_t frames = 0;
    // The list was filled in the order of s.cameraPath, so this index finds the show's key that
    // belongs to the list's key, and the error can name it.
    size_t index = 0;
    for (auto* key = static_cast<const CameraKey*>(listFirst(&path->keys)); key;
         key = static_cast<const CameraKey*>(listNext(key)), ++index) {
        if (key->type != CAMERA_KEY_KEYFRAME) continue;
        // Null for the last key, which travels nowhere.
        const auto* after = static_cast<const CameraKey*>(listNext(key));
        if (key->moveMode == CAMERA_MOVE_STRAIGHT && after && after->type == CAMERA_KEY_CONTROL) {
            error = s.cameraPath[index].key + ".straight: a straight travel passes no control points; the next key is one";
            return false;
        }
        // The last key's travel is left out. Two keyframes, each with hold 25 and travel 50, make
        // 25 + 50 + 25 = 100 frames. The sum is 64 bits wide, so large holds do not overflow it.
        frames += key->holdFrames + (after ? key->travelFrames : 0);
    }
    // This also catches a single keyframe with hold 0 and travel 50, as its travel never counts.
    if (frames == 0) {
        error = s.key + ".cameraPath: every hold and travel is 0, so the path has no frame";
        return false;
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
    // The call returns 0 for a photo; the null target says that the path itself is not wanted
    // here.
    const bool photo = nslAVRecordGetPhoto(scene, nullptr) == 0;
    // Without a kind in the show, a photo becomes a photo and a video becomes a clip. A still has
    // to be asked for.
    const ShowKind kind = s.hasKind ? s.kind : (photo ? ShowKind::Photo : ShowKind::Clip);
    // Both sides must agree: a photo marked "still" or "clip" is refused, and so is a video marked
    // "photo".
    if (photo != (kind == ShowKind::Photo)) {
        error = s.key + ".kind: " + s.file + (photo ? " is a photo" : " is a video; use \"still\" or \"clip\"");
        return nullptr;
    }
    // A duration of -1 means that the show gives none. Photos and stills may have one, a clip
    // takes its length from its trim.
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
    // A trim can be accepted by the host and still leave no frames, so the remaining length is
    // tested separately.
    if (s.hasTrim && nslGetTrimmedAVRecordLength(scene) <= 0) {
        error = s.key + ".trim.in: starts at the clip's end; nothing of it is left to play";
        return nullptr;
    }
    SceneElementFailure failure = SceneElementFailure::None;
    standinForgetFailures();
    // The second argument is 1 for a clip and 0 for a photo or a still, so a still is a video
    // scene made into an element like a picture. From here on the element is owned by this
    // function, and error paths must free it.
    Element* e = elementFromScene(scene, kind == ShowKind::Clip ? 1 : 0, pictureFrames, &failure);
    if (!e) {
        // The host's reason names the file.
        const std::string why = standinLastSceneError();
        error = s.key + ".file: " +
                (failure == SceneElementFailure::NoMemory ? "out of memory"
                                                           : "its picture cannot be read" + (why.empty() ? "" : ": " + why));
        return nullptr;
    }
    if (s.hasCrop) {
        // The picture's size is known only once the element exists, so the crop is checked here
        // and not while parsing. In a 720 x 480 picture a crop at x 600 with width 200 reaches 800
        // and is refused; one that ends exactly at 720 fits.
        if (s.crop[0] + s.crop[2] > e->sourceWidth || s.crop[1] + s.crop[3] > e->sourceHeight) {
            error = s.key + ".crop: outside the " + std::to_string(e->sourceWidth) + " x " +
                    std::to_string(e->sourceHeight) + " picture";
            freeElement(e);
            return nullptr;
        }
        e->cropX = static_cast<int16_t>(s.crop[0]);
        e->cropY = static_cast<int16_t>(s.crop[1]);
        e->cropWidth = static_cast<int16_t>(s.crop[2]);
        e->cropHeight = static_cast<int16_t>(s.crop[3]);
    }
    // Without a duration in the show, the element keeps the one elementFromScene gave it.
    if (s.duration != -1) e->duration = s.duration;
    e->rotation = static_cast<int16_t>(s.rotation);
    e->mirror = s.mirror ? 1 : 0;
    e->brightness = s.brightness;
    e->contrast = s.contrast;
    e->saturation = s.saturation;
    e->gamma = s.gamma;
    e->fineAngle = s.fineAngle;
    e->inShow = s.inShow ? 1 : 0;
    // Comes after the crop and the rotation, because the limits for the camera keys are worked out
    // from both.
    if (!makeCameraPath(s, *e, error)) {
        freeElement(e);
        return nullptr;
    }
    return e;
}

// A collage element without its collage's contents yet: the items refer to
// other elements by uid, so they are made once every element exists.
Element* makeCollageElement(const ShowElement& s, int32_t pictureFrames, std::string& error) {
    Element* e = elementNew(ELEM_COLLAGE);
    if (!e) {
        error = s.key + ": out of memory";
        return nullptr;
    }
    e->inShow = s.inShow ? 1 : 0;
    // Without a duration of its own the collage gets the show's picture duration, and the range
    // check below is applied to a given duration only.
    e->duration = s.collage.duration != -1 ? s.collage.duration : pictureFrames;
    // The range is in frames: at 25 frames a second, 1 to 300 seconds are 25 to 7500 frames.
    const DurationRange range = collageDurationRange();
    if (s.collage.duration != -1 && (e->duration < range.minimum || e->duration > range.maximum)) {
        error = s.key + ".collage.duration: must be between " + std::to_string(range.minimum) + " and " +
                std::to_string(range.maximum) + " frames (1 to 300 seconds)";
        std::free(e);
        // Plain free is enough, as the element has no collage yet. Once collageNew has succeeded,
        // the element must be released through the project store instead.
        return nullptr;
    }
    if (collageNew(e) != 0) {
        error = s.key + ".collage: out of memory";
        std::free(e);
        return nullptr;
    }
    return e;
}

// An image-file reference as the host's file requester fills it, for a file
// whose picture the host can read.
bool imageFileRef(const std::string& path, const std::string& key, ImageFileRef& ref, std::string& error) {
    if (!standinImageFileRef(path, 255, &ref)) {
        error = key + ": the host's image-file reference holds at most 99 bytes of path: " + path;
        return false;
    }
    // The picture is read just to prove that it can be, and freed at once. This way a file the
    // host cannot read stops the build before the project folder is touched.
    Image* picture = txGetOpImage(&ref, IMAGE_FORMAT_YUVA, 0);
    if (!picture) {
        error = key + ": not a picture the host reads: " + path;
        return false;
    }
    opFreeImage(picture);
    return true;
}

// Capacity includes the terminator, so a field of 500 takes 499 units. Text that does not fit is
// refused whole and leaves the target as it was. Units are 16 bits, and a character outside the
// basic plane counts as two.
bool setText16(xchar* target, size_t capacity, const std::string& utf8) {
    const std::u16string text = standinToText(utf8);
    if (text.size() >= capacity) return false;
    std::memcpy(target, text.c_str(), (text.size() + 1) * sizeof(xchar));
    return true;
}

// The colour word of a show colour with its alpha replaced by `opacity` (unless -1).
uint32_t colourWord(ShowColour rgba, int opacity = -1) {
    // The alpha is the lowest byte of a show colour: 0x3366CCFF with opacity 128 becomes
    // 0x3366CC80 before it is converted. With -1 the colour keeps its own alpha.
    if (opacity >= 0) rgba = (rgba & 0xFFFFFF00u) | static_cast<uint32_t>(opacity);
    return vgRGB2YUV(rgba);
}

// The index is a position in the show's element list. It is valid because made_ holds one element
// per show entry in the same order, and is complete before collages are filled.
int32_t elementUid(const std::vector<Element*>& made, int index) { return made[static_cast<size_t>(index)]->uid; }

bool fillItem(const ShowCollageItem& s, Collage& c, const std::vector<Element*>& made, std::string& error) {
    ImageFileRef ref = {};
    // The file is checked before the item is made, so a bad path adds nothing to the collage.
    if (s.kind == ShowItemKind::ImageFile && !imageFileRef(s.file, s.key + ".file", ref, error)) return false;
    // Indexed by the value of ShowItemKind, so the order here must follow that enum.
    static const int32_t kinds[] = {ITEM_TEXT, ITEM_PICTURE, ITEM_IMAGE_FILE, ITEM_COLOUR};
    CollageItem* item = collageItemNew(&c, kinds[static_cast<int>(s.kind)],
                                       s.kind == ShowItemKind::Picture ? elementUid(made, s.element) : 0,
                                       s.kind == ShowItemKind::ImageFile ? &ref : nullptr);
    // Once made, the item belongs to the collage. The later returns of false therefore free
    // nothing themselves; build releases the whole list.
    if (!item) {
        error = s.key + ": out of memory";
        return false;
    }
    item->placed = 1;
    // A coordinate of -1 means the middle of the canvas, and the result is lowered to an even
    // number: a height of 486 gives 243, then 242. The canvas size must be final by now.
    item->centreX = static_cast<int16_t>(lowerToEven(s.x != -1 ? s.x : c.width / 2));
    item->centreY = static_cast<int16_t>(lowerToEven(s.y != -1 ? s.y : c.height / 2));
    item->angle = s.angle;
    item->fadeInStart = static_cast<uint32_t>(s.fadeInStart);
    item->fadeInLength = static_cast<uint32_t>(s.fadeInLength);
    item->fadeOutStart = static_cast<uint32_t>(s.fadeOutStart);
    item->fadeOutLength = static_cast<uint32_t>(s.fadeOutLength);
    // Text items end here, so size, opacity, frame and shadow from the show are not applied to
    // them. The limit is the field's 500 units less the terminator.
    if (s.kind == ShowItemKind::Text) {
        if (!setText16(item->text, 500, s.text)) {
            error = s.key + ".text: is longer than 499 characters";
            return false;
        }
        if (!s.font.empty()) setText16(item->fontName, 50, s.font);
        if (s.fontSize != -1) item->fontSize = static_cast<uint32_t>(s.fontSize);
        if (s.hasTextColour) item->style.faceColour = colourWord(s.textColour);
        return true;
    }
    // Set before the size, because collageSetItemSize goes by it when only one side is given. A
    // colour item has no picture whose proportions could be kept.
    if (s.kind != ShowItemKind::Colour) item->source.fit = s.keepProportions ? FIT_KEEP : FIT_STRETCH;
    // A size given on one side keeps the fitted proportions when the item keeps them.
    collageSetItemSize(item, s.width, s.height);
    // For a colour item the opacity goes into the colour's alpha as well as into item->opacity
    // below. With no opacity given, the colour's own alpha stands.
    if (s.kind == ShowItemKind::Colour) item->source.colour = colourWord(s.colour, s.opacity);
    if (s.opacity != -1) {
        item->opacity = s.opacity;
        // A file's opacity goes with its reference, as the editor stores it.
        if (s.kind == ShowItemKind::ImageFile) txSetAlpha(&item->source.imageFile, s.opacity);
    }
    // Frame and shadow are switched on only when the show asks for them, and a width, direction or
    // distance of -1 keeps the new item's value.
    if (s.frame) {
        item->frameOn = 1;
        if (s.frameWidth != -1) item->frameWidth = s.frameWidth;
        if (s.frameFromFile) {
            if (!imageFileRef(s.frameFile, s.key + ".frame.file", item->frame.imageFile, error)) return false;
            item->frame.fillKind = FILL_IMAGE_FILE;
            item->frame.imageFileChosen = 1;
        } else {
            // The fill kind is not touched here, so a colour frame relies on the new item starting
            // out with a colour fill.
            item->frame.colour = colourWord(s.frameColour);
        }
    }
    if (s.shadow) {
        item->shadowOn = 1;
        if (s.hasShadowColour) item->shadowColour = colourWord(s.shadowColour);
        if (s.shadowDirection != -1) item->shadowDirection = s.shadowDirection;
        if (s.shadowDistance != -1) item->shadowDistance = s.shadowDistance;
    }
    return true;
}

// The collage's size, length, background and items, on the collage collageNew made.
bool fillCollage(const ShowElement& s, Element& e, const std::vector<Element*>& made, std::string& error) {
    // Needs the collage that makeCollageElement attached, and the full list of made elements for
    // the uids. On false the collage may be half filled, and the caller has to release it.
    Collage& c = *e.collage;
    const ShowCollage& sc = s.collage;
    const std::string key = s.key + ".collage";
    const CanvasRange canvas = collageCanvasRange();
    const std::string output = " for the " + std::to_string(outputFormat.outputWidth) + " x " +
                               std::to_string(outputFormat.outputFrameHeight) + " output";
    // A side of -1 is not given and keeps the size collageNew chose. The limits depend on the
    // output format, which is why the message names it.
    if (sc.width != -1 && (sc.width < canvas.minimumWidth || sc.width > canvas.maximumWidth)) {
        error = key + ".width: must be between " + std::to_string(canvas.minimumWidth) + " and " +
                std::to_string(canvas.maximumWidth) + output;
        return false;
    }
    if (sc.height != -1 && (sc.height < canvas.minimumHeight || sc.height > canvas.maximumHeight)) {
        error = key + ".height: must be between " + std::to_string(canvas.minimumHeight) + " and " +
                std::to_string(canvas.maximumHeight) + output;
        return false;
    }
    // The size is stored before the background and the items, as the centring and the items'
    // default positions are derived from it.
    if (sc.width != -1) c.width = static_cast<int16_t>(sc.width);
    if (sc.height != -1) c.height = static_cast<int16_t>(sc.height);
    // In mode 1 the length comes from the videos in the collage, and the stored duration stays
    // beside it.
    c.lengthMode = sc.followVideos ? 1 : 0;

    const ShowFill& bg = sc.background;
    CollageFill& fill = c.background;
    switch (bg.kind) {
        // Only the colour is set, so the fill keeps the kind collageNew gave it; the other two
        // cases change the kind together with their reference.
        case ShowFill::Kind::Colour: fill.colour = colourWord(bg.colour); break;
        case ShowFill::Kind::Element:
            fill.fillKind = FILL_ELEMENT;
            fill.elementId = elementUid(made, bg.element);
            break;
        case ShowFill::Kind::File:
            if (!imageFileRef(bg.file, key + ".background.file", fill.imageFile, error)) return false;
            fill.fillKind = FILL_IMAGE_FILE;
            fill.imageFileChosen = 1;
            break;
    }
    // Indexed by the value of the show's fit, so the two orders must match.
    static const int32_t fits[] = {FIT_KEEP, FIT_STRETCH, FIT_TILE};
    fill.fit = fits[static_cast<int>(bg.fit)];
    fill.zoom = static_cast<uint32_t>(bg.zoom);
    if (fill.fit == FIT_TILE) collageZoomRange(&e, 0);  // lowers a zoom the picture does not allow
    // Centring depends on the fill, fit and zoom set above. It comes before the show's own offset,
    // which would otherwise be overwritten.
    collageCentreBackground(&e);
    if (bg.hasOffset) {
        fill.offsetX = static_cast<int16_t>(bg.offsetX);
        fill.offsetY = static_cast<int16_t>(bg.offsetY);
    }
    // collageItemNew puts each new item in front: the last of the show's list comes first.
    for (auto item = sc.items.rbegin(); item != sc.items.rend(); ++item)
        if (!fillItem(*item, c, made, error)) return false;
    return true;
}

}  // namespace

// Releases the global ElementList, not a list of its own, so only one ShowElements should be in
// use at a time, and it must outlive the work done on that list.
ShowElements::~ShowElements() { release(); }

void ShowElements::release() {
    nslFreeLumoria2Project(nullptr, &ElementList, 0);
    // Leaves an empty, usable list behind, so release can run again: build calls it first, and on
    // failure, and the destructor calls it once more.
    listInit(&ElementList);
    made_.clear();
}

bool ShowElements::build(const ShowDescription& show, std::string& error) {
    // A second build replaces the elements of the first instead of adding to them.
    release();
    // The collage model sizes new collages by the output format, as the editor takes it.
    if (takeOutputFormat() != 0) {
        error = "the host gives no output format";
        return false;
    }
    const int32_t pictureFrames = pictureDurationToFrames(show.pictureDurationIndex);
    // The first pass makes every element, with collages still empty. A collage at index 0 may show
    // the picture at index 3, whose uid does not exist until that element has been made.
    for (const ShowElement& s : show.elements) {
        Element* e = s.isCollage ? makeCollageElement(s, pictureFrames, error) : makeElement(s, pictureFrames, error);
        if (!e) {
            release();
            return false;
        }
        // The list owns the element. made_ only keeps the pointer, so that a show index leads
        // straight to its element.
        listAppend(&ElementList, e);
        made_.push_back(e);
    }
    // Collages show other elements, found by uid in the element list.
    for (size_t i = 0; i < show.elements.size(); ++i) {
        const ShowElement& s = show.elements[i];
        // The order matters: fillCollage sets the final size, and makeCameraPath checks the keys
        // against it. Photos, stills and clips got their paths in makeElement.
        if (s.isCollage && (!fillCollage(s, *made_[i], made_, error) || !makeCameraPath(s, *made_[i], error))) {
            release();
            return false;
        }
    }
    return true;
}

// Gives 0, or 2 after printing the reason; the caller returns that status as it is. The size limit
// keeps a huge file from being read into memory whole.
int readShowFile(const std::string& showFile, ShowDescription& show, FILE* err) {
    std::string text, error;
    if (!readBoundedFile(showFile, kShowFileLimit, text, error)) {
        std::fprintf(err, "lumoria2: cannot read the show file %s: %s\n", showFile.c_str(), error.c_str());
        return 2;
    }
    // Names in the show are taken relative to the show file's folder. "shows/trip.txt" gives
    // "shows"; a bare "trip.txt" has an empty parent and becomes ".".
    const std::string base = fs::path(showFile).parent_path().string();
    if (!parseShowFile(text, base.empty() ? "." : base, true, show, error)) {
        std::fprintf(err, "lumoria2: %s: %s\n", showFile.c_str(), error.c_str());
        return 2;
    }
    return 0;
}

namespace {

// Puts the show's settings into the plug-in's settings, over the defaults.
bool applySettings(const ShowDescription& show) {
    // Writes into the global settings, which must already hold the defaults and initialised lists.
    // What the show does not set, the pan effects for example, is left alone. On false the
    // settings are partly changed, and the caller's SettingsGuard frees them.
    ShowSettings& s = showSettings;
    s.pictureDurationIndex = show.pictureDurationIndex;
    // The frame count is stored next to the index it comes from, so both have to be changed
    // together.
    s.pictureDurationFrames = pictureDurationToFrames(show.pictureDurationIndex);
    s.useTransitions = show.useTransitions ? 1 : 0;
    s.transitionDurationIndex = show.transitionDurationIndex;
    s.randomTransitionOrder = show.randomTransitionOrder ? 1 : 0;
    s.transitionChangeIndex = show.transitionChangeIndex;
    setSmoothCameraMotion(show.smoothCamera);
    for (const std::string& name : show.transitions) {
        auto* entry = static_cast<OperatorEntry*>(std::calloc(1, sizeof(OperatorEntry)));
        if (!entry) return false;
        // Appended before the name is copied, so that an entry whose name could not be allocated
        // is still freed with the list. calloc leaves it without preferences.
        listAppend(&s.transitionList, entry);
        if (!(entry->operatorName = copyText(name))) return false;
    }
    // Stored as an absolute path, as the settings file may later be read from a different working
    // directory. An empty name leaves the pointer alone, which settingsShow prints as "none".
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
    // The copy keeps its name, because the plug-in's reader and the store take a folder and look
    // for their own file in it. A scratch folder that could not be made is reported here as a
    // failed copy.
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



// A colour word as the show file writes colours, #RRGGBBAA.
std::string colourText(uint32_t word) {
    // The way back from colourWord: red, green and blue come from the low 24 bits of the converted
    // value, the alpha from the low byte of the word itself. 0x3366CC with alpha 0x80 prints as
    // #3366CC80.
    const uint32_t argb = vgYUV2ARGB(word);
    char text[16];
    std::snprintf(text, sizeof text, "#%06X%02X", argb & 0xFFFFFFu, word & 0xFFu);
    return text;
}

// The path is a fixed array, so the length is bounded by its size in case no terminator is found.
std::string fileText(const ImageFileRef& ref) { return std::string(ref.path, strnlen(ref.path, sizeof ref.path)); }

const char* fitName(int32_t fit) {
    switch (fit) {
        case FIT_KEEP: return "keep";
        case FIT_STRETCH: return "stretch";
        case FIT_TILE: return "tile";
        default: return "unknown fit";
    }
}

void printCollage(const Collage& c, FILE* out) {
    std::fprintf(out, "   collage %d x %d, ", c.width, c.height);
    // Prints the length worked out from the videos next to the stored duration, since the two can
    // differ in this mode.
    if (c.lengthMode == 1)
        std::fprintf(out, "follows its videos (%d frames; stored duration %d)\n", collageVideoLength(&c), c.duration);
    else
        std::fprintf(out, "duration %d frames\n", c.duration);
    const CollageFill& b = c.background;
    std::fprintf(out, "   background ");
    if (b.fillKind == FILL_ELEMENT) std::fprintf(out, "element uid %d", b.elementId);
    else if (b.fillKind == FILL_IMAGE_FILE) std::fprintf(out, "file %s", fileText(b.imageFile).c_str());
    else std::fprintf(out, "colour %s", colourText(b.colour).c_str());
    // Fit, zoom and offset are printed only for a background that shows a picture; a plain colour
    // does not use them.
    if (b.fillKind == FILL_ELEMENT || b.fillKind == FILL_IMAGE_FILE)
        std::fprintf(out, ", %s, zoom %u, offset %d,%d", fitName(b.fit), b.zoom, b.offsetX, b.offsetY);
    // This is also the order of the show file, because fillCollage adds the items from last to
    // first.
    std::fprintf(out, "\n   items: %d, front-most first\n", listCount(&c.items));
    int n = 0;
    for (auto* i = static_cast<const CollageItem*>(listFirst(&c.items)); i; i = static_cast<const CollageItem*>(listNext(i))) {
        std::fprintf(out, "     %d: ", ++n);
        switch (i->itemKind) {
            case ITEM_TEXT:
                std::fprintf(out, "text \"%s\", font %s %u, colour %s", standinFromText(i->text).c_str(),
                             standinFromText(i->fontName).c_str(), i->fontSize, colourText(i->style.faceColour).c_str());
                break;
            case ITEM_PICTURE:
                std::fprintf(out, "picture of element uid %d, %s", i->source.elementId, fitName(i->source.fit));
                break;
            case ITEM_IMAGE_FILE:
                std::fprintf(out, "file %s, %s", fileText(i->source.imageFile).c_str(), fitName(i->source.fit));
                break;
            case ITEM_COLOUR: std::fprintf(out, "colour %s", colourText(i->source.colour).c_str()); break;
            default: std::fprintf(out, "unknown kind %d", i->itemKind); break;
        }
        std::fprintf(out, "\n        centre %d,%d, size %d x %d, angle %.3f, opacity %d\n", i->centreX, i->centreY,
                     i->itemWidth, i->itemHeight, i->angle, i->opacity);
        // No frame or shadow lines for text, matching fillItem, which sets neither for it.
        if (i->itemKind != ITEM_TEXT) {
            std::fprintf(out, "        frame ");
            if (!i->frameOn) std::fprintf(out, "no");
            else if (i->frame.fillKind == FILL_COLOUR) std::fprintf(out, "%d%%, colour %s", i->frameWidth, colourText(i->frame.colour).c_str());
            else std::fprintf(out, "%d%%, file %s", i->frameWidth, fileText(i->frame.imageFile).c_str());
            std::fprintf(out, ", shadow ");
            if (!i->shadowOn) std::fprintf(out, "no\n");
            else
                std::fprintf(out, "%s, direction %d, distance %d%%\n", colourText(i->shadowColour).c_str(),
                             i->shadowDirection, i->shadowDistance);
        }
        std::fprintf(out, "        fade in at %u for %u, out at %u for %u\n", i->fadeInStart, i->fadeInLength,
                     i->fadeOutStart, i->fadeOutLength);
    }
}

}  // namespace

namespace {

// What is wrong with an element list the store refused, from its header
// (see the store's file layout): "LM2E", format version 1, record count,
// element count, then records and elements of 104 bytes each at least.
std::string elementListFault(const std::string& path) {
    // Works on the project's own file, not the scratch copy. The checks run from the start of the
    // header onwards, and each relies on those before it, so their order decides which fault is
    // named.
    std::error_code ec;
    const uint64_t fileSize = fs::file_size(path, ec);
    uint8_t header[16] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    const size_t got = f ? std::fread(header, 1, sizeof header, f) : 0;
    if (f) std::fclose(f);
    if (ec || !f) return "it cannot be opened";
    // Puts the bytes together lowest first, whatever the byte order of the machine: 01 00 00 00 is
    // 1.
    auto word = [&](size_t at) {
        return uint32_t{header[at]} | uint32_t{header[at + 1]} << 8 | uint32_t{header[at + 2]} << 16 |
               uint32_t{header[at + 3]} << 24;
    };
    const std::string size = std::to_string(fileSize) + " bytes";
    // Four bytes are enough for this test, so a short file with a wrong start is called no element
    // list, and one with fewer than four bytes falls through to "cut short".
    if (got >= 4 && std::memcmp(header, "LM2E", 4) != 0) return "it is no element list (it does not begin with LM2E)";
    if (got < 16) return "it is cut short: " + size + ", less than its 16-byte header";
    if (word(4) != 1) return "it is of format version " + std::to_string(word(4)) + "; this host reads version 1";
    // All 16 header bytes were read, so the subtraction does not wrap, and the product is 64 bits
    // wide. A file of 1016 bytes leaves 1000: 9 elements need 936 and pass, 10 need 1040 and are
    // refused. The records are not counted in.
    if (uint64_t{word(12)} * 104 > fileSize - 16)
        return "it counts " + std::to_string(word(12)) + " elements, more than its " + size + " can hold";
    // The header holds up by itself, so the damage must lie behind it; the counts are given as a
    // hint.
    return "it is cut short or damaged after its header (" + std::to_string(word(8)) + " records and " +
           std::to_string(word(12)) + " elements in " + size + ")";
}

}  // namespace

// The entry for callers outside this file. They must have reset or read the settings first and
// must free the lists and the jingle afterwards.
bool applyShowSettings(const ShowDescription& show) { return applySettings(show); }

// Returns 2 for what the user can put right, a bad show file or a directory already taken, and 1
// when making or writing the project fails. Every failure after the directory is claimed removes
// what this run put there.
int projectCreate(const std::string& showFile, const std::string& dir, FILE* err) {
    std::string error;
    ShowDescription show;
    if (const int status = readShowFile(showFile, show, err)) return status;
    std::error_code ec;
    // Either file alone marks the directory as taken. This check gives an early answer before the
    // slow work of building; the exclusive create further down is what decides.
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
    ShowElements elements;
    if (!elements.build(show, error)) {
        std::fprintf(err, "lumoria2: %s: %s\n", showFile.c_str(), error.c_str());
        return 2;
    }

    // The directory is claimed before the first byte is written: made by this
    // run, or taken by creating its element list file, which fails when a
    // project is there or another create is writing one.
    const fs::path parent = fs::path(dir).lexically_normal().parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    // mkdir tells in one step whether this run made the directory, and undo depends on that
    // answer. EEXIST is no failure, since an existing directory without a project may be used.
    const bool made = ::mkdir(dir.c_str(), 0777) == 0;
    if (!made && errno != EEXIST) {
        std::fprintf(err, "lumoria2: cannot make the directory %s: %s\n", dir.c_str(), std::strerror(errno));
        return 1;
    }
    const std::string storeFile = (fs::path(dir) / standinProjectFileName()).string();
    // O_EXCL joins the test and the creation, so of two creates running at once only one gets the
    // file. It stays empty until the store writes the element list.
    const int claim = ::open(storeFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (claim < 0) {
        // Saved first, because rmdir may change errno.
        const int why = errno;
        if (made) ::rmdir(dir.c_str());  // only while it is empty: another create may be filling it
        if (why == EEXIST) {
            std::fprintf(err, "lumoria2: %s already holds a project, or another create is writing one there; "
                              "give a new directory\n", dir.c_str());
            return 2;
        }
        std::fprintf(err, "lumoria2: cannot write into %s: %s\n", dir.c_str(), std::strerror(why));
        return 1;
    }
    ::close(claim);
    // A directory made by this run goes as a whole. In one that was there before, only the two
    // project files are removed, and whatever else the user keeps in it stays.
    auto undo = [&] {
        std::error_code ignored;
        if (made) {
            fs::remove_all(dir, ignored);
        } else {
            fs::remove(fs::path(dir) / standinProjectFileName(), ignored);
            fs::remove(fs::path(dir) / kSettingsFile, ignored);
        }
    };
    // Writes the global ElementList that elements.build filled, so elements has to be alive still.
    if (nslWriteLumoria2Project(dir.c_str(), &ElementList, 2) != 0) {
        std::fprintf(err, "lumoria2: cannot write the element list into %s\n", dir.c_str());
        undo();
        return 1;
    }
    SettingsGuard settingsGuard;
    resetSettings();
    // A directory without a settings file: the plug-in's reader writes its defaults.
    if (readSettingsForScreen(dir.c_str(), 0, vgGetScreenWidth(), vgGetScreenHeight()) != 0 ||
        !applySettings(show) || writeSettings(dir.c_str()) != 0) {
        // Reached when reading the defaults, applying the show or writing fails; the || chain
        // stops at the first of them. undo also takes away the element list already written, so no
        // half project is left.
        std::fprintf(err, "lumoria2: cannot write the settings file into %s\n", dir.c_str());
        undo();
        return 1;
    }
    std::fprintf(err, "lumoria2: %s: %zu elements, settings written\n", dir.c_str(), show.elements.size());
    return 0;
}

int projectShow(const std::string& dir, FILE* out, FILE* err) {
    // Declared before the elements, so it is destroyed after them and the folder is still there
    // while they are released.
    ScratchDir scratch;
    if (!copyInto(dir, standinProjectFileName(), scratch, err)) return 1;
    ElementsGuard elements;
    // The store's own report would name the scratch copy it moves aside; the tool says what is wrong instead.
    standinSetLogLevel(0);
    // The guard frees what the store read before a failure. The fault is looked up in the
    // project's own file, as the store moves the scratch copy aside when it refuses it.
    if (nslReadLumoria2Project(scratch.path().c_str(), &elements.list) != 0) {
        const std::string file = (fs::path(dir) / standinProjectFileName()).string();
        std::fprintf(err, "lumoria2: the element list %s cannot be read: %s; the file is left as it is\n", file.c_str(),
                     elementListFault(file).c_str());
        return 1;
    }
    std::fprintf(out, "elements: %d\n", listCount(&elements.list));
    int n = 0;
    for (auto* e = static_cast<const Element*>(listFirst(&elements.list)); e;
         e = static_cast<const Element*>(listNext(e))) {
        // Zeroed, so an element without a record, or one for which the call fills in no path,
        // prints "(none)".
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
        if (e->collage) printCollage(*e->collage, out);
    }
    std::vector<std::u16string> bin;
    // Reads from the project folder itself, as only the element list was copied to the scratch
    // folder. An empty or missing bin prints nothing.
    if (standinReadSceneBin(dir, bin) > 0) {
        std::fprintf(out, "scene bin: %d\n", static_cast<int>(bin.size()));
        for (const std::u16string& name : bin)
            std::fprintf(out, "   %s\n", standinFromText(reinterpret_cast<const xchar*>(name.c_str())).c_str());
    }
    return 0;
}

namespace {

// The step of the settings reader that logged `code`, for the list entries'
// steps; empty for any other.
std::string settingsReadStep(int code) {
    // The three tables run in step: position m names the same step in each. Code 1022 is at
    // position 3 and gives "the transition list's name"; 1182 is at position 4 and gives "the pan
    // effect list's kind". The numbers must equal those the reader logs.
    static const char* const members[] = {"count of entries", "memory for an entry", "name length", "name",
                                          "kind", "preference size", "memory for the preferences", "preferences"};
    static const int transition[] = {995, 1005, 1012, 1022, 1032, 1040, 1051, 1059};
    static const int pan[] = {1144, 1154, 1161, 1171, 1182, 1192, 1203, 1211};
    for (int m = 0; m < 8; ++m) {
        if (transition[m] == code) return std::string("the transition list's ") + members[m];
        if (pan[m] == code) return std::string("the pan effect list's ") + members[m];
    }
    return {};
}

void printSettings(const ShowSettings& s, FILE* out) {
    // Turns the stored index into a number of scenes: index 3 means every 5 scenes. An index
    // outside 0 to 5, which a damaged file may hold, is printed unchanged.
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
        std::fprintf(out, "  transition %s, %d preference bytes\n", t->operatorName ? t->operatorName : "(no name)",
                     t->prefsSize);
    // The quoted title is a temporary that lives until the end of the whole call, so its c_str()
    // is still valid while fprintf runs.
    std::fprintf(out, "jingle: %s, title %s\n", s.jingleFile ? s.jingleFile : "none",
                 s.jingleTitle ? ("\"" + standinFromText(s.jingleTitle) + "\"").c_str() : "none");
    std::fprintf(out, "pan effects: %s, %s order, new every %d scenes\n", s.usePanEffects ? "used" : "not used",
                 s.randomPanOrder ? "random" : "list", every(s.panChangeIndex));
    for (auto* p = static_cast<const OperatorEntry*>(listFirst(&s.panEffectList)); p;
         p = static_cast<const OperatorEntry*>(listNext(p)))
        std::fprintf(out, "  pan effect %s, kind %d, %d preference bytes\n", p->operatorName ? p->operatorName : "(no name)",
                     p->choice, p->prefsSize);
    std::fprintf(out, "selected element: %d\n", s.selectedElementIndex);
    std::fprintf(out, "clear storyboard first: %s\n", yesNo(s.clearStoryboardFirst));
    std::fprintf(out, "reserved: %d %d\n", s.reservedOption, s.reservedOption2);
    std::fprintf(out, "smooth camera motion: %s\n", smoothCameraMotion() ? "on" : "off");
    std::fprintf(out, "saved screen: %d x %d, last edit frame %d,%d %d,%d\n", s.savedScreenWidth, s.savedScreenHeight,
                 s.lastEditRect[0], s.lastEditRect[1], s.lastEditRect[2], s.lastEditRect[3]);
    std::fprintf(out, "rendered in mode 0x10: %s\n", yesNo(s.renderedInMode10));
}

}  // namespace

int settingsShow(const std::string& dir, FILE* out, FILE* err) {
    ScratchDir scratch;
    if (!copyInto(dir, kSettingsFile, scratch, err)) return 1;
    SettingsGuard settingsGuard;
    resetSettings();
    // Cleared right before the read, so that the entries looked at below come from this file and
    // not from earlier work.
    standinClearLog();
    const std::string copy = scratch.path();
    // Read once for the stored screen size, then again at that size, so that
    // the frame is shown as stored rather than rescaled to this screen.
    if (readSettingsForScreen(copy.c_str(), 0, vgGetScreenWidth(), vgGetScreenHeight()) != 0) {
        std::fprintf(err, "lumoria2: the settings file in %s cannot be read; it is left as it is\n", dir.c_str());
        return 1;
    }
    // The reader can return 0 and still have met a broken step, so its log has to be looked at
    // too. The first entry of level 4 or lower counts as the fault, and later ones are not
    // reported.
    for (const StandinLogEntry& entry : standinLogEntries())
        if (entry.level <= 4) {
            // What the reader kept before the broken step is what the plug-in goes on with.
            printSettings(showSettings, out);
            // For a code outside the two tables the step is empty and " at " is left out as well,
            // so the message ends with the code alone.
            const std::string step = settingsReadStep(entry.code);
            std::fprintf(err,
                         "lumoria2: the settings file in %s is broken (read code %d)%s%s; the plug-in keeps what is "
                         "printed above; the file is left as it is\n",
                         dir.c_str(), entry.code, step.empty() ? "" : " at ", step.c_str());
            return 1;
        }
    // Copied out before resetSettings clears the structure they are in. With a file saved at 1920
    // x 1080, the second read is given just that size and has nothing to rescale.
    const int w = showSettings.savedScreenWidth, h = showSettings.savedScreenHeight;
    resetSettings();
    if (readSettingsForScreen(copy.c_str(), 0, w, h) != 0) return 1;
    printSettings(showSettings, out);
    return 0;
}

int runProjectCommand(const std::vector<std::string>& args) {
    // The argument count must match exactly; a missing or an extra word leads to the usage text
    // and status 2.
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
