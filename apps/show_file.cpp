// Reader of show files. Every key is checked against the keys its object
// may hold, every value against its type and range; the first fault ends
// the reading with the key's path and the reason.
#include "show_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using nlohmann::json;

// Thrown by fail and caught in parseShowFile, which turns it into the error text. The handlers in
// parseDocument name the JSON library's own exceptions, so a Fault raised inside the parser
// callback passes through them.
struct Fault {
    std::string message;
};

// Being noreturn, it lets functions such as fitValue and tableIndex end on a call to it without a
// return value.
[[noreturn]] void fail(const std::string& key, const std::string& reason) { throw Fault{key + ": " + reason}; }

// Builds the dotted path shown in messages: "settings" and "jingle" give "settings.jingle", while
// an empty parent, the top level, gives the key alone.
std::string join(const std::string& parent, const std::string& key) { return parent.empty() ? key : parent + "." + key; }

// Refuses a misspelt key instead of ignoring it, so callers can treat a key they do not find as
// truly left out. It returns the value it was given, by reference, so the result lives as long as
// the parsed document. A new key must be added to the caller's list as well as read there.
const json& object(const json& value, const std::string& key, std::initializer_list<const char*> allowed) {
    if (!value.is_object()) fail(key.empty() ? "(top level)" : key, "must be an object");
    for (const auto& item : value.items()) {
        bool known = false;
        for (const char* name : allowed) known = known || item.key() == name;
        if (!known) fail(join(key, item.key()), "unknown key");
    }
    return value;
}

// The bounds passed in must fit an int, because the result is narrowed at the end, and high must
// not be negative, because it is compared as unsigned. A value written as 5.0 is refused: the
// parser holds it as a floating-point number.
int integer(const json& value, const std::string& key, int64_t low, int64_t high) {
    if (!value.is_number_integer()) fail(key, "must be a whole number");
    // Large positive numbers are held as unsigned 64-bit and could turn negative in the
    // conversion. 18446744073709551615 would become -1 and pass a range of -8188 to 8188; it is
    // replaced by high + 1, here 8189, which the next test refuses.
    const bool tooLarge = value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(high);
    const int64_t v = tooLarge ? high + 1 : value.get<int64_t>();
    if (v < low || v > high) fail(key, "must be between " + std::to_string(low) + " and " + std::to_string(high));
    return static_cast<int>(v);
}

// Whole numbers are accepted too. The isfinite test stands apart because a NaN compares false with
// both bounds and would slip past them.
double number(const json& value, const std::string& key, double low, double high) {
    if (!value.is_number()) fail(key, "must be a number");
    const double v = value.get<double>();
    if (!std::isfinite(v) || v < low || v > high) {
        char range[64];
        std::snprintf(range, sizeof range, "must be between %g and %g", low, high);
        fail(key, range);
    }
    return v;
}

bool boolean(const json& value, const std::string& key) {
    if (!value.is_boolean()) fail(key, "must be true or false");
    return value.get<bool>();
}

// Refusing the empty text keeps an empty string free to mean "not given", which showFiles relies
// on for file names.
std::string text(const json& value, const std::string& key) {
    if (!value.is_string() || value.get<std::string>().empty()) fail(key, "must be a non-empty text");
    return value.get<std::string>();
}

// A text shown to the viewer: no control characters but line feeds (a NUL
// would cut it short where the host keeps it).
std::string shownText(const json& value, const std::string& key) {
    std::string t = text(value, key);
    for (size_t i = 0; i < t.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        // The byte is taken as unsigned first: where char is signed, the bytes of a UTF-8 letter
        // such as é would be negative, fall below 0x20 and be refused. A tab is refused as well.
        if ((c < 0x20 && c != '\n') || c == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "U+%04X", c);
            fail(key, std::string("holds the control character ") + code + " at byte " + std::to_string(i) +
                          "; only line feeds are allowed");
        }
    }
    return t;
}

// Index of `v` in a table of seconds; the table's texts for the error.
int tableIndex(const json& value, const std::string& key, std::initializer_list<double> table) {
    if (!value.is_number()) fail(key, "must be a number of seconds");
    const double v = value.get<double>();
    std::string allowed;
    int index = 0;
    for (double entry : table) {
        // The result is the position in the table, not the seconds: in the table 0.2, 0.5, 1, 2, 3
        // a value of 3 gives 4. The order of a table is therefore part of its meaning. The small
        // tolerance spares the comparison from depending on exact floating-point equality.
        if (std::fabs(v - entry) < 1e-9) return index;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s%g", index ? ", " : "", entry);
        allowed += buffer;
        ++index;
    }
    // Reached when no entry matched, so the loop has by then put the whole table into the message.
    fail(key, "must be one of " + allowed);
}

