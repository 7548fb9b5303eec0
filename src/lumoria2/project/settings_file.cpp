// The settings file "/lmset.dat" of a project directory: little-endian
// integers, texts without terminator, lists as a count and their entries.
// Reading never trusts a length or a count: one that is negative or larger
// than what is left of the file makes the file broken, as a short read does.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "byte_stream.h"
#include "portable.h"
#include "host_text.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/screen_size.h"
#include "lumoria2/project/show_settings.h"

// The one settings object. freeJingle, freeSettingsLists, resetSettings, writeSettings and the
// readers all work on it directly.
ShowSettings showSettings = {};

bool smoothCameraMotion() { return (showSettings.reservedOption2 & 1) != 0; }

void setSmoothCameraMotion(bool on) {
    // Only bit 0 changes: a stored 6 becomes 7 when switched on and 6 again when switched off.
    showSettings.reservedOption2 = on ? (showSettings.reservedOption2 | 1) : (showSettings.reservedOption2 & ~1);
}

namespace {

// The slash is part of the name because settingsPath joins it straight to the directory, with a
// null directory taken as empty text.
constexpr char kFileName[] = "/lmset.dat";
// Written at the head of the file. The reader consumes the word but does not compare it.
constexpr int32_t kFormatVersion = 1;

// Log codes of one list's entries.
struct ListCodes {
    int32_t count;
    int32_t entryAlloc;  // reader only
    int32_t nameLength;
    // The reader also logs this one when the stated name length exceeds what is left of the file.
    int32_t name;
    int32_t choice;
    int32_t size;
    int32_t bytesAlloc;  // reader only
    int32_t bytes;
};

constexpr ListCodes kTransitionWrite = {286, 0, 298, 306, 313, 321, 0, 329};
constexpr ListCodes kPanWrite = {406, 0, 417, 425, 432, 440, 0, 448};
constexpr ListCodes kTransitionRead = {995, 1005, 1012, 1022, 1032, 1040, 1051, 1059};
constexpr ListCodes kPanRead = {1144, 1154, 1161, 1171, 1182, 1192, 1203, 1211};

constexpr int32_t kWriteOpen = 217;
// Logged in place of kWriteOpen when the current folder cannot be found out either.
constexpr int32_t kWriteOpenNoDirectory = 221;
constexpr int32_t kWriteKeepTail = 516;  // the old bytes after the new content cannot be kept
constexpr int32_t kWriteReplace = 517;   // the written file cannot take the old one's place

std::string settingsPath(const char* projectDir) { return std::string(projectDir ? projectDir : "") + kFileName; }

// Also used on half-built entries: they come from calloc, and free accepts the pointers that are
// still null. The entry must not be in a list any more, since its link goes with it.
void freeEntry(OperatorEntry* entry) {
    if (!entry) return;
    std::free(entry->operatorName);
    std::free(entry->prefs);
    std::free(entry);
}

void freeList(HostList& list) {
    // Each round takes the new first node, which has to be unlinked before its memory goes.
    while (auto* entry = static_cast<OperatorEntry*>(listFirst(&list))) {
        listUnlink(&list, entry);
        freeEntry(entry);
    }
    listInit(&list);
}

// Scaling of a stored screen position to another screen size, kept inside
// the 16-bit range.
int16_t rescale(int16_t value, int32_t now, int32_t saved) {
    // Worked out in double, so the product cannot overflow, and cut toward zero: 640 stored at
    // width 1920 becomes 640 * 1280 / 1920 = 426.67, so 426, at width 1280. `saved` must not be 0;
    // the callers check that.
    const double scaled = std::trunc(static_cast<double>(value) * now / saved);
    if (scaled > INT16_MAX) return INT16_MAX;
    if (scaled < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(scaled);
}

// ---------------------------------------------------------------- writing

// Every value goes out in a write call of its own and logs its step's code
// when that call does not write all of it.
class Writer {
public:
    explicit Writer(int fd) : out_(common::FileSink{fd}) {}

    bool bytes(const void* data, size_t size, int32_t code) { return step(out_.raw(data, size), code); }
    bool int32(int32_t value, int32_t code) { return step(out_.i32(value), code); }
    bool int16(int16_t value, int32_t code) { return step(out_.i16(value), code); }

    bool list(const HostList& list, const ListCodes& codes) {
        // The count goes first, since the reader has no other way to tell where the list ends.
        if (!int32(listCount(&list), codes.count)) return false;
        for (auto* e = static_cast<const OperatorEntry*>(listFirst(&list)); e;
             e = static_cast<const OperatorEntry*>(listNext(e))) {
            // A missing name is stored as length 0, and missing preferences or a size that is not
            // positive as size 0, so the length words always match the bytes that follow them. An
            // entry named "Wipe" with 10 preference bytes takes 4 + 4 + 4 + 4 + 10 = 26 bytes.
            const size_t nameLength = e->operatorName ? std::strlen(e->operatorName) : 0;
            const int32_t prefsSize = e->prefs && e->prefsSize > 0 ? e->prefsSize : 0;
            if (!int32(static_cast<int32_t>(nameLength), codes.nameLength) ||
                !bytes(e->operatorName, nameLength, codes.name) || !int32(e->choice, codes.choice) ||
                !int32(prefsSize, codes.size) || !bytes(e->prefs, static_cast<size_t>(prefsSize), codes.bytes))
                return false;
        }
        return true;
    }

private:
    // Passing the outcome through lets callers chain the steps with && and ||. The chain stops at
    // the first failure, so just one code is logged for it.
    static bool step(bool written, int32_t code) {
        if (!written) logError(code);
        return written;
    }
    common::FileWriter out_;
};

// The order of the calls is the file format and must stay the same as in readFields, because
// nothing in the file names a field. pictureDurationFrames is left out, as the reader derives it
// from the index.
bool writeFields(Writer& w, const ShowSettings& s) {
    if (!w.int32(kFormatVersion, 230) || !w.int32(s.pictureDurationIndex, 237) || !w.int32(s.reservedOption, 244) ||
        !w.int32(s.thumbnailSize, 251) || !w.int32(s.useTransitions, 258) ||
        !w.int32(s.transitionDurationIndex, 265) || !w.int32(s.randomTransitionOrder, 272) ||
        !w.int32(s.transitionChangeIndex, 278) || !w.list(s.transitionList, kTransitionWrite))
        return false;

    const size_t fileLength = s.jingleFile ? std::strlen(s.jingleFile) : 0;
    if (!w.int32(static_cast<int32_t>(fileLength), 347) || !w.bytes(s.jingleFile, fileLength, 355)) return false;

    // The title's 16-bit units in one write.
    const int32_t titleUnits = xcslen(s.jingleTitle);
    // The length word counts units, not bytes: a title of 5 units is stored as the number 5
    // followed by 10 bytes.
    common::MemoryWriter title;
    for (int32_t i = 0; i < titleUnits; ++i) title.u16(s.jingleTitle[i]);
    if (!w.int32(titleUnits, 370) || !w.bytes(title.bytes().data(), title.size(), 378)) return false;

    return w.int32(s.usePanEffects, 386) && w.int32(s.randomPanOrder, 392) && w.int32(s.panChangeIndex, 398) &&
           w.list(s.panEffectList, kPanWrite) && w.int32(s.selectedElementIndex, 458) &&
           w.int32(s.clearStoryboardFirst, 465) && w.int32(s.reservedOption2, 472) &&
           w.int16(s.savedScreenWidth, 479) && w.int16(s.savedScreenHeight, 485) &&
           w.int16(s.lastEditRect[0], 491) && w.int16(s.lastEditRect[1], 497) &&
           w.int16(s.lastEditRect[2], 503) && w.int16(s.lastEditRect[3], 509) && w.int32(s.renderedInMode10, 515);
}

// ---------------------------------------------------------------- reading

enum class ReadResult { Ok, Broken, NoMemory };

// Reads the values in file order and knows from the file size how much is left, so a length word
// can be checked before it is used for a buffer or a read.
class Reader {
public:
    Reader(int fd, int64_t size) : in_(fd, static_cast<uint64_t>(size)) {}

    // Whether `size` more bytes can still come from the file.
    bool fits(int64_t size) const { return size >= 0 && static_cast<uint64_t>(size) <= in_.left(); }

    bool bytes(void* data, int64_t size, int32_t code) {
        return step(fits(size) && in_.raw(data, static_cast<size_t>(size)), code);
    }
    bool int32(int32_t& value, int32_t code) { return step(in_.i32(value), code); }
    bool int16(int16_t& value, int32_t code) { return step(in_.i16(value), code); }
    bool uint16(uint16_t& value, int32_t code) { return step(in_.u16(value), code); }

    // A length or size word; a negative one makes the file broken.
    bool length(int32_t& value, int32_t code) {
        if (!int32(value, code)) return false;
        // A negative length logs the same code as a short read, and the value is refused before a
        // caller can add 1 to it or cast it to an unsigned size.
        return step(value >= 0, code);
    }

    // Checked before a buffer is allocated for `size` bytes: more than what
    // is left of the file cannot be read, and fails as the read would.
    bool available(int64_t size, int32_t code) { return step(fits(size), code); }

    // Builds the entry completely before it is appended. Every earlier exit frees it, so the list
    // never holds an entry with missing parts.
    ReadResult entry(HostList& list, const ListCodes& codes) {
        auto* entry = static_cast<OperatorEntry*>(std::calloc(1, sizeof(OperatorEntry)));
        if (!entry) {
            logError(codes.entryAlloc);
            return ReadResult::NoMemory;
        }
        int32_t nameLength = 0;
        if (!length(nameLength, codes.nameLength) || !available(nameLength, codes.name)) {
            freeEntry(entry);
            return ReadResult::Broken;
        }
        // The file has no terminator, hence the extra byte. A name of length 0 becomes an empty
        // string and not a null pointer. The check above has already limited the length to what
        // the file still holds, so a damaged length word cannot ask for a huge buffer.
        entry->operatorName = static_cast<char*>(std::malloc(static_cast<size_t>(nameLength) + 1));
        if (!entry->operatorName) {
            logError(codes.entryAlloc);
            freeEntry(entry);
            return ReadResult::NoMemory;
        }
        if (!bytes(entry->operatorName, nameLength, codes.name)) {
            freeEntry(entry);
            return ReadResult::Broken;
        }
        entry->operatorName[nameLength] = '\0';
        if (!int32(entry->choice, codes.choice) || !length(entry->prefsSize, codes.size) ||
            !available(entry->prefsSize, codes.bytes)) {
            freeEntry(entry);
            return ReadResult::Broken;
        }
        // With size 0 prefs stays null from calloc, which the writer turns into size 0 again.
        if (entry->prefsSize > 0) {
            entry->prefs = std::malloc(static_cast<size_t>(entry->prefsSize));
            if (!entry->prefs) {
                logError(codes.bytesAlloc);
                freeEntry(entry);
                return ReadResult::Broken;
            }
            if (!bytes(entry->prefs, entry->prefsSize, codes.bytes)) {
                freeEntry(entry);
                return ReadResult::Broken;
            }
        }
        listAppend(&list, entry);
        return ReadResult::Ok;
    }

    ReadResult list(HostList& list, const ListCodes& codes, int32_t& count) {
        // `count` is handed back so that readFields can tell an empty list from a filled one.
        if (!int32(count, codes.count)) return ReadResult::Broken;
        // A negative count is broken; a count larger than the file can hold
        // stops at the first entry that cannot be read.
        if (count < 0) {
            logError(codes.count);
            return ReadResult::Broken;
        }
        // An entry takes at least 12 bytes (name length, choice, size), so a count of 1000 with 24
        // bytes left fails at the third entry at the latest. Entries appended before the failure
        // stay in the list.
        for (int32_t i = 0; i < count; ++i)
            if (const ReadResult r = entry(list, codes); r != ReadResult::Ok) return r;
        return ReadResult::Ok;
    }

private:
    static bool step(bool read, int32_t code) {
        if (!read) logError(code);
        return read;
    }
    common::FileReader in_;
};

// Stores each value in `s` as soon as it is read, so a failure leaves a mix of new and earlier
// values; the caller replaces the plain ones through applyDefaults. List entries are appended to
// whatever the lists already hold.
ReadResult readFields(Reader& r, ShowSettings& s) {
    int32_t version = 0;
    if (!r.int32(version, 926)) return ReadResult::Broken;  // any version is read the same way
    if (!r.int32(s.pictureDurationIndex, 944)) return ReadResult::Broken;
    // Derived at once, so that index and frames agree: index 4 means 5 seconds, which is 125
    // frames at 25 frames a second.
    s.pictureDurationFrames = pictureDurationToFrames(s.pictureDurationIndex);
    if (!r.int32(s.reservedOption, 952) || !r.int32(s.thumbnailSize, 959) || !r.int32(s.useTransitions, 966) ||
        !r.int32(s.transitionDurationIndex, 973) || !r.int32(s.randomTransitionOrder, 980) ||
        !r.int32(s.transitionChangeIndex, 987))
        return ReadResult::Broken;

    int32_t count = 0;
    if (const ReadResult res = r.list(s.transitionList, kTransitionRead, count); res != ReadResult::Ok) return res;
    // Transitions cannot be on without one to choose from, so an empty list overrides the stored
    // switch.
    if (count == 0) s.useTransitions = 0;

    int32_t fileLength = 0;
    if (!r.length(fileLength, 1074) || !r.available(fileLength, 1085)) return ReadResult::Broken;
    if (fileLength > 0) {
        // The pointer goes into the settings before the text is read, so after a failed read
        // freeJingle, called from applyDefaults, still finds the buffer and releases it.
        s.jingleFile = static_cast<char*>(std::malloc(static_cast<size_t>(fileLength) + 1));
        if (!s.jingleFile || !r.bytes(s.jingleFile, fileLength, 1085)) {
            // bytes() logs its own failure; only the failed allocation still needs its code.
            if (!s.jingleFile) logError(1085);
            return ReadResult::Broken;
        }
        s.jingleFile[fileLength] = '\0';
    }

    int32_t titleUnits = 0;
    // Two bytes per unit, multiplied in 64 bits: a damaged count above 1073741823 would overflow a
    // 32-bit product and could slip past the check.
    if (!r.length(titleUnits, 1099) || !r.available(int64_t{titleUnits} * 2, 1110)) return ReadResult::Broken;
    if (titleUnits > 0) {
        // The units are gathered here first, so jingleTitle is set only once the whole title has
        // been read. The final buffer comes from malloc because freeJingle releases it with free.
        std::vector<xchar> units(static_cast<size_t>(titleUnits));
        for (xchar& unit : units)
            if (!r.uint16(unit, 1110)) return ReadResult::Broken;
        s.jingleTitle = static_cast<xchar*>(std::malloc((units.size() + 1) * sizeof(xchar)));
        if (!s.jingleTitle) {
            logError(1110);
            return ReadResult::Broken;
        }
        std::copy(units.begin(), units.end(), s.jingleTitle);
        s.jingleTitle[titleUnits] = 0;
    }

    if (!r.int32(s.usePanEffects, 1124) || !r.int32(s.randomPanOrder, 1130) || !r.int32(s.panChangeIndex, 1136))
        return ReadResult::Broken;
    if (const ReadResult res = r.list(s.panEffectList, kPanRead, count); res != ReadResult::Ok) return res;
    // `count` was overwritten by the second list and now speaks for the pan effects; the same rule
    // holds for them.
    if (count == 0) s.usePanEffects = 0;

    if (!r.int32(s.selectedElementIndex, 1227) || !r.int32(s.clearStoryboardFirst, 1234) ||
        !r.int32(s.reservedOption2, 1241) || !r.int16(s.savedScreenWidth, 1248) ||
        !r.int16(s.savedScreenHeight, 1254) || !r.int16(s.lastEditRect[0], 1260) ||
        !r.int16(s.lastEditRect[1], 1266) || !r.int16(s.lastEditRect[2], 1272) ||
        !r.int16(s.lastEditRect[3], 1278) || !r.int32(s.renderedInMode10, 1284))
        return ReadResult::Broken;
    return ReadResult::Ok;
}

// Every value but the lists, whose entries read so far stay.
void applyDefaults(ShowSettings& s, int32_t flags, int32_t screenWidth, int32_t screenHeight) {
    s.pictureDurationIndex = 4;
    s.pictureDurationFrames = pictureDurationToFrames(4);
    s.reservedOption = 1;
    s.thumbnailSize = 3;
    s.useTransitions = 0;
    s.transitionDurationIndex = 2;
    s.randomTransitionOrder = 0;
    s.transitionChangeIndex = 0;
    // Works on showSettings and not on `s`, which fits because the only caller passes that very
    // object.
    freeJingle();
    s.usePanEffects = 0;
    s.randomPanOrder = 0;
    s.panChangeIndex = 0;
    s.selectedElementIndex = 0;
    s.clearStoryboardFirst = 1;
    s.reservedOption2 = 0;
    s.savedScreenWidth = static_cast<int16_t>(screenWidth);
    s.savedScreenHeight = static_cast<int16_t>(screenHeight);
    // Spans the middle third of the width at half the height: on a 1920 by 1080 screen the frame
    // is 640, 540, 1280, 540.
    const int32_t third = screenWidth / 3, half = screenHeight / 2;
    s.lastEditRect[0] = static_cast<int16_t>(third);
    s.lastEditRect[1] = static_cast<int16_t>(half);
    s.lastEditRect[2] = static_cast<int16_t>(third + third);
    s.lastEditRect[3] = static_cast<int16_t>(half);
    s.renderedInMode10 = (flags >> 4) & 1;
}

}  // namespace

void freeJingle() {
    std::free(showSettings.jingleFile);
    std::free(showSettings.jingleTitle);
    // Cleared so that a repeated call frees nothing twice and the writer sees no jingle file.
    showSettings.jingleFile = nullptr;
    showSettings.jingleTitle = nullptr;
}

void freeOperatorEntry(OperatorEntry* entry) { freeEntry(entry); }

void freeSettingsLists() {
    freeList(showSettings.transitionList);
    freeList(showSettings.panEffectList);
}

void resetSettings() {
    freeSettingsLists();
    freeJingle();
    ShowSettings& s = showSettings;
    // Only the transition, pan and selection values are set here. The others, such as picture
    // duration and thumbnail size, keep what they hold until the file or applyDefaults sets them.
    s.useTransitions = 0;
    s.transitionDurationIndex = 2;
    s.randomTransitionOrder = 0;
    s.transitionChangeIndex = 0;
    s.usePanEffects = 0;
    s.randomPanOrder = 0;
    s.panChangeIndex = 0;
    s.selectedElementIndex = 0;
}

namespace {

// The bytes of the old file from `offset` on, appended to `fd`. False when
// they cannot all be copied.
bool keepTail(int old, int fd, int64_t offset) {
    char buffer[4096];
    for (;;) {
        // Reads at an explicit offset, while the write continues at the end of the new content.
        // The caller passes that end as the offset, so each old byte lands at the position it had
        // before.
        const auto n = portable::readFileAt(old, buffer, sizeof buffer, offset);
        if (n < 0) return false;
        if (n == 0) return true;
        if (portable::writeFile(fd, buffer, static_cast<size_t>(n)) != n) return false;
        // Advances by the bytes actually read, so short reads are fine; a read of 0 is the end of
        // the old file.
        offset += n;
    }
}

}  // namespace

int32_t writeSettings(const char* projectDir) {
    const std::string path = settingsPath(projectDir);
    // The new file is written beside the old one and renamed over it when
    // complete, so a write that fails half way (a full disk) leaves the old
    // file whole. It holds what writing in place would: the new content,
    // then the old bytes after its end, which the reader never reaches.
    const int old = portable::openFile(path.c_str(), O_RDONLY);
    struct stat oldInfo = {};
    const bool oldFile = old >= 0 && ::fstat(old, &oldInfo) == 0;
    // Placed in the same directory, so the later rename stays within one file system.
    // makeUniqueFile fills in the pattern, and the result is used for the rename and the removal.
    std::string temporary = path + ".XXXXXX";
    // A file the owner may not write stays as it is, as in place.
    const int fd = (old < 0 && errno != ENOENT) || (oldFile && !portable::mayWrite(path.c_str()))
                       ? -1
                       : portable::makeUniqueFile(temporary);
    // Reached with -1 when the old file exists but cannot be opened, when it may not be written,
    // or when the temporary file cannot be made. A settings file that does not exist yet is no
    // error.
    if (fd < 0) {
        if (old >= 0) portable::closeFile(old);
        char cwd[PATH_MAX];
        logError(portable::currentFolder(cwd, sizeof cwd) ? kWriteOpen : kWriteOpenNoDirectory);
        return -1;
    }
    // The new file takes the place of the old one, so it must carry the old permission bits, which
    // it would otherwise lose.
    if (oldFile) portable::setFileMode(fd, oldInfo.st_mode & 07777);
    Writer writer(fd);
    bool written = writeFields(writer, showSettings);
    if (written && oldFile) {
        const auto end = portable::filePosition(fd);
        // With 860 bytes of new content over an old file of 900, bytes 860 to 899 are copied
        // across. When the new content is at least as long, there is nothing to keep.
        written = end >= 0 && (end >= oldInfo.st_size || keepTail(old, fd, end));
        if (!written) logError(kWriteKeepTail);
    }
    if (old >= 0) portable::closeFile(old);
    // The close comes first in the expression so that it happens even after a failed write. It
    // counts as a step of its own, since a file system may report a write error only then, and the
    // rename must not follow one.
    written = portable::closeFile(fd) == 0 && written;
    if (written && portable::replaceFile(temporary.c_str(), path.c_str()) != 0) {
        logError(kWriteReplace);
        written = false;
    }
    // Whatever step failed, the temporary file is removed and the old file has not been touched.
    if (!written) std::remove(temporary.c_str());
    return written ? 0 : -1;
}

int32_t readSettingsForScreen(const char* projectDir, int32_t flags, int32_t screenWidth, int32_t screenHeight) {
    ShowSettings& s = showSettings;
    const std::string path = settingsPath(projectDir);
    // Opened for writing as well, so a file that may only be read is handled like a missing one.
    const int fd = portable::openFile(path.c_str(), O_RDWR);
    if (fd >= 0) {
        struct stat info = {};
        ReadResult result = ReadResult::Broken;
        if (::fstat(fd, &info) == 0) {
            // readFields overwrites the two text pointers, so the old texts must go first. The
            // lists are not emptied here; a caller that reads again calls resetSettings or
            // freeSettingsLists before.
            freeJingle();
            Reader reader(fd, static_cast<int64_t>(info.st_size));
            result = readFields(reader, s);
        } else {
            logError(926);
        }
        portable::closeFile(fd);
        // Leaves before the defaults are applied and written, so a lack of memory does not
        // overwrite a good settings file.
        if (result == ReadResult::NoMemory) return -1;
        if (result == ReadResult::Ok) {
            // Elements 0 and 2 of the frame are x values and follow the width; 1 and 3 follow the
            // height. A size of 0 on either side skips the scaling, which also keeps rescale from
            // dividing by 0.
            if (screenWidth > 0 && s.savedScreenWidth > 0 && screenWidth != s.savedScreenWidth) {
                s.lastEditRect[0] = rescale(s.lastEditRect[0], screenWidth, s.savedScreenWidth);
                s.lastEditRect[2] = rescale(s.lastEditRect[2], screenWidth, s.savedScreenWidth);
            }
            if (screenHeight > 0 && s.savedScreenHeight > 0 && screenHeight != s.savedScreenHeight) {
                s.lastEditRect[1] = rescale(s.lastEditRect[1], screenHeight, s.savedScreenHeight);
                s.lastEditRect[3] = rescale(s.lastEditRect[3], screenHeight, s.savedScreenHeight);
            }
            return 0;
        }
    }
    // Missing and broken files meet here. The result of the write is not passed on: the defaults
    // are valid in memory even when they cannot be stored.
    applyDefaults(s, flags, screenWidth, screenHeight);
    writeSettings(projectDir);
    return 0;
}

int32_t readSettings(const char* projectDir, int32_t flags) {
    // Start at 0, the value that makes readSettingsForScreen leave the frame unscaled.
    int32_t width = 0, height = 0;
    currentScreenSize(&width, &height);
    return readSettingsForScreen(projectDir, flags, width, height);
}
