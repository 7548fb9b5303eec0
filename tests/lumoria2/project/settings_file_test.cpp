// The settings file: its byte layout, the defaults path, screen rescaling,
// broken and cut files, failing writes, and the duration tables.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_folder.h"
#include "lumoria2/project/show_settings.h"
#include "standin/standin.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the value low byte first, whatever the byte order of the machine: 1024 becomes 00 04 00
// 00. Going through the unsigned type keeps the shifts well defined for negative values, so -1
// becomes four FF bytes.
void put32(Bytes& b, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(u >> (8 * i)));
}
// Two bytes, again low byte first: 0x263A is stored as 3A 26.
void put16(Bytes& b, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    b.push_back(uint8_t(u));
    b.push_back(uint8_t(u >> 8));
}
// Writes the bare characters without a terminating zero; the length is stored separately in front
// of them.
void putText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// A copy by value of one list entry. It compares by content and stays usable after the settings
// lists have been freed.
struct Entry {
    std::string name;
    int32_t choice;
    Bytes prefs;
};

std::vector<Entry> entries(const HostList& list) {
    std::vector<Entry> out;
    for (auto* e = static_cast<const OperatorEntry*>(listFirst(&list)); e;
         e = static_cast<const OperatorEntry*>(listNext(e))) {
        const auto* p = static_cast<const uint8_t*>(e->prefs);
        // A null name becomes an empty string, and null prefs become an empty range whatever
        // prefsSize says, so no null pointer is read.
        out.push_back({e->operatorName ? e->operatorName : "", e->choice, Bytes(p, p + (p ? e->prefsSize : 0))});
    }
    return out;
}

bool operator==(const Entry& a, const Entry& b) {
    return a.name == b.name && a.choice == b.choice && a.prefs == b.prefs;
}

// Builds the entry from separate heap blocks for the node, the name and the prefs. With empty
// prefs the pointer stays null from calloc and the size is 0.
void appendEntry(HostList& list, const Entry& e) {
    auto* entry = static_cast<OperatorEntry*>(std::calloc(1, sizeof(OperatorEntry)));
    entry->operatorName = strdup(e.name.c_str());
    entry->choice = e.choice;
    entry->prefsSize = static_cast<int32_t>(e.prefs.size());
    if (!e.prefs.empty()) {
        entry->prefs = std::malloc(e.prefs.size());
        std::memcpy(entry->prefs, e.prefs.data(), e.prefs.size());
    }
    listAppend(&list, entry);
}

// The title is read up to its zero unit; a missing title gives an empty string, so callers need no
// null check.
std::u16string title() {
    return showSettings.jingleTitle ? std::u16string(reinterpret_cast<const char16_t*>(showSettings.jingleTitle))
                                    : std::u16string();
}