// A relative name is taken from baseDir, not from the working directory: "../a.jpg" under
// "/shows/x" becomes "/shows/a.jpg". With checkFiles false the file need not exist, and the path
// is still made absolute.
std::string filePath(const json& value, const std::string& key, const std::string& baseDir, bool checkFiles) {
    std::filesystem::path path = text(value, key);
    if (path.is_relative()) path = std::filesystem::path(baseDir) / path;
    // The host keeps the name: it must lead to the file from anywhere.
    std::error_code ec;
    // If the absolute path cannot be found, the joined path is kept as it is and no fault is
    // raised here.
    if (const auto absolute = std::filesystem::absolute(path, ec); !ec) path = absolute.lexically_normal();
    if (checkFiles) {
        // The overload with an error code gives false for a missing or unreadable path instead of
        // throwing, so both end as a Fault with the key. A directory is refused too.
        if (!std::filesystem::is_regular_file(path, ec)) fail(key, "no such file: " + path.string());
    }
    return path.string();
}

// Keys left out keep the values already in show. "use" is read last because its check needs the
// finished list of operators.
void readTransitions(const json& value, const std::string& key, ShowDescription& show) {
    object(value, key, {"use", "duration", "order", "changeEvery", "operators"});
    if (value.contains("duration"))
        show.transitionDurationIndex =
            tableIndex(value["duration"], key + ".duration", {0.2, 0.5, 1, 2, 3, 4, 5, 7, 10});
    if (value.contains("order")) {
        const std::string order = text(value["order"], key + ".order");
        if (order != "list" && order != "random") fail(key + ".order", "must be \"list\" or \"random\"");
        show.randomTransitionOrder = order == "random";
    }
    // Stores the position among the allowed steps: 5 gives 3. A 4 lies within 1 to 20 but matches
    // no step, so the index stays at -1 and is refused with the list of steps.
    if (value.contains("changeEvery")) {
        const int every = integer(value["changeEvery"], key + ".changeEvery", 1, 20);
        const int steps[] = {1, 2, 3, 5, 10, 20};
        show.transitionChangeIndex = -1;
        for (int i = 0; i < 6; ++i)
            if (steps[i] == every) show.transitionChangeIndex = i;
        if (show.transitionChangeIndex < 0) fail(key + ".changeEvery", "must be one of 1, 2, 3, 5, 10, 20");
    }
    if (value.contains("operators")) {
        const json& list = value["operators"];
        if (!list.is_array()) fail(key + ".operators", "must be a list of operator files");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string itemKey = key + ".operators[" + std::to_string(i) + "]";
            const std::string name = text(list[i], itemKey);
            // A name inside the host's transition directory: no way out of it.
            const std::filesystem::path p(name);
            bool escapes = p.is_absolute();
            // Compares whole path components, so "transition/../x" is refused while a file called
            // "a..b" is not.
            for (const auto& part : p) escapes = escapes || part == "..";
            // "transition/" is 11 characters long, so a name of exactly that size has the right
            // start but names no file.
            if (escapes || name.rfind("transition/", 0) != 0 || name.size() == 11)
                fail(itemKey, "must name a file inside \"transition/\"");
            show.transitions.push_back(name);
        }
    }
    if (value.contains("use")) show.useTransitions = boolean(value["use"], key + ".use");
    // Runs even when "use" is absent, and then judges the value show already holds. An empty
    // "operators" list fails here just like a missing one.
    if (show.useTransitions && show.transitions.empty()) fail(key + ".use", "transitions are used but none are listed");
}

// The whole section is optional, and so is each key in it. Both durations are stored as table
// positions: a pictureDuration of 7 gives 5.
void readSettings(const json& value, const std::string& baseDir, bool checkFiles, ShowDescription& show) {
    object(value, "settings", {"pictureDuration", "transitions", "jingle", "smoothCamera"});
    if (value.contains("pictureDuration"))
        show.pictureDurationIndex = tableIndex(value["pictureDuration"], "settings.pictureDuration",
                                               {1, 2, 3, 4, 5, 7, 10, 15, 20, 30});
    if (value.contains("transitions")) readTransitions(value["transitions"], "settings.transitions", show);
    // A jingle needs its file, while the title may be left out. The title goes through shownText
    // because viewers see it.
    if (value.contains("jingle")) {
        const json& jingle = object(value["jingle"], "settings.jingle", {"file", "title"});
        if (!jingle.contains("file")) fail("settings.jingle.file", "missing");
        show.jingleFile = filePath(jingle["file"], "settings.jingle.file", baseDir, checkFiles);
        if (jingle.contains("title")) show.jingleTitle = shownText(jingle["title"], "settings.jingle.title");
    }
    if (value.contains("smoothCamera")) show.smoothCamera = boolean(value["smoothCamera"], "settings.smoothCamera");
}

