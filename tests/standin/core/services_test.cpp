// The stand-in's small services: logger, ids, symbols, versions, texts,
// catalogues, AV records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host_logger.h"
#include "host_main.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_res.h"
#include "host_text.h"
#include "standin/standin.h"

namespace {

class Services : public ::testing::Test {
protected:
    void SetUp() override { standinReset(); }
};

// Reinterprets the literal without copying it, which needs xchar to be a 16-bit unit like
// char16_t.
const xchar* x(const char16_t* s) { return reinterpret_cast<const xchar*>(s); }
// Copies up to the terminating zero. The argument must not be null, so a null result has to be
// compared directly instead.
std::u16string text(const xchar* s) { return reinterpret_cast<const char16_t*>(s); }

TEST_F(Services, LoggerKeepsEveryMessage) {
    // The level limits what is printed, not what is kept: both messages below are still recorded.
    standinSetLogLevel(0);  // nothing on stderr
    loggerMessage(4, 10434, "src\\lumoria2", 0x3780000, " ");
    loggerMessage(6, 1400, "src\\lumoria2", 0x3780000, "info");
    const auto entries = standinLogEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, 4);
    EXPECT_EQ(entries[0].module, "src\\lumoria2");
    EXPECT_EQ(entries[1].text, "info");
    EXPECT_EQ(standinLogCodes(), (std::vector<int>{10434, 1400}));
    EXPECT_TRUE(standinLogged(1400));
    EXPECT_FALSE(standinLogged(1));
}

TEST_F(Services, UniqueIdsAndSymbols) {
    const int32_t a = zrtlGetUniqueID(), b = zrtlGetUniqueID();
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);

    auto hook = reinterpret_cast<MainSaveProjectFn>(zrsSymFind(0, "mainSaveProject"));
    ASSERT_NE(hook, nullptr);
    hook(1);
    EXPECT_EQ(standinSaveHookCalls(), 1);
    EXPECT_EQ(zrsSymFind(0, "noSuchEntry"), nullptr);
    // A hidden symbol gives the same null as an unknown one, which lets a test play a host that
    // lacks the entry.
    standinHideSymbol("mainSaveProject", true);
    EXPECT_EQ(zrsSymFind(0, "mainSaveProject"), nullptr);
}

TEST_F(Services, SixteenBitTexts) {
    xchar buffer[64];
    EXPECT_EQ(xcslen(x(u"")), 0);
    xcscpy(buffer, x(u"Jingle"));
    xcscat(buffer, x(u" \u00e9t\u00e9"));
    EXPECT_EQ(text(buffer), u"Jingle \u00e9t\u00e9");
    // Six units for the first word plus four for the space and the three letters; an accented
    // letter is one unit, and the terminator is not counted.
    EXPECT_EQ(xcslen(buffer), 10);

    const struct {
        std::u16string expected;
        int32_t written;
    } results[] = {{u"7 frames", 8}, {u"[  ab] 42%", 10}, {u"-0012|ff|x", 10}};
    // The return value counts the units written without the terminator, 8 for the first text. In
    // the formats below, %s takes 16-bit text and %hs takes narrow text.
    EXPECT_EQ(sxprintf(buffer, x(u"%ld frames"), 7L), results[0].written);
    EXPECT_EQ(text(buffer), results[0].expected);
    EXPECT_EQ(sxprintf(buffer, x(u"[%4s] %d%%"), x(u"ab"), 42), results[1].written);
    EXPECT_EQ(text(buffer), results[1].expected);
    EXPECT_EQ(sxprintf(buffer, x(u"%05d|%x|%hs"), -12, 255u, "x"), results[2].written);
    EXPECT_EQ(text(buffer), results[2].expected);
}

TEST_F(Services, CataloguesAreNamesNotPaths) {
    ResCatalogue* catalogue = resLoadStrings("lumoria2");
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(text(resGetString(catalogue, 10)), u"lumoria2");
    EXPECT_NE(text(resGetString(catalogue, 1500)).find(u'\n'), std::u16string::npos);
    // An unknown number yields an empty text rather than null, so the result can be used without a
    // check.
    EXPECT_EQ(text(resGetString(catalogue, 999999)), u"");
    resFreeStrings(catalogue);

    EXPECT_EQ(resLoadStrings("../catalogue/lumoria2"), nullptr);
    EXPECT_EQ(resLoadStrings(""), nullptr);
    EXPECT_EQ(resLoadStrings("missing"), nullptr);
}