// Each test gets an empty folder and cleared settings. The settings are a global, so they are
// reset on both sides of a test, and again inside tests before reading back, so that values seen
// afterwards come from the file.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        standinSetLogLevel(0);
        resetSettings();
        dir_ = freshTestFolder("lumoria2-settings");
    }
    void TearDown() override {
        resetSettings();
        showSettings.reservedOption2 = 0;  // its bit 0 would turn smooth camera motion on for later tests
        fs::remove_all(dir_);
    }

    // The text is kept in a mutable member because the returned pointer must outlive the call. It
    // stays valid until dir() is called again or the fixture goes.
    const char* dir() const { return dirText_ = dir_.string(), dirText_.c_str(); }
    fs::path file() const { return dir_ / "lmset.dat"; }

    Bytes fileBytes() const {
        std::ifstream in(file(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void writeFile(const Bytes& bytes) const {
        // Truncates, so a shorter content leaves no bytes of an earlier one behind. The tests with
        // cut files depend on this.
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // writeSettings with no file allowed to grow past `limit` bytes: the
    // write that crosses it comes back short, as on a full disk.
    int32_t writeWithLimit(size_t limit) const {
        rlimit saved = {};
        // If the limit cannot be read or set the result is 0. The callers expect -1, so the test
        // then fails visibly instead of passing without having tested anything.
        if (getrlimit(RLIMIT_FSIZE, &saved) != 0) return 0;
        rlimit cut = saved;
        // Only the soft limit is lowered. The hard limit stays, which is what allows the old value
        // to be restored afterwards without special rights.
        cut.rlim_cur = limit;
        // By default this signal ends the process when a write crosses the limit. Ignored, it
        // leaves the write to return short or fail with an error, which is the case under test.
        std::signal(SIGXFSZ, SIG_IGN);
        const int32_t result = setrlimit(RLIMIT_FSIZE, &cut) == 0 ? writeSettings(dir()) : 0;
        // The limit holds for the whole process, so it is lifted before any other file, such as
        // the test's own output, is written.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_DFL);
        return result;
    }

    // Settings with something in every member, written at 1024 x 768.
    void fillSettings() {
        ShowSettings& s = showSettings;
        s.pictureDurationIndex = 6;
        s.reservedOption = 7;
        s.thumbnailSize = 5;
        s.useTransitions = 1;
        s.transitionDurationIndex = 3;
        s.randomTransitionOrder = 1;
        s.transitionChangeIndex = 4;
        appendEntry(s.transitionList, transition);
        s.jingleFile = strdup("bell.wav");
        // Room for three units and the terminating zero, which calloc supplies. Two of the units
        // lie outside ASCII, so a reader or writer that handled single bytes would be noticed.
        s.jingleTitle = static_cast<xchar*>(std::calloc(4, sizeof(xchar)));
        s.jingleTitle[0] = u'B';
        s.jingleTitle[1] = 0x00E9;
        s.jingleTitle[2] = 0x263A;
        s.usePanEffects = 1;
        s.randomPanOrder = 1;
        s.panChangeIndex = 2;
        appendEntry(s.panEffectList, pan);
        s.selectedElementIndex = 9;
        s.clearStoryboardFirst = 0;
        s.reservedOption2 = 11;
        s.savedScreenWidth = 1024;
        s.savedScreenHeight = 768;
        s.lastEditRect[0] = 100;
        s.lastEditRect[1] = 60;
        s.lastEditRect[2] = 900;
        s.lastEditRect[3] = 600;
        s.renderedInMode10 = 1;
    }

    // The bytes fillSettings must give, with the offset at which each reader step starts.
    struct Layout {
        // The position of a step in the list matters too: the test of short writes pairs the steps
        // with the writer's codes by index.
        Bytes bytes;
        std::vector<std::pair<size_t, int>> steps;  // (offset, reader code)
    };
    Layout expectedLayout() const {
        Layout l;
        // Notes the current size before the bytes of the step are added, so the offset is where
        // the step begins. The comma after each call guarantees this order.
        auto step = [&](int code) { l.steps.push_back({l.bytes.size(), code}); };
        step(926), put32(l.bytes, 1);
        const int32_t seven[] = {6, 7, 5, 1, 3, 1, 4};
        const int sevenCodes[] = {944, 952, 959, 966, 973, 980, 987};
        for (int i = 0; i < 7; ++i) step(sevenCodes[i]), put32(l.bytes, seven[i]);
        // A list is its entry count followed by, for each entry, name length, name, choice, prefs
        // size and prefs. This helper writes exactly one entry, so the count is 1 and each of the
        // six parts has its own code.
        auto list = [&](const Entry& e, const int (&codes)[6]) {
            step(codes[0]), put32(l.bytes, 1);
            step(codes[1]), put32(l.bytes, static_cast<int32_t>(e.name.size()));
            step(codes[2]), putText(l.bytes, e.name);
            step(codes[3]), put32(l.bytes, e.choice);
            step(codes[4]), put32(l.bytes, static_cast<int32_t>(e.prefs.size()));
            step(codes[5]), l.bytes.insert(l.bytes.end(), e.prefs.begin(), e.prefs.end());
        };
        list(transition, {995, 1012, 1022, 1032, 1040, 1059});
        step(1074), put32(l.bytes, 8);
        step(1085), putText(l.bytes, "bell.wav");
        // The length of the title counts 16-bit units, not bytes: 3 is followed by 6 bytes.
        step(1099), put32(l.bytes, 3);
        step(1110), put16(l.bytes, u'B'), put16(l.bytes, 0x00E9), put16(l.bytes, 0x263A);
        step(1124), put32(l.bytes, 1);
        step(1130), put32(l.bytes, 1);
        step(1136), put32(l.bytes, 2);
        list(pan, {1144, 1161, 1171, 1182, 1192, 1211});
        step(1227), put32(l.bytes, 9);
        step(1234), put32(l.bytes, 0);
        step(1241), put32(l.bytes, 11);
        // The screen size and the rectangle are 16-bit values, unlike the 32-bit words around
        // them, so these six take 12 bytes.
        const int16_t six[] = {1024, 768, 100, 60, 900, 600};
        const int sixCodes[] = {1248, 1254, 1260, 1266, 1272, 1278};
        for (int i = 0; i < 6; ++i) step(sixCodes[i]), put16(l.bytes, six[i]);
        step(1284), put32(l.bytes, 1);
        return l;
    }

    // Screen size and mode flag are parameters because their defaults depend on the caller's
    // screen and flags. The two operator lists are not checked here, since a cut file may leave
    // complete entries in them.
    void expectDefaults(int32_t width, int32_t height, int32_t mode10) {
        const ShowSettings& s = showSettings;
        EXPECT_EQ(s.pictureDurationIndex, 4);
        EXPECT_EQ(s.pictureDurationFrames, 125);
        EXPECT_EQ(s.reservedOption, 1);
        EXPECT_EQ(s.thumbnailSize, 3);
        EXPECT_EQ(s.useTransitions, 0);
        EXPECT_EQ(s.transitionDurationIndex, 2);
        EXPECT_EQ(s.randomTransitionOrder, 0);
        EXPECT_EQ(s.transitionChangeIndex, 0);
        EXPECT_EQ(s.jingleFile, nullptr);
        EXPECT_EQ(s.jingleTitle, nullptr);
        EXPECT_EQ(s.usePanEffects, 0);
        EXPECT_EQ(s.randomPanOrder, 0);
        EXPECT_EQ(s.panChangeIndex, 0);
        EXPECT_EQ(s.selectedElementIndex, 0);
        EXPECT_EQ(s.clearStoryboardFirst, 1);
        EXPECT_EQ(s.reservedOption2, 0);
        EXPECT_EQ(s.savedScreenWidth, width);
        EXPECT_EQ(s.savedScreenHeight, height);
        EXPECT_EQ(s.lastEditRect[0], width / 3);
        EXPECT_EQ(s.lastEditRect[1], height / 2);
        // Each third is truncated before the sum: a width of 1280 gives 426 + 426 = 852, where two
        // thirds taken at once would give 853.
        EXPECT_EQ(s.lastEditRect[2], width / 3 + width / 3);
        EXPECT_EQ(s.lastEditRect[3], height / 2);
        EXPECT_EQ(s.renderedInMode10, mode10);
    }

    const Entry transition = {"transition/wipe.op", 0, {1, 2, 3}};
    const Entry pan = {"pan/zoom.op", 2, {9, 8}};

private:
    fs::path dir_;
    mutable std::string dirText_;
};

TEST_F(SettingsFile, MissingFileGivesDefaultsWrittenBackAndReadAgain) {
    // The flag value 0x10 is what makes the default for renderedInMode10 come out as 1; with flags
    // 0 it would be 0.
    ASSERT_EQ(readSettingsForScreen(dir(), 0x10, 1280, 1024), 0);
    expectDefaults(1280, 1024, 1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{});
    ASSERT_TRUE(fs::exists(file()));
    // In file order: the first word, seven option words, the transition count, the lengths of the
    // jingle file and title, three pan words, the pan count, three words, six 16-bit values and
    // the last word. Empty lists and texts add nothing after their counts, so the total is 88
    // bytes.
    EXPECT_EQ(fs::file_size(file()), 4u + 7 * 4 + 4 + 4 + 4 + 3 * 4 + 4 + 3 * 4 + 6 * 2 + 4);

    resetSettings();
    // A value that neither the defaults nor the file contain, so finding 1 afterwards proves that
    // the field was read.
    showSettings.renderedInMode10 = 5;
    ASSERT_EQ(readSettingsForScreen(dir(), 0, 1280, 1024), 0);  // flags no longer matter: the file holds 1
    expectDefaults(1280, 1024, 1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{});
}

TEST_F(SettingsFile, WritesTheExactLayoutAndReadsItBack) {
    fillSettings();
    ASSERT_EQ(writeSettings(dir()), 0);
    const Layout layout = expectedLayout();
    EXPECT_EQ(fileBytes(), layout.bytes);

    resetSettings();
    // Read for the same screen size as the one saved, so the rectangle comes back without scaling.
    ASSERT_EQ(readSettingsForScreen(dir(), 0, 1024, 768), 0);
    const ShowSettings& s = showSettings;
    EXPECT_EQ(s.pictureDurationIndex, 6);
    // The frame count has no place in the file. It is worked out again from the index: 6 stands
    // for 10 seconds, 250 frames at 25 per second.
    EXPECT_EQ(s.pictureDurationFrames, 250);
    EXPECT_EQ(s.reservedOption, 7);
    EXPECT_EQ(s.thumbnailSize, 5);
    EXPECT_EQ(s.useTransitions, 1);
    EXPECT_EQ(s.transitionDurationIndex, 3);
    EXPECT_EQ(s.randomTransitionOrder, 1);
    EXPECT_EQ(s.transitionChangeIndex, 4);
    EXPECT_EQ(entries(s.transitionList), std::vector<Entry>{transition});
    EXPECT_STREQ(s.jingleFile, "bell.wav");
    EXPECT_EQ(title(), u"B\u00e9\u263a");
    EXPECT_EQ(s.usePanEffects, 1);
    EXPECT_EQ(s.randomPanOrder, 1);
    EXPECT_EQ(s.panChangeIndex, 2);
    EXPECT_EQ(entries(s.panEffectList), std::vector<Entry>{pan});
    EXPECT_EQ(s.selectedElementIndex, 9);
    EXPECT_EQ(s.clearStoryboardFirst, 0);
    EXPECT_EQ(s.reservedOption2, 11);
    EXPECT_EQ(s.savedScreenWidth, 1024);
    EXPECT_EQ(s.savedScreenHeight, 768);
    EXPECT_EQ(std::vector<int16_t>(s.lastEditRect, s.lastEditRect + 4), (std::vector<int16_t>{100, 60, 900, 600}));
    EXPECT_EQ(s.renderedInMode10, 1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{});
}

// Smooth camera motion is bit 0 of the second reserved option: it survives
// the file either way, the option's other bits stay as they were read, and
// a file without the bit (as every earlier version wrote it) reads as off.
TEST_F(SettingsFile, SmoothCameraMotionIsBitZeroOfTheSecondReservedOption) {
    ASSERT_EQ(readSettingsForScreen(dir(), 0, 1024, 768), 0);  // no file yet: the defaults, written back
    EXPECT_FALSE(smoothCameraMotion());
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        // 10 is binary 1010, with bit 0 clear. Switching on gives 1011, which is 11, and switching
        // off leaves 10, so the other bits show any careless overwrite.
        showSettings.reservedOption2 = 10;  // bits a later version may use
        setSmoothCameraMotion(on);
        EXPECT_EQ(showSettings.reservedOption2, on ? 11 : 10);
        ASSERT_EQ(writeSettings(dir()), 0);
        resetSettings();
        // Bit 0 is preset to the opposite of what was saved, so the expected state can only come
        // from the file.
        showSettings.reservedOption2 = on ? 0 : 1;
        ASSERT_EQ(readSettingsForScreen(dir(), 0, 1024, 768), 0);
        EXPECT_EQ(smoothCameraMotion(), on);
        EXPECT_EQ(showSettings.reservedOption2, on ? 11 : 10);
    }
}

TEST_F(SettingsFile, EmptyListsSwitchTheirUseOff) {
    fillSettings();
    freeSettingsLists();  // use flags stay 1 with nothing to use
    ASSERT_EQ(writeSettings(dir()), 0);
    resetSettings();
    ASSERT_EQ(readSettingsForScreen(dir(), 0, 1024, 768), 0);
    EXPECT_EQ(showSettings.useTransitions, 0);
    EXPECT_EQ(showSettings.usePanEffects, 0);
    // The jingle does not belong to the two lists, so freeing them leaves it in place.
    EXPECT_STREQ(showSettings.jingleFile, "bell.wav");
}

TEST_F(SettingsFile, LastEditRectFollowsTheScreenSize) {
    fillSettings();  // saved at 1024 x 768
    ASSERT_EQ(writeSettings(dir()), 0);
    resetSettings();
    ASSERT_EQ(readSettingsForScreen(dir(), 0, 1280, 1024), 0);
    // x by 1.25, y by 4/3, truncated
    EXPECT_EQ(std::vector<int16_t>(showSettings.lastEditRect, showSettings.lastEditRect + 4),
              (std::vector<int16_t>{125, 80, 1125, 800}));
    EXPECT_EQ(showSettings.savedScreenWidth, 1024);  // the editor brings the saved size up to date

    resetSettings();
    // This read starts again from the stored 1024 x 768 rectangle, which shows that the previous
    // read did not write its scaled values back. The width is unchanged, so x stays; the height
    // doubles, so 60 becomes 120 and 600 becomes 1200.
    ASSERT_EQ(readSettingsForScreen(dir(), 0, 1024, 1536), 0);  // height only
    EXPECT_EQ(std::vector<int16_t>(showSettings.lastEditRect, showSettings.lastEditRect + 4),
              (std::vector<int16_t>{100, 120, 900, 1200}));
}

TEST_F(SettingsFile, FileCutInThePanListKeepsWhatWasReadAndDefaultsTheRest) {
    fillSettings();
    // A second entry is needed so that the cut can fall behind one complete entry of the same
    // list.
    appendEntry(showSettings.panEffectList, {"pan/second.op", 4, {}});
    ASSERT_EQ(writeSettings(dir()), 0);
    const Bytes full = fileBytes();
    // Cut in the middle of the second pan entry's name.
    const Layout one = expectedLayout();
    // In the layout with a single pan entry, step 1227 is the first after the pan list. In the
    // longer file its offset is therefore where the second entry begins.
    const size_t secondEntry = std::find_if(one.steps.begin(), one.steps.end(),
                                            [](auto& s) { return s.second == 1227; })->first;
    // Keeps the 4 bytes of the name length and 5 of the 13 bytes of the name, so the read of the
    // name is the one that comes back short.
    writeFile(Bytes(full.begin(), full.begin() + static_cast<long>(secondEntry) + 4 + 5));
    resetSettings();
    ASSERT_EQ(readSettingsForScreen(dir(), 0, 800, 600), 0);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{1171});
    EXPECT_EQ(entries(showSettings.transitionList), std::vector<Entry>{transition});
    EXPECT_EQ(entries(showSettings.panEffectList), std::vector<Entry>{pan});
    // Plain values return to their defaults even if they were read before the cut, such as the
    // picture duration index, stored as 6 and now 4. Only complete list entries survive.
    expectDefaults(800, 600, 0);

    // The defaults were written back with the entries kept.
    resetSettings();
    standinClearLog();
    ASSERT_EQ(readSettingsForScreen(dir(), 0, 800, 600), 0);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{});
    EXPECT_EQ(entries(showSettings.panEffectList), std::vector<Entry>{pan});
    // The kept entry does not switch pan effects on: the flag was written back with its default of
    // 0.
    EXPECT_EQ(showSettings.usePanEffects, 0);
}