// Appends the entries in file order to e.cameraPath. Faults found along the way leave a partial
// path behind, which parseShowFile throws away with the rest of the show.
void readCameraPath(const json& value, const std::string& key, ShowElement& e) {
    if (!value.is_array() || value.empty()) fail(key, "must be a list of keys");
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string k = key + "[" + std::to_string(i) + "]";
        ShowCameraKey c;
        // The entry's path in the file stays with it, so that a fault found after reading can
        // still name the place.
        c.key = k;
        if (!value[i].is_object()) fail(k, "must be an object");
        // The type is read ahead of the key check because it decides which keys are allowed, so
        // its presence and the object test have to be settled by hand first.
        if (!value[i].contains("type")) fail(k + ".type", "missing");
        const std::string type = text(value[i]["type"], k + ".type");
        if (type == "control") {
            c.control = true;
            // A control point takes a position and nothing else; "hold" or "travel" on one is
            // reported as an unknown key.
            object(value[i], k, {"type", "x", "y"});
        } else if (type == "keyframe") {
            object(value[i], k,
                   {"type", "x", "y", "hold", "travel", "easeIn", "easeOut", "widthIn", "widthOut", "straight"});
        } else {
            fail(k + ".type", "must be \"keyframe\" or \"control\"");
        }
        const json& v = value[i];
        // Both coordinates are required for a control point, while a keyframe may omit either.
        // When both are missing, "x" is the one named.
        if (c.control && (!v.contains("x") || !v.contains("y"))) fail(k + (v.contains("x") ? ".y" : ".x"), "missing");
        if (v.contains("x")) c.x = integer(v["x"], k + ".x", 0, INT16_MAX);
        if (v.contains("y")) c.y = integer(v["y"], k + ".y", 0, INT16_MAX);
        if (v.contains("hold")) c.hold = integer(v["hold"], k + ".hold", 0, 30 * 60 * 60);
        if (v.contains("travel")) c.travel = integer(v["travel"], k + ".travel", 0, 30 * 60 * 60);
        if (v.contains("easeIn")) c.easeIn = integer(v["easeIn"], k + ".easeIn", 0, 3);
        if (v.contains("easeOut")) c.easeOut = integer(v["easeOut"], k + ".easeOut", 0, 3);
        if (v.contains("widthIn")) c.widthIn = integer(v["widthIn"], k + ".widthIn", 2, INT16_MAX);
        if (v.contains("widthOut")) c.widthOut = integer(v["widthOut"], k + ".widthOut", 2, INT16_MAX);
        if (v.contains("straight")) c.straight = boolean(v["straight"], k + ".straight");
        e.cameraPath.push_back(c);
    }
    // front and back are valid here because an empty list was refused at the top. A single
    // keyframe passes as both the beginning and the end of the path.
    if (e.cameraPath.front().control) fail(key + "[0].type", "a camera path begins with a keyframe");
    if (e.cameraPath.back().control)
        fail(key + "[" + std::to_string(e.cameraPath.size() - 1) + "].type", "a camera path ends with a keyframe");
}

ShowColour colourValue(const json& value, const std::string& key) {
    // A value that is not a string becomes an empty text, which fails the shape test below and
    // gets the same message as a malformed colour.
    const std::string hex = value.is_string() ? value.get<std::string>() : std::string();
    // The length is tested first, so hex[0] exists by the time it is read.
    const bool shape = (hex.size() == 7 || hex.size() == 9) && hex[0] == '#' &&
                       hex.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!shape) fail(key, "must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    // Cannot throw: the shape test leaves 6 or 8 hexadecimal digits, and eight of them fit 32
    // bits.
    const uint32_t v = static_cast<uint32_t>(std::stoul(hex.substr(1), nullptr, 16));
    // The result is laid out as RRGGBBAA. Six digits are moved up a byte and made opaque:
    // "#102030" becomes 0x102030FF. Eight digits are used as they stand.
    return hex.size() == 7 ? (v << 8 | 0xFFu) : v;
}