TEST_F(Services, CatalogueFileFormat) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "res-format";
    std::filesystem::create_directories(dir / "catalogue" / "demo");
    // The doubled backslash puts a backslash and an n into the file, which the loader turns into a
    // line break. The carriage return after the first entry has to be dropped, and the comment,
    // the blank line and the line without a number must not stop the load.
    std::ofstream(dir / "catalogue" / "demo" / "strings.txt") << "# comment\n5 five\r\n\nnot a line\n6 two\\nlines\n";
    standinSetResourceDir(dir.string());
    ResCatalogue* catalogue = resLoadStrings("demo");
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(text(resGetString(catalogue, 5)), u"five");
    EXPECT_EQ(text(resGetString(catalogue, 6)), u"two\nlines");
    resFreeStrings(catalogue);
}

// A catalogue is a folder of files, one per subsystem, read together; a
// number given twice refuses the whole catalogue with a report naming both places.
TEST_F(Services, CatalogueFolderOfFiles) {
    standinSetLogLevel(0);
    // The process id keeps test processes running side by side out of each other's folder.
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("res-folder-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto folder = dir / "catalogue" / "demo";
    std::filesystem::create_directories(folder);
    standinSetResourceDir(dir.string());
    std::ofstream(folder / "a.txt") << "# first\n5 five\n";
    std::ofstream(folder / "b.txt") << "6 six\n";
    // This file repeats number 5, so reading it would make the load fail as a duplicate.
    std::ofstream(folder / "notes.md") << "5 not a catalogue file\n";
    ResCatalogue* catalogue = resLoadStrings("demo");
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(text(resGetString(catalogue, 5)), u"five");
    EXPECT_EQ(text(resGetString(catalogue, 6)), u"six");
    resFreeStrings(catalogue);
    EXPECT_TRUE(standinLogCodes().empty());

    // Reported line numbers count comment lines too: 5 stands in a.txt:2 because the first line is
    // a comment. Numbers are compared by value, so 05 clashes with 5.
    const struct {
        const char* file;
        const char* lines;
        const char* report;
    } twice[] = {
        {"b.txt", "6 six\n5 five again\n", "string 5 in b.txt:2 is given already in a.txt:2"},  // across files
        {"b.txt", "6 six\n6 six again\n", "string 6 in b.txt:2 is given already in b.txt:1"},   // in one file
        {"c.txt", "05 leading zero\n", "string 5 in c.txt:1 is given already in a.txt:2"},      // the same number
    };
    for (const auto& c : twice) {
        // The c.txt case needs b.txt out of the way, so that the only clash is with a.txt.
        std::filesystem::remove(folder / "b.txt");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the catalogue is loaded.
        std::ofstream(folder / c.file) << c.lines;
        standinClearLog();
        EXPECT_EQ(resLoadStrings("demo"), nullptr) << c.lines;
        const auto entries = standinLogEntries();
        ASSERT_EQ(entries.size(), 1u) << c.lines;
        EXPECT_EQ(entries[0].code, 7202);
        EXPECT_EQ(entries[0].module, "standin\\res");
        EXPECT_NE(entries[0].text.find(c.report), std::string::npos) << entries[0].text;
        std::filesystem::remove(folder / c.file);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(Services, AVRecordsCopyAndDelete) {
    const AVRecord scene = standinNewAVRecord("Beach", StandinMedia::Video, 40);
    // The copy gets a handle of its own, and 0 stands for failure.
    const AVRecord copy = nslCopyAVRecord(scene, 0);
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, scene);
    EXPECT_EQ(nslGetTrimmedAVRecordLength(copy), 40);
    EXPECT_EQ(text(nslGetAVRecordName(copy)), u"Beach");
    EXPECT_EQ(nslDeleteAVRecord(copy), 0);
    // Once deleted, the handle is refused by each call in its own way: -1 here, then 0 for the
    // copy, 0 for the length and null for the name.
    EXPECT_EQ(nslDeleteAVRecord(copy), -1);
    EXPECT_EQ(nslCopyAVRecord(copy, 0), 0);
    EXPECT_EQ(nslGetTrimmedAVRecordLength(copy), 0);
    EXPECT_EQ(nslGetAVRecordName(copy), nullptr);
}

TEST_F(Services, YesNoQuestionsTakeQueuedAnswers) {
    TextRequest question = {};
    question.title = x(u"Delete");
    question.text = x(u"Really?");
    question.style = TEXT_REQUEST_YES_NO;
    standinQueueAnswer(1);
    ASSERT_EQ(vreqTextRequest(&question), 0);
    EXPECT_EQ(question.answer, 1);
    // The same struct is asked again, so its answer has to be overwritten: the 1 from the queued
    // reply must not remain.
    ASSERT_EQ(vreqTextRequest(&question), 0);
    EXPECT_EQ(question.answer, 0);  // no answers left: no
    const auto shown = standinTextRequests();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, u"Delete");
    EXPECT_EQ(shown[1].style, TEXT_REQUEST_YES_NO);
}

}  // namespace