TEST_F(SettingsFile, FileCutAtEveryStepLogsThatStepsCode) {
    fillSettings();
    const Layout layout = expectedLayout();
    for (const auto& [offset, code] : layout.steps) {
        // Cut one byte into the step (its start for one-byte steps would leave
        // it whole): the read of that step comes back short.
        writeFile(Bytes(layout.bytes.begin(), layout.bytes.begin() + static_cast<long>(offset) + 1));
        resetSettings();
        standinClearLog();
        // The flags are 0x10 here, so the last default must be 1. The failed read also writes the
        // defaults back, which is why each round stores its own cut file first.
        ASSERT_EQ(readSettingsForScreen(dir(), 0x10, 1024, 768), 0) << code;
        EXPECT_EQ(standinLogCodes(), std::vector<int>{code}) << "cut at " << offset;
        expectDefaults(1024, 768, 1);
    }
}

TEST_F(SettingsFile, LengthsAndCountsFromTheFileAreNotTrusted) {
    fillSettings();
    const Layout layout = expectedLayout();
    auto offsetOf = [&](int code) {
        for (const auto& s : layout.steps)
            if (s.second == code) return s.first;
        // A code missing from the layout marks the test as failed; the 0 returned only lets it run
        // on.
        ADD_FAILURE() << code;
        return size_t{0};
    };
    // Each case replaces one length or count in an otherwise complete file and names the single
    // code expected in the log.
    struct Case {
        int step;       // the word overwritten
        int32_t value;  // what the file claims
        int code;       // what is logged
    };
    // Negative numbers are refused at the step that reads them, so both codes are equal. Numbers
    // that are merely too large pass that step and fail at the next, where the content is read: a
    // name length of 0x7FFFFFFF at 1012 is logged as 1022. The title length 0x40000000 counts
    // 16-bit units, so its size in bytes no longer fits a signed 32-bit number.
    const Case cases[] = {
        {995, -1, 995},           {1012, -5, 1012},   {1012, 0x7FFFFFFF, 1022},
        {1040, -2, 1040},         {1040, 1 << 30, 1059},   {1074, -1, 1074},   {1074, 1 << 24, 1085},
        {1099, -3, 1099},         {1099, 0x40000000, 1110}, {1144, -7, 1144},  {1161, 100000, 1171},
        {1192, 0x7FFFFFFF, 1211},
    };
    for (const Case& c : cases) {
        Bytes bytes = layout.bytes;
        const size_t at = offsetOf(c.step);
        // Overwrites the word in place, low byte first as in put32, so all later offsets stay
        // valid.
        for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(static_cast<uint32_t>(c.value) >> (8 * i));
        writeFile(bytes);
        resetSettings();
        standinClearLog();
        ASSERT_EQ(readSettingsForScreen(dir(), 0, 1024, 768), 0);
        EXPECT_EQ(standinLogCodes(), std::vector<int>{c.code}) << c.step << " = " << c.value;
        expectDefaults(1024, 768, 0);
    }

    // A huge count with nothing behind it ends at the first entry it cannot read.
    Bytes bytes(layout.bytes.begin(), layout.bytes.begin() + static_cast<long>(offsetOf(1012)));
    for (int i = 0; i < 4; ++i) bytes[offsetOf(995) + i] = uint8_t(0x10000000u >> (8 * i));
    writeFile(bytes);
    resetSettings();
    standinClearLog();
    ASSERT_EQ(readSettingsForScreen(dir(), 0, 1024, 768), 0);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{1012});
    EXPECT_EQ(listCount(&showSettings.transitionList), 0);
}