// Checks the range alone. Whether the element exists is left to checkCollageReferences, since the
// index may point at one not yet read.
int elementIndex(const json& value, const std::string& key) { return integer(value, key, 0, INT16_MAX); }

ShowFill::Fit fitValue(const json& value, const std::string& key) {
    const std::string fit = text(value, key);
    if (fit == "keep") return ShowFill::Fit::Keep;
    if (fit == "stretch") return ShowFill::Fit::Stretch;
    if (fit == "tile") return ShowFill::Fit::Tile;
    fail(key, "must be \"keep\", \"stretch\" or \"tile\"");
}

void readBackground(const json& value, const std::string& key, const std::string& baseDir, bool checkFiles,
                    ShowFill& fill) {
    object(value, key, {"colour", "element", "file", "fit", "zoom", "offsetX", "offsetY"});
    // Counts the sources present, so that none and several are refused by the same test.
    const int sources = int(value.contains("colour")) + int(value.contains("element")) + int(value.contains("file"));
    if (sources != 1) fail(key, "needs exactly one of \"colour\", \"element\" and \"file\"");
    if (value.contains("colour")) {
        fill.kind = ShowFill::Kind::Colour;
        fill.colour = colourValue(value["colour"], key + ".colour");
        // These keys are in the allowed list for the other two sources, so for a colour they have
        // to be refused one by one.
        for (const char* picturesOnly : {"fit", "zoom", "offsetX", "offsetY"})
            if (value.contains(picturesOnly)) fail(key + "." + picturesOnly, "a colour background has no picture");
        return;
    }
    if (value.contains("element")) {
        fill.kind = ShowFill::Kind::Element;
        fill.element = elementIndex(value["element"], key + ".element");
    } else {
        fill.kind = ShowFill::Kind::File;
        fill.file = filePath(value["file"], key + ".file", baseDir, checkFiles);
    }
    // Must be read before "zoom" and "offsetX"/"offsetY", whose checks depend on it. If it is left
    // out, they are judged by the fit that fill already has.
    if (value.contains("fit")) fill.fit = fitValue(value["fit"], key + ".fit");
    if (value.contains("zoom")) {
        if (fill.fit != ShowFill::Fit::Tile) fail(key + ".zoom", "only a tiled background is zoomed");
        fill.zoom = integer(value["zoom"], key + ".zoom", 1, 400);
    }
    if (value.contains("offsetX") || value.contains("offsetY")) {
        if (fill.fit == ShowFill::Fit::Stretch)
            fail(key + (value.contains("offsetX") ? ".offsetX" : ".offsetY"), "a stretched background has no offset");
        // One offset is enough to set the flag; the other then keeps the value already in fill.
        fill.hasOffset = true;
        if (value.contains("offsetX")) fill.offsetX = integer(value["offsetX"], key + ".offsetX", -8188, 8188);
        if (value.contains("offsetY")) fill.offsetY = integer(value["offsetY"], key + ".offsetY", -8188, 8188);
    }
}

