// The operator boundary as the host sees it: the description, the version
// query and the action protocol, through the exported entry points only.
#include <unistd.h>

#include <filesystem>

#include "support/plugin_host.h"
#include "portable.h"
#include "project_records.h"

namespace {

using OperatorEntry = PluginHost;

// The list is walked in step with a table of the expected tags. Entries whose values are addresses
// are then looked up by position, so index 2, 3 and 6 below rely on the order checked first.
TEST_F(OperatorEntry, DescriptionListsTheTagsInOrder) {
    // A value of 0 means "not compared in the loop": three of those four entries hold pointers,
    // which are checked individually further down.
    const std::pair<uintptr_t, uintptr_t> plain[] = {
        {0x4F504500, 0x0040100A}, {0x4F504501, 5}, {0x4F504510, 0}, {0x4F504503, 0},
        {0x4F50450D, 1},          {0x4F50450E, 1}, {0x4F504504, 0}, {0x4F50450A, 2},
    };
    const OperatorTag* t = plugin.info;
    for (const auto& [tag, value] : plain) {
        // A mismatch has to stop the test here, because carrying on could step past the end of a
        // shorter list.
        ASSERT_EQ(t->tag, tag);
        if (value) {
            EXPECT_EQ(t->value, value) << std::hex << tag;
        }
        ++t;
    }
    // After the eight entries the pointer stands on the ninth, whose zero tag ends the list.
    EXPECT_EQ(t->tag, 0u);

    EXPECT_STREQ(reinterpret_cast<const char*>(plugin.info[2].value),
                 "$Id: operator_entry.c,v 1.0 2017/07/06 10:00:06 lumoria Exp lumoria $");
    // The advertised entry point must be the very address that a symbol lookup in the loaded
    // library gives.
    EXPECT_EQ(plugin.info[3].value, reinterpret_cast<uintptr_t>(portable::librarySymbol(plugin.handle, "OperatorAction")));
    // This value is an address carried as an integer; behind it lie six 16-bit numbers.
    const auto* block = reinterpret_cast<const int16_t*>(plugin.info[6].value);
    const int16_t expected[6] = {4, 11, 3, 0, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(block[i], expected[i]) << i;
}

TEST_F(OperatorEntry, VersionQueryReadsTheIdent) {
    const std::pair<int32_t, int32_t> cases[] = {{-1, 10}, {0, 1}, {1, 0}, {2, 1}, {7, 0}, {3, 0}};
    for (const auto& [type, result] : cases) EXPECT_EQ(plugin.version(type), result) << "type " << type;
}

TEST_F(OperatorEntry, NullActionRecordFails) { EXPECT_EQ(plugin.action(nullptr), -1); }

TEST_F(OperatorEntry, UnservedActionTypesAnswerZeroAndChangeNothing) {
    for (uint16_t type : {0, 2, 5, 6, 8, 9, 42, 0xFFFF}) {
        EXPECT_EQ(action(type), 0) << "type " << type;
    }
    // The records are examined once after the loop, so a side effect of any of the types above
    // would show here.
    EXPECT_TRUE(standinLogEntries().empty());
    EXPECT_EQ(standinLengthCalls(), 0);
    EXPECT_EQ(standinBeepCount(), 0);
    EXPECT_TRUE(standinScreenSwitches().empty());
    EXPECT_TRUE(standinTextRequests().empty());
    // The preview state is still clear: a length request finds no mode.
    EXPECT_EQ(action(ACTION_LENGTH), -1);
}

TEST_F(OperatorEntry, LengthWithoutModeBeepsAndFails) {
    // The reset comes first so that the length request finds no mode set.
    EXPECT_EQ(action(ACTION_RESET), 0);
    EXPECT_EQ(action(ACTION_LENGTH), -1);
    EXPECT_EQ(standinBeepCount(), 1);
    EXPECT_EQ(standinStandardPointerCalls(), 1);
    // The request fails before the host is told any length.
    EXPECT_EQ(standinLengthCalls(), 0);
}

TEST_F(OperatorEntry, FieldWithoutModePutsNothing) {
    // Unlike the length request, a field request without a mode still answers 0; the missing
    // output is the sole sign.
    EXPECT_EQ(action(ACTION_FIELD, 0, 3), 0);
    EXPECT_TRUE(standinTakeFields().empty());
}

// One library version to try and its expected outcome. Passing rows carry the refusal code too, so
// the tests can assert that it was not logged.
struct VersionCase {
    // The test sets the version of this library alone, so a passing row also needs the other
    // libraries' preset versions to be accepted.
    StandinLibrary library;
    int major;
    int minor;
    bool passes;
    int refusalCode;
};

// The parameter interface is mixed in beside the plug-in fixture, which gives each row a freshly
// set up host as well as GetParam().
class VersionChecks : public PluginHost, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionChecks, WithCatalogueARefusalIsANotice) {
    const VersionCase& c = GetParam();
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto base = std::filesystem::path(::testing::TempDir()) / ("version-checks-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base);
    standinSetBasePath((base.string() + "/").c_str());
    // The version must be in place before the action, since the checks run inside it.
    standinSetVersion(c.library, c.major, c.minor);
    const int32_t result = action(ACTION_GUI);
    // Both outcomes expect exactly one request, so the count cannot tell them apart: style 67 is
    // the import question, style 1 the refusal notice.
    const auto requests = standinTextRequests();
    if (c.passes) {
        // The checks pass and the editor runs on the operator's own screen;
        // the host's screen is back afterwards.
        const auto switches = standinScreenSwitches();
        ASSERT_EQ(switches.size(), 2u);
        EXPECT_EQ(switches[0].screen, 0x3780001);
        EXPECT_EQ(switches[0].mode, 0);
        EXPECT_EQ(switches[1].screen, 1);
        EXPECT_EQ(standinCurrentScreen().screen, 1);
        // The editor opens on an empty project: it asks whether to import
        // the scenes (no answer: no) and leaves when the script has ended.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].style, 67);
        EXPECT_FALSE(standinLogged(c.refusalCode));
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(standinLogged(2400));
    } else {
        // A refusal shown to the user counts as handled: the action answers 0 and logs nothing,
        // whereas without a catalogue it answers -1 and logs the code.
        EXPECT_EQ(result, 0);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].title, u"lumoria2");
        EXPECT_NE(requests[0].text.find(u"too old"), std::u16string::npos);
        EXPECT_EQ(requests[0].style, 1);
        // The refusal comes before the editor takes over the screen.
        EXPECT_TRUE(standinScreenSwitches().empty());
        EXPECT_FALSE(standinLogged(c.refusalCode));
    }
    std::filesystem::remove_all(base);
}