TEST_F(SettingsFile, WritingInPlaceLeavesOldBytesAfterAShorterContent) {
    fillSettings();
    ASSERT_EQ(writeSettings(dir()), 0);
    const Bytes longer = fileBytes();
    freeSettingsLists();
    freeJingle();
    ASSERT_EQ(writeSettings(dir()), 0);
    const Bytes after = fileBytes();
    // The stored size does not shrink although the new content is shorter.
    ASSERT_EQ(after.size(), longer.size());
    resetSettings();
    ASSERT_EQ(readSettingsForScreen(dir(), 0, 1024, 768), 0);
    // The reader follows the counts and lengths and stops after its last field, so the old bytes
    // behind it do no harm.
    EXPECT_EQ(listCount(&showSettings.transitionList), 0);
    EXPECT_EQ(showSettings.jingleFile, nullptr);
    // This field comes after both lists and the jingle, so its value shows that the shorter
    // content was read at the right offsets.
    EXPECT_EQ(showSettings.reservedOption2, 11);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{});
}

TEST_F(SettingsFile, WriteThatCannotOpenLogsWhy) {
    // The settings folder itself does not exist, so the file cannot be created there.
    EXPECT_EQ(writeSettings((fs::path(dir()) / "missing").c_str()), -1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{217});

    // With the current directory gone as well.
    standinClearLog();
    const fs::path before = fs::current_path();
    const fs::path gone = fs::path(dir()) / "gone";
    fs::create_directory(gone);
    // On Linux a process may stay in a directory that has been removed, but asking for its path
    // then fails. The log shows 221 in that case instead of 217.
    fs::current_path(gone);
    fs::remove(gone);
    EXPECT_EQ(writeSettings((fs::path(dir()) / "missing").c_str()), -1);
    // Restored before the checks, because the current directory is shared by the whole process and
    // later tests need a valid one.
    fs::current_path(before);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{221});
}