void readItem(const json& value, const std::string& key, const std::string& baseDir, bool checkFiles,
              ShowCollageItem& item) {
    // Kept for checkCollageReferences, which names the item when its element turns out to be
    // wrong.
    item.key = key;
    if (!value.is_object()) fail(key, "must be an object");
    if (!value.contains("type")) fail(key + ".type", "missing");
    const std::string type = text(value["type"], key + ".type");
    if (type == "text") {
        item.kind = ShowItemKind::Text;
        object(value, key, {"type", "text", "font", "fontSize", "colour", "x", "y", "angle", "fades"});
        if (!value.contains("text")) fail(key + ".text", "missing");
        item.text = shownText(value["text"], key + ".text");
        // The item holds 499 16-bit characters; the text is measured as the host stores it.
        size_t units = 0;
        // Counts UTF-16 units from UTF-8 bytes: a continuation byte adds nothing, the first byte
        // of a four-byte character adds 2 and any other byte adds 1. "aé" followed by an emoji is
        // 1 + 2 + 4 bytes and gives 1 + 1 + 2 = 4 units. The parser has already refused malformed
        // UTF-8.
        for (unsigned char c : item.text) units += (c & 0xC0) != 0x80 ? ((c & 0xF8) == 0xF0 ? 2 : 1) : 0;
        if (units > 499) fail(key + ".text", "is longer than 499 characters");
        if (value.contains("font")) {
            item.font = text(value["font"], key + ".font");
            // Measured in bytes, which equals characters once the next test has let through
            // nothing but printable ASCII.
            if (item.font.size() > 49) fail(key + ".font", "is longer than 49 characters");
            for (unsigned char c : item.font)
                if (c < 0x20 || c > 0x7E) fail(key + ".font", "must be a plain ASCII font name");
        }
        if (value.contains("fontSize")) item.fontSize = integer(value["fontSize"], key + ".fontSize", 10, 500);
        if (value.contains("colour")) {
            item.hasTextColour = true;
            item.textColour = colourValue(value["colour"], key + ".colour");
        }
    } else if (type == "picture" || type == "file" || type == "colour") {
        object(value, key,
               {"type", "element", "file", "colour", "keepProportions", "x", "y", "width", "height", "angle",
                "opacity", "frame", "shadow", "fades"});
        // The one source key that goes with the type. The three types share a list of allowed
        // keys, so the loop below refuses the two sources that belong to the others, and "own"
        // itself is then required.
        const char* own = type == "picture" ? "element" : type == "file" ? "file" : "colour";
        for (const char* source : {"element", "file", "colour"})
            if (std::strcmp(source, own) != 0 && value.contains(source))
                fail(key + "." + source, "does not belong to a " + type + " item");
        if (!value.contains(own)) fail(key + "." + own, "missing");
        if (type == "picture") {
            item.kind = ShowItemKind::Picture;
            item.element = elementIndex(value["element"], key + ".element");
        } else if (type == "file") {
            item.kind = ShowItemKind::ImageFile;
            item.file = filePath(value["file"], key + ".file", baseDir, checkFiles);
        } else {
            item.kind = ShowItemKind::Colour;
            item.colour = colourValue(value["colour"], key + ".colour");
        }
        if (value.contains("keepProportions")) {
            if (item.kind == ShowItemKind::Colour) fail(key + ".keepProportions", "a colour area has no proportions");
            item.keepProportions = boolean(value["keepProportions"], key + ".keepProportions");
        }
        if (value.contains("width")) item.width = integer(value["width"], key + ".width", 2, 16376);
        if (value.contains("height")) item.height = integer(value["height"], key + ".height", 2, 16376);
        if (value.contains("opacity")) item.opacity = integer(value["opacity"], key + ".opacity", 0, 255);
        // The presence of "frame" turns the frame on: an empty object gives one with the width and
        // colour already in item.
        if (value.contains("frame")) {
            const std::string fk = key + ".frame";
            const json& frame = object(value["frame"], fk, {"width", "colour", "file"});
            item.frame = true;
            if (frame.contains("colour") && frame.contains("file")) fail(fk, "takes a colour or a file, not both");
            if (frame.contains("width")) item.frameWidth = integer(frame["width"], fk + ".width", 1, 100);
            if (frame.contains("colour")) item.frameColour = colourValue(frame["colour"], fk + ".colour");
            if (frame.contains("file")) {
                item.frameFromFile = true;
                item.frameFile = filePath(frame["file"], fk + ".file", baseDir, checkFiles);
            }
        }
        // Works like "frame": an empty object is enough. hasShadowColour records whether the
        // colour came from the file.
        if (value.contains("shadow")) {
            const std::string sk = key + ".shadow";
            const json& shadow = object(value["shadow"], sk, {"colour", "direction", "distance"});
            item.shadow = true;
            if (shadow.contains("colour")) {
                item.hasShadowColour = true;
                item.shadowColour = colourValue(shadow["colour"], sk + ".colour");
            }
            if (shadow.contains("direction")) item.shadowDirection = integer(shadow["direction"], sk + ".direction", 0, 7);
            if (shadow.contains("distance")) item.shadowDistance = integer(shadow["distance"], sk + ".distance", 1, 100);
        }
    } else {
        fail(key + ".type", "must be \"text\", \"picture\", \"file\" or \"colour\"");
    }
    // From here on the keys are common to all four types; an unknown type has already failed
    // above.
    if (value.contains("x")) item.x = integer(value["x"], key + ".x", 0, 16376);
    if (value.contains("y")) item.y = integer(value["y"], key + ".y", 0, 16376);
    if (value.contains("angle")) {
        item.angle = number(value["angle"], key + ".angle", 0.0, 360.0);
        // A full turn is stored as 0, which keeps the angle below 360. The exact comparison is
        // sound because 360 has an exact floating-point value.
        if (item.angle == 360.0) item.angle = 0.0;
    }
    // The four numbers may be given in any combination; those left out keep the values already in
    // item.
    if (value.contains("fades")) {
        const std::string fk = key + ".fades";
        const json& fades = object(value["fades"], fk, {"inStart", "inLength", "outStart", "outLength"});
        const int limit = 300 * 60;  // frames: the longest collage at 60 frames per second
        if (fades.contains("inStart")) item.fadeInStart = integer(fades["inStart"], fk + ".inStart", 0, limit);
        if (fades.contains("inLength")) item.fadeInLength = integer(fades["inLength"], fk + ".inLength", 0, limit);
        if (fades.contains("outStart")) item.fadeOutStart = integer(fades["outStart"], fk + ".outStart", 0, limit);
        if (fades.contains("outLength")) item.fadeOutLength = integer(fades["outLength"], fk + ".outLength", 0, limit);
    }
}

