// The bin and batch choosers of the main window: rendered clips handed to the
// host project's scene bin, pictures exported, the whole show rendered and
// its camera paths deleted; judged by the host project afterwards.
#include <filesystem>
#include <string>
#include <vector>

#include "editor_session.h"

namespace {

using SceneBin = EditorSession;

std::u16string clipName(int32_t uid) { return standinToText("rendered element " + std::to_string(uid)); }

constexpr const char* kAddToBin = "key 'x'\nclick \"Add to the scene bin\"\n";

bool noticeShown(const std::string& start) {
    for (const StandinTextRequest& r : standinTextRequests())
        if (r.text.rfind(standinToText(start), 0) == 0) return true;
    return false;
}

TEST_F(SceneBin, AddingRendersTheElementAndNamesEachCopyUniquely) {
    addPhotos(1);
    importAll();
    const int scenes = nslGetSceneListCount();
    EXPECT_EQ(edit(std::string(kAddToBin) + kAddToBin), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    const Element e = firstStored();
    EXPECT_NE(e.renderedRecord, 0);
    const std::vector<std::u16string> expected = {clipName(e.uid), clipName(e.uid) + u" 2"};
    EXPECT_EQ(standinSceneBin(), expected);
    EXPECT_EQ(nslGetSceneListCount(), scenes + 2);
    EXPECT_TRUE(noticeShown("The element has been added"));
    // The project directory keeps the bin for the next session.
    std::vector<std::u16string> kept;
    EXPECT_EQ(standinReadSceneBin(projectDir().string(), kept), 2);
    EXPECT_EQ(kept, expected);
}

TEST_F(SceneBin, AFailingRenderAddsNothingAndShowsNoNotice) {
    const std::string photo = addPhotoFile("gone");
    importAll();
    std::filesystem::remove(photo);
    EXPECT_EQ(edit(kAddToBin), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_TRUE(standinSceneBin().empty());
    EXPECT_FALSE(noticeShown("The element has been added"));
    EXPECT_EQ(firstStored().renderedRecord, 0);
}

TEST_F(SceneBin, ACancelledChooserDoesNothing) {
    addPhotos(1);
    importAll();
    EXPECT_EQ(edit("key 'x'\nclick \"Cancel\"\nkey 'o'\nclose\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(firstStored().renderedRecord, 0);
    EXPECT_TRUE(standinSceneBin().empty());
}

// Three photos, the second excluded: the batch renders the other two and adds
// their clips in show order, waiting once per included element.
TEST_F(SceneBin, RenderAndAddKeepsTheShowOrderAndWaitsOncePerIncludedElement) {
    addPhotos(3);
    importAll();
    changeStored([](Element& e) { e.inShow = e.uid % 2; });
    std::vector<int32_t> uids, rendered;
    forEachStored([&](const Element& e) { uids.push_back(e.uid); });
    ASSERT_EQ(uids.size(), 3u);
    EXPECT_EQ(edit("key 'o'\nclick \"Render and add to the scene bin\"\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    std::vector<std::u16string> expected;
    forEachStored([&](const Element& e) {
        rendered.push_back(e.renderedRecord != 0);
        if (e.inShow) expected.push_back(clipName(e.uid));
    });
    EXPECT_EQ(rendered, (std::vector<int32_t>{1, 0, 1}));
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(standinSceneBin(), expected);
    EXPECT_EQ(standinWaits(), (std::vector<uint32_t>{200, 200}));
    ASSERT_FALSE(standinMeters().empty());
    EXPECT_EQ(standinMeters().back().maximum, 2);
}

// The second photo's file is gone: the render pass stops there, and nothing
// of the half-rendered show goes to the bin.
TEST_F(SceneBin, RenderAndAddStopsWhenARenderFails) {
    addPhotos(1);
    const std::string photo = addPhotoFile("gone");
    addPhotos(1);
    importAll();
    std::filesystem::remove(photo);
    EXPECT_EQ(edit("key 'o'\nclick \"Render and add to the scene bin\"\n"), 0);
    std::vector<int32_t> rendered;
    forEachStored([&](const Element& e) { rendered.push_back(e.renderedRecord != 0); });
    EXPECT_EQ(rendered, (std::vector<int32_t>{1, 0, 0}));
    EXPECT_TRUE(standinSceneBin().empty());
    EXPECT_TRUE(standinWaits().empty());
}

TEST_F(SceneBin, RenderingTheShowSkipsExcludedAndRenderedElements) {
    addPhotos(3);
    importAll();
    changeStored([](Element& e) { e.inShow = e.uid % 2; });
    EXPECT_EQ(edit("key 'o'\nclick \"Render\"\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    std::vector<int32_t> rendered;
    forEachStored([&](const Element& e) { rendered.push_back(e.renderedRecord != 0); });
    EXPECT_EQ(rendered, (std::vector<int32_t>{1, 0, 1}));
    EXPECT_TRUE(standinSceneBin().empty());
}

// Two photos with rendered camera paths: deleting all paths deletes each clip
// once, with one save hook call per path; "no" keeps them.
TEST_F(SceneBin, DeletingAllCameraPathsFreesEachPathOnce) {
    addPhotos(2);
    importAll();
    const std::string makePath = "key 'd'\nclose\nkey 0xE011\n";
    EXPECT_EQ(edit(makePath), 0);
    EXPECT_EQ(edit("click @640,620 1\n" + makePath), 0);
    EXPECT_EQ(edit("key 'o'\nclick \"Render\"\n"), 0);
    int paths = 0;
    forEachStored([&](const Element& e) { paths += e.cameraPath && e.cameraPath->renderedClip; });
    ASSERT_EQ(paths, 2);
    // The save hook calls of a run that deletes, against those of one that does not.
    const auto hooksOf = [&](const std::string& answer) {
        const int before = standinSaveHookCalls();
        EXPECT_EQ(edit("answer " + answer + "\nkey 'o'\nclick \"Delete all camera paths\"\n"), 0);
        EXPECT_EQ(standinScriptErrors(), 0);
        return standinSaveHookCalls() - before;
    };
    const int kept = hooksOf("no");
    paths = 0;
    forEachStored([&](const Element& e) { paths += e.cameraPath != nullptr; });
    EXPECT_EQ(paths, 2);
    EXPECT_EQ(hooksOf("yes") - kept, 2);
    forEachStored([&](const Element& e) { EXPECT_EQ(e.cameraPath, nullptr); });
}

// Export: a turned photo goes to the JPEG file the user names, turned; in a
// host mode without export only the notice shows.
TEST_F(SceneBin, ExportWritesTheAdjustedPictureUnlessTheModeForbidsIt) {
    addPhotos(1);
    importAll();
    const std::string file = (base / "export.jpg").string();
    standinSetScript("key 'j'\nanswer-file " + file + "\nkey 'x'\nclick \"Export the picture\"\n");
    EXPECT_EQ(action(ACTION_GUI, 0x10), 0);
    EXPECT_TRUE(noticeShown("Picture export is not available"));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(edit("answer-file " + file + "\nkey 'x'\nclick \"Export the picture\"\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    ASSERT_TRUE(std::filesystem::exists(file));
    const AVRecord exported = standinAddSceneFile(file);
    int32_t width = 0, height = 0;
    ASSERT_EQ(nslGetLumoriaSize(exported, &width, &height), 0);
    EXPECT_EQ(width, 48);
    EXPECT_EQ(height, 64);
}

}  // namespace