// A file size limit makes the write that crosses it come back short.
TEST_F(SettingsFile, WriteThatComesBackShortLogsItsStepsCode) {
    fillSettings();
    // One code for each write, in the order of the layout steps; the size check below guards the
    // pairing by index.
    const int writeCodes[] = {230, 237, 244, 251, 258, 265, 272, 278, 286, 298, 306, 313, 321, 329, 347, 355, 370,
                              378, 386, 392, 398, 406, 417, 425, 432, 440, 448, 458, 465, 472, 479, 485, 491, 497,
                              503, 509, 515};
    const Layout layout = expectedLayout();
    ASSERT_EQ(layout.steps.size(), std::size(writeCodes));
    for (size_t i = 0; i < layout.steps.size(); ++i) {
        fs::remove(file());
        standinClearLog();
        // The limit lets all earlier steps through and one byte of this one. The second step
        // starts at offset 4, so its limit is 5 and its code 237. No step here is only one byte
        // long, so the write is short each time.
        const int32_t result = writeWithLimit(layout.steps[i].first + 1);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(standinLogCodes(), std::vector<int>{writeCodes[i]}) << "limit " << layout.steps[i].first + 1;
    }
}

// A write that fails at any byte, over a longer stored file (so the old
// bytes after the new content are copied too), leaves that file as it was
// and nothing else in the folder.
TEST_F(SettingsFile, AFailedWriteKeepsTheStoredFile) {
    fillSettings();
    ASSERT_EQ(writeSettings(dir()), 0);
    const Bytes stored = fileBytes();
    // Makes the new content shorter than the stored file, so that old bytes remain to be copied
    // after it.
    freeSettingsLists();
    freeJingle();
    showSettings.selectedElementIndex = 3;
    // Counts the entries in /proc/self/fd. The descriptor of the iterator itself is included each
    // time, so it cancels out when two counts are compared.
    const auto openFiles = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    };
    const auto folder = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir())) names.push_back(entry.path().filename().string());
        return names;
    };
    const auto files = openFiles();
    const int images = standinImageAllocations();
    bool tailFailed = false;
    // Any limit below the stored size must fail, because the old tail is written as well and the
    // result is as long as the stored file.
    for (size_t limit = 0; limit < stored.size(); ++limit) {
        standinClearLog();
        const int32_t result = writeWithLimit(limit);
        EXPECT_EQ(result, -1) << "limit " << limit;
        ASSERT_EQ(standinLogCodes().size(), 1u) << "limit " << limit;
        // Code 516 belongs to the copying of the old tail. It must turn up at least once, or the
        // loop never got past the new content.
        tailFailed |= standinLogCodes()[0] == 516;
        EXPECT_EQ(fileBytes(), stored) << "limit " << limit;
        // Nothing but the settings file may remain, so whatever a failed write created beside it
        // has to be gone again.
        EXPECT_EQ(folder(), std::vector<std::string>{"lmset.dat"}) << "limit " << limit;
        EXPECT_EQ(openFiles(), files) << "limit " << limit;
    }
    EXPECT_TRUE(tailFailed);
    EXPECT_EQ(standinImageAllocations(), images);

    // With room, the same write replaces it.
    standinClearLog();
    ASSERT_EQ(writeSettings(dir()), 0);
    resetSettings();
    ASSERT_EQ(readSettingsForScreen(dir(), 0, 1024, 768), 0);
    EXPECT_EQ(showSettings.selectedElementIndex, 3);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{});
}