void readCollage(const json& value, const std::string& key, const std::string& baseDir, bool checkFiles,
                 ShowCollage& c) {
    object(value, key, {"width", "height", "duration", "followVideos", "background", "items"});
    // Even sizes: the canvas is edited in steps of two units.
    if (value.contains("width") && (c.width = integer(value["width"], key + ".width", 16, 16376)) % 2)
        fail(key + ".width", "must be even");
    // The size is stored and tested in one condition: 720 passes and 721 is refused. Storing the
    // odd value first does no harm, since the fault discards the whole show.
    if (value.contains("height") && (c.height = integer(value["height"], key + ".height", 16, 16376)) % 2)
        fail(key + ".height", "must be even");
    if (value.contains("duration")) c.duration = integer(value["duration"], key + ".duration", 1, 300 * 60);
    if (value.contains("followVideos")) c.followVideos = boolean(value["followVideos"], key + ".followVideos");
    if (value.contains("background")) readBackground(value["background"], key + ".background", baseDir, checkFiles, c.background);
    if (value.contains("items")) {
        const json& items = value["items"];
        if (!items.is_array()) fail(key + ".items", "must be a list of items");
        for (size_t i = 0; i < items.size(); ++i) {
            // The item is added first and then filled in place. The reference from back() holds
            // because readItem does not add to c.items.
            c.items.emplace_back();
            readItem(items[i], key + ".items[" + std::to_string(i) + "]", baseDir, checkFiles, c.items.back());
        }
    }
}

// Elements a collage shows must be other elements of the show, and no collages.
void checkCollageReferences(const ShowDescription& show) {
    // Needs the complete list of elements, so it runs after the last one has been read.
    const int count = static_cast<int>(show.elements.size());
    for (int i = 0; i < count; ++i) {
        const ShowElement& e = show.elements[static_cast<size_t>(i)];
        if (!e.isCollage) continue;
        auto check = [&](int index, const std::string& key) {
            if (index >= count)
                fail(key, "no element " + std::to_string(index) + " (the show has " + std::to_string(count) + ")");
            // With collages barred from showing themselves or each other, references go one level
            // deep and cannot form a loop. The bound test above must stay first, because the next
            // line indexes the list with this number.
            if (index == i) fail(key, "a collage cannot show itself");
            if (show.elements[static_cast<size_t>(index)].isCollage) fail(key, "a collage cannot show another collage");
        };
        // The index is looked at only when the kind says the background is an element; for a
        // colour or a file it has no meaning.
        if (e.collage.background.kind == ShowFill::Kind::Element)
            check(e.collage.background.element, e.key + ".collage.background.element");
        for (const ShowCollageItem& item : e.collage.items)
            if (item.kind == ShowItemKind::Picture) check(item.element, item.key + ".element");
    }
}