TEST_P(VersionChecks, WithoutCatalogueARefusalIsLogged) {
    const VersionCase& c = GetParam();
    // The directory exists but holds nothing, so no message texts can be found in it.
    const auto empty = std::filesystem::path(::testing::TempDir()) / "no-resources";
    std::filesystem::create_directories(empty);
    standinSetResourceDir(empty.string());
    standinSetVersion(c.library, c.major, c.minor);
    const int32_t result = action(ACTION_GUI);
    // This holds for passing rows too: without the catalogue the editor opens without its import
    // question.
    EXPECT_TRUE(standinTextRequests().empty());
    if (c.passes) {
        EXPECT_FALSE(standinLogged(c.refusalCode));
        EXPECT_EQ(standinScreenSwitches().size(), 2u);
    } else {
        EXPECT_EQ(result, -1);
        // Comparing the whole list also proves that no second message was logged.
        EXPECT_EQ(standinLogCodes(), std::vector<int>{c.refusalCode});
        EXPECT_EQ(standinLogEntries()[0].level, 4);
        EXPECT_EQ(standinLogEntries()[0].module, "src\\lumoria2");
    }
}

// The rows sit on either side of each minimum: 11.131, 5.11 and 117.68. The major number decides
// first: 10.500 is refused although 500 exceeds 131, and 12.0 passes although 0 is below it.
INSTANTIATE_TEST_SUITE_P(Thresholds, VersionChecks,
                         ::testing::Values(VersionCase{StandinLibrary::SceneList, 11, 130, false, 10434},
                                           VersionCase{StandinLibrary::SceneList, 11, 131, true, 10434},
                                           VersionCase{StandinLibrary::SceneList, 12, 0, true, 10434},
                                           VersionCase{StandinLibrary::SceneList, 10, 500, false, 10434},
                                           VersionCase{StandinLibrary::OperatorSupport, 5, 10, false, 10453},
                                           VersionCase{StandinLibrary::OperatorSupport, 5, 11, true, 10453},
                                           VersionCase{StandinLibrary::Requesters, 117, 67, false, 10472},
                                           VersionCase{StandinLibrary::Requesters, 117, 68, true, 10472},
                                           VersionCase{StandinLibrary::Requesters, 118, 0, true, 10472}));

// Two libraries are too old at once, yet the log holds just 10453: the first refusal ends the
// checks, so 10472 never appears. Reordering the checks would change the code reported.
TEST_F(OperatorEntry, FirstRefusingCheckWins) {
    standinSetResourceDir(::testing::TempDir() + "/none");
    standinSetVersion(StandinLibrary::OperatorSupport, 4, 0);
    standinSetVersion(StandinLibrary::Requesters, 100, 0);
    EXPECT_EQ(action(ACTION_GUI), -1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{10453});
}

TEST_F(OperatorEntry, RenderingExportsWithoutAPictureAnswerNull) {
    Element element = {};
    element.kind = ELEM_PHOTO;  // no scene behind it
    EXPECT_EQ(plugin.getFinalField(&element, 1), nullptr);
    EXPECT_EQ(plugin.getFinalField(nullptr, 1), nullptr);
    EXPECT_EQ(plugin.getImageNew(&element, 0), nullptr);
    EXPECT_EQ(plugin.getImageNew(nullptr, 0), nullptr);
    EXPECT_EQ(plugin.getFinalCollage(&element, 0, 0, 0), nullptr);
    EXPECT_EQ(plugin.getFinalCameraPath(&element, 0, 0, 0), nullptr);
    // These two exports answer a question rather than return a picture, so an element with nothing
    // behind it gives 0.
    EXPECT_EQ(plugin.collageHasAnim(&element), 0);
    EXPECT_EQ(plugin.collageHasFades(&element), 0);
    // The photo handed in is consumed even when nothing comes back.
    const int before = standinLiveImageCount();
    // The allocation happens while the argument is evaluated, raising the live count by one; a
    // count equal to the earlier one therefore means that the call freed the photo despite the
    // null element.
    EXPECT_EQ(plugin.doPhoto(nullptr, opAllocImage(16, 16, 1, 0)), nullptr);
    EXPECT_EQ(standinLiveImageCount(), before);
    EXPECT_EQ(plugin.doPhoto(&element, nullptr), nullptr);
}

}  // namespace