TEST(DurationTables, IndicesToFramesAndBack) {
    standinReset();
    struct Case {
        int32_t index, pictureFrames, transitionFrames;
    };
    // At 25 frames per second picture index 0 is one second. Transition index 0 is a fifth of a
    // second, and index 1 half a second, 12.5 frames cut to 12. Indices outside the tables, such
    // as 10 and -1, give the same frames as index 2.
    const Case cases[] = {{0, 25, 5},    {1, 50, 12},   {2, 75, 25},   {3, 100, 50},  {4, 125, 75},
                          {5, 175, 100}, {6, 250, 125}, {7, 375, 175}, {8, 500, 250}, {9, 750, 25},
                          {10, 75, 25},  {-1, 75, 25}};
    for (const Case& c : cases) {
        EXPECT_EQ(pictureDurationToFrames(c.index), c.pictureFrames) << c.index;
        EXPECT_EQ(transitionDurationToFrames(c.index), c.transitionFrames) << c.index;
    }
    for (int32_t index = 0; index <= 9; ++index)
        EXPECT_EQ(framesToPictureDurationIndex(pictureDurationToFrames(index)), index);
    // The way back divides down to whole seconds: 149 / 25 is 5, which is index 4. A number of
    // seconds that is not in the table, like 6 or 0, also gives 4, the default index.
    EXPECT_EQ(framesToPictureDurationIndex(149), 4);  // 5 whole seconds
    EXPECT_EQ(framesToPictureDurationIndex(150), 4);  // 6 seconds: no entry
    EXPECT_EQ(framesToPictureDurationIndex(0), 4);

    // The tables hold times, not frames, so another rate changes the results: 5 seconds are now
    // 150 frames, and 300 frames are 10 seconds, index 6.
    standinSetFramesPerSecond(30);
    EXPECT_EQ(pictureDurationToFrames(4), 150);
    EXPECT_EQ(transitionDurationToFrames(0), 6);
    EXPECT_EQ(transitionDurationToFrames(1), 15);
    EXPECT_EQ(framesToPictureDurationIndex(300), 6);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{});
}

TEST(DurationTables, WithoutAVideoStreamTwentyFiveFramesPerSecond) {
    standinReset();
    standinSetLogLevel(0);
    // Set to 30 so that a result of 125 for five seconds shows that this rate was not used.
    standinSetFramesPerSecond(30);
    standinSetVideoStreamAvailable(false);
    EXPECT_EQ(pictureDurationToFrames(4), 125);
    EXPECT_EQ(transitionDurationToFrames(1), 12);
    EXPECT_EQ(framesToPictureDurationIndex(250), 6);
    EXPECT_EQ(standinLogCodes(), (std::vector<int>{682, 735, 750}));
    // These tests have no fixture to clean up, so the missing stream and the changed rate are
    // reset here before other tests run.
    standinReset();
}

}  // namespace