void readElement(const json& value, const std::string& key, const std::string& baseDir, bool checkFiles,
                 ShowElement& e) {
    object(value, key, {"file", "kind", "duration", "trim", "crop", "rotation", "mirror", "levels", "fineAngle",
                        "inShow", "cameraPath", "collage"});
    e.key = key;
    // Read ahead of the branch because a collage can have a camera path as well as a photo or
    // video.
    if (value.contains("cameraPath")) readCameraPath(value["cameraPath"], key + ".cameraPath", e);
    if (value.contains("collage")) {
        // These keys are allowed for elements in general, so a collage that carries one gets a
        // message of its own here. "duration" is singled out because a collage does have one, in
        // another place.
        for (const char* other : {"file", "kind", "duration", "trim", "crop", "rotation", "mirror", "levels", "fineAngle"})
            if (value.contains(other))
                fail(key + "." + other, std::strcmp(other, "duration") == 0 ? "a collage's duration is collage.duration"
                                                                            : "does not apply to a collage");
        e.isCollage = true;
        readCollage(value["collage"], key + ".collage", baseDir, checkFiles, e.collage);
        if (value.contains("inShow")) e.inShow = boolean(value["inShow"], key + ".inShow");
        // Nothing below applies to a collage, and without this return it would be refused for
        // lacking "file".
        return;
    }
    if (!value.contains("file")) fail(key + ".file", "missing");
    e.file = filePath(value["file"], key + ".file", baseDir, checkFiles);
    if (value.contains("kind")) {
        const std::string kind = text(value["kind"], key + ".kind");
        // Tells a kind chosen in the file from the value e starts with.
        e.hasKind = true;
        if (kind == "photo") e.kind = ShowKind::Photo;
        else if (kind == "still") e.kind = ShowKind::Still;
        else if (kind == "clip") e.kind = ShowKind::Clip;
        else fail(key + ".kind", "must be \"photo\", \"still\" or \"clip\"");
    }
    if (value.contains("duration")) {
        e.duration = integer(value["duration"], key + ".duration", 1, 30 * 60 * 60);
    }
    if (value.contains("trim")) {
        const json& trim = object(value["trim"], key + ".trim", {"in", "out"});
        e.hasTrim = true;
        if (trim.contains("in")) e.trimIn = integer(trim["in"], key + ".trim.in", 0, INT32_MAX);
        if (trim.contains("out")) e.trimOut = integer(trim["out"], key + ".trim.out", 1, INT32_MAX);
        // -1 stands for no "out" and cannot come from the file, where the smallest value is 1.
        // With "in" at 100, an "out" of 100 is refused and 101 is accepted.
        if (e.trimOut != -1 && e.trimOut <= e.trimIn) fail(key + ".trim.out", "must be after \"in\"");
    }
    if (value.contains("crop")) {
        const json& crop = object(value["crop"], key + ".crop", {"x", "y", "width", "height"});
        const char* names[] = {"x", "y", "width", "height"};
        // All four sides are required. A position may be 0, but width and height start at 1, so
        // the crop cannot be empty. It is not compared with the size of the picture here.
        for (int i = 0; i < 4; ++i) {
            if (!crop.contains(names[i])) fail(key + ".crop." + names[i], "missing");
            e.crop[i] = integer(crop[names[i]], key + ".crop." + names[i], i < 2 ? 0 : 1, INT16_MAX);
        }
        e.hasCrop = true;
    }
    if (value.contains("rotation")) {
        e.rotation = integer(value["rotation"], key + ".rotation", 0, 270);
        // The range test has already removed 360, so the multiples of 90 left are 0, 90, 180 and
        // 270.
        if (e.rotation % 90) fail(key + ".rotation", "must be 0, 90, 180 or 270");
    }
    if (value.contains("mirror")) e.mirror = boolean(value["mirror"], key + ".mirror");
    if (value.contains("levels")) {
        const std::string lk = key + ".levels";
        const json& levels = object(value["levels"], lk, {"brightness", "contrast", "saturation", "gamma"});
        if (levels.contains("brightness")) e.brightness = integer(levels["brightness"], lk + ".brightness", 0, 200);
        if (levels.contains("contrast")) e.contrast = integer(levels["contrast"], lk + ".contrast", 0, 200);
        if (levels.contains("saturation")) e.saturation = integer(levels["saturation"], lk + ".saturation", 0, 200);
        if (levels.contains("gamma")) e.gamma = integer(levels["gamma"], lk + ".gamma", -100, 100);
    }
    if (value.contains("fineAngle")) e.fineAngle = number(value["fineAngle"], key + ".fineAngle", -45.0, 45.0);
    if (value.contains("inShow")) e.inShow = boolean(value["inShow"], key + ".inShow");
}

// Where the parser stands: one entry per open object or list, for the key
// path of a key given twice.
struct Nesting {
    bool list = false;
    size_t index = 0;  // lists: values read so far
    std::string key;   // objects: the key being read
    // The keys met so far in this one object; each object has its own entry, so two elements may
    // both have a "file".
    std::vector<std::string> keys;
};

// Joins the entries from the outermost inwards: an object at "elements", a list at index 2 and an
// object at "file" give "elements[2].file". An object whose first key has not come yet adds
// nothing.
std::string pathOf(const std::vector<Nesting>& open) {
    std::string path;
    for (const Nesting& n : open)
        if (n.list) path += "[" + std::to_string(n.index) + "]";
        else if (!n.key.empty()) path = join(path, n.key);
    return path;
}

