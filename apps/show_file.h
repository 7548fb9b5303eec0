// Show files: a JSON description of a host project (its scenes, the
// plug-in's element list and its show settings), read by
// `lumoria2 project create`. The format is written down in the README.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ShowKind { Photo, Still, Clip };

// One key of a camera path; -1 (or absent) fields take the defaults of a new keyframe.
struct ShowCameraKey {
    std::string key;  // "elements[N].cameraPath[M]", for errors
    bool control = false;
    int x = -1, y = -1;  // window centre in pixels of the adjusted picture
    int hold = -1, travel = -1, easeIn = -1, easeOut = -1, widthIn = -1, widthOut = -1;
    bool straight = false;
};

// A colour as written in the show file, 0xRRGGBBAA.
using ShowColour = uint32_t;

// A background or frame picture: a colour, another element of the show or an image file.
struct ShowFill {
    enum class Kind { Colour, Element, File } kind = Kind::Colour;
    ShowColour colour = 0x000000FFu;
    int element = -1;   // index into ShowDescription::elements
    std::string file;   // resolved path
    enum class Fit { Keep, Stretch, Tile } fit = Fit::Keep;
    int zoom = 100;       // tile zoom in percent
    bool hasOffset = false;
    int offsetX = 0, offsetY = 0;
};

enum class ShowItemKind { Text, Picture, ImageFile, Colour };

// One item of a collage; -1 (or absent) members take the defaults of a new item.
struct ShowCollageItem {
    std::string key;  // "elements[N].collage.items[M]", for errors
    ShowItemKind kind = ShowItemKind::Colour;
    std::string text, font;  // text items
    int fontSize = -1;
    bool hasTextColour = false;
    ShowColour textColour = 0xFFFFFFFFu;
    int element = -1;        // picture items: index into ShowDescription::elements
    std::string file;        // image-file items
    ShowColour colour = 0xFFFFFFFFu;  // colour areas
    bool keepProportions = true;      // pictures and image files
    int x = -1, y = -1, width = -1, height = -1;  // collage units; -1 = default
    double angle = 0.0;
    int opacity = -1;
    bool frame = false;
    int frameWidth = -1;
    bool frameFromFile = false;
    ShowColour frameColour = 0x0000FFFFu;
    std::string frameFile;
    bool shadow = false;
    bool hasShadowColour = false;
    ShowColour shadowColour = 0x00000066u;
    int shadowDirection = -1, shadowDistance = -1;
    int fadeInStart = 0, fadeInLength = 0, fadeOutStart = 0, fadeOutLength = 0;
};

struct ShowCollage {
    int width = -1, height = -1;  // collage units; -1 = the output size
    int duration = -1;            // frames; -1 = the show's picture duration
    bool followVideos = false;
    ShowFill background;
    std::vector<ShowCollageItem> items;  // front-most first
};

struct ShowElement {
    std::string key;   // "elements[N]", for errors
    std::string file;  // resolved against the show file's folder
    bool hasKind = false;  // else taken from the file: a photo, or a played clip
    ShowKind kind = ShowKind::Photo;
    int duration = -1;  // frames; -1 = the show's picture duration
    bool hasTrim = false;
    int trimIn = 0, trimOut = -1;  // clip frames [in, out); -1 = the end
    bool hasCrop = false;
    int crop[4] = {0, 0, 0, 0};  // x, y, width, height in source pixels
    int rotation = 0;
    bool mirror = false;
    int brightness = 100, contrast = 100, saturation = 100, gamma = 0;
    double fineAngle = 0.0;
    bool inShow = true;
    std::vector<ShowCameraKey> cameraPath;  // empty = none
    bool isCollage = false;
    ShowCollage collage;
};

struct ShowDescription {
    std::vector<ShowElement> elements;
    int pictureDurationIndex = 4;
    bool useTransitions = false;
    int transitionDurationIndex = 2;
    bool randomTransitionOrder = false;
    int transitionChangeIndex = 0;
    std::vector<std::string> transitions;  // operator files, e.g. "transition/soft_wipe.op"
    std::string jingleFile;                // empty = none
    std::string jingleTitle;               // UTF-8; empty = none
    bool smoothCamera = false;             // camera windows at their exact fractional place
};

// Reads a show file's text. Relative file names are taken from `baseDir`;
// with `checkFiles` every named file must exist. False with the offending
// key and the reason in `error` ("elements[1].crop.width: ...").
bool parseShowFile(const std::string& text, const std::string& baseDir, bool checkFiles, ShowDescription& show,
                   std::string& error);

// Every file the show names (its photos and videos, image files, frames and
// jingle), as resolved paths.
std::vector<std::string> showFiles(const ShowDescription& show);