// The document, or a Fault naming a key given twice, or the line and column
// of the first thing that is not JSON.
json parseDocument(const std::string& text) {
    std::vector<Nesting> open;
    // Moves the enclosing list on to its next index. It is called after a closed object or list
    // has been popped, so back() is then the parent. Values inside an object change nothing.
    auto valueDone = [&] {
        if (!open.empty() && open.back().list) ++open.back().index;
    };
    // Far more than any show holds, and a bound on the memory the document takes.
    constexpr size_t kValueLimit = 1000000;
    size_t values = 0;
    const json::parser_callback_t watch = [&](int, json::parse_event_t event, json& parsed) {
        // Tested during parsing, so an oversized document is stopped before it has been built in
        // full.
        if (++values > kValueLimit)
            fail("(top level)", "holds more than " + std::to_string(kValueLimit) + " values, more than a show file may");
        switch (event) {
            case json::parse_event_t::object_start: open.push_back({}); break;
            case json::parse_event_t::array_start: open.push_back({true, 0, {}, {}}); break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                if (!open.empty()) open.pop_back();
                valueDone();
                break;
            case json::parse_event_t::key: {
                Nesting& n = open.back();
                // Set before the search, so that pathOf names the repeated key itself. The search
                // has to happen here because the finished JSON object holds one value per key and
                // shows no trace of a repeat.
                n.key = parsed.get<std::string>();
                for (const std::string& k : n.keys)
                    if (k == n.key) fail(pathOf(open), "given twice");
                n.keys.push_back(n.key);
                break;
            }
            case json::parse_event_t::value: valueDone(); break;
        }
        // True tells the parser to keep the value; false would drop it from the document.
        return true;
    };
    try {
        return json::parse(text, watch, true);
    } catch (const json::parse_error& e) {
        // The byte the parser stopped at, counted from 1.
        const size_t at = std::min<size_t>(e.byte ? e.byte - 1 : 0, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') ++line, column = 1;
            else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
        }
        // The library's text starts with its own code and position. What follows the ": " after
        // "column" is kept; if that is not found, the whole text is used.
        std::string reason = e.what();
        if (const size_t colon = reason.find(": ", reason.find("column")); colon != std::string::npos)
            reason = reason.substr(colon + 2);
        fail("(top level)", "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                                ": " + reason);
    } catch (const json::out_of_range& e) {
        // A number too large for any value of the file (the parser says which).
        std::string reason = e.what();
        if (const size_t bracket = reason.find("] "); bracket != std::string::npos) reason = reason.substr(bracket + 2);
        fail("(top level)", "not valid JSON: " + reason);
    }
}

}  // namespace

// On success show holds the whole file and error is untouched; on a fault show is back to its
// defaults, so a half-read show does not reach the caller. An empty object is a valid file with no
// elements.
bool parseShowFile(const std::string& text, const std::string& baseDir, bool checkFiles, ShowDescription& show,
                   std::string& error) {
    // Clears what an earlier call may have left, since the readers set only what the file holds
    // and append to the lists.
    show = ShowDescription{};
    try {
        const json root = parseDocument(text);
        object(root, "", {"settings", "elements"});
        if (root.contains("settings")) readSettings(root["settings"], baseDir, checkFiles, show);
        if (root.contains("elements")) {
            const json& list = root["elements"];
            if (!list.is_array()) fail("elements", "must be a list");
            for (size_t i = 0; i < list.size(); ++i) {
                // Added empty and filled in place, so the reader's reference stays valid:
                // readElement does not touch the list itself.
                show.elements.emplace_back();
                readElement(list[i], "elements[" + std::to_string(i) + "]", baseDir, checkFiles,
                            show.elements.back());
            }
            // Waits for the full list because a collage in elements[0] may show elements[3].
            checkCollageReferences(show);
        }
    } catch (const Fault& fault) {
        error = fault.message;
        show = ShowDescription{};
        return false;
    }
    return true;
}

// Lists the files a show names: the jingle, then each element's own file, collage background,
// items and item frames. An empty name means none was given. Fields of a collage are looked at for
// every element, as they are simply empty on a photo or video. A file used twice appears twice,
// and transition operators are not included.
std::vector<std::string> showFiles(const ShowDescription& show) {
    std::vector<std::string> files;
    if (!show.jingleFile.empty()) files.push_back(show.jingleFile);
    for (const ShowElement& e : show.elements) {
        if (!e.file.empty()) files.push_back(e.file);
        if (!e.collage.background.file.empty()) files.push_back(e.collage.background.file);
        for (const ShowCollageItem& item : e.collage.items) {
            if (!item.file.empty()) files.push_back(item.file);
            if (!item.frameFile.empty()) files.push_back(item.frameFile);
        }
    }
    return files;
}
