// Start-up and shutdown: catalogues, queue, host entries, the project
// directory, settings and element list, the host mode bit and the screen size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_folder.h"
#include "gui/collage/collage_sources.h"
#include "host_image.h"
#include "host_list.h"
#include "host_msgq.h"
#include "host_nsl.h"
#include "host_res.h"
#include "gui/collage/collage_model.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/project/show_settings.h"
#include "lumoria2/entry/startup.h"
#include "gui/collage/collage_sources.h"
#include "project_records.h"
#include "standin/standin.h"

namespace fs = std::filesystem;

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        standinSetLogLevel(0);
        base_ = freshTestFolder("lumoria2-startup");
        standinSetBasePath((base_.string() + "/").c_str());
        standinSetActiveProject(0);
        standinSetScreenSize(1280, 720);
    }
    void TearDown() override {
        shutdown();
        fs::remove_all(base_);
        standinReset();
    }

    // Folders count from 1 while the host's active project counts from 0, so active project 4 is
    // project(5).
    fs::path project(int number = 1) const { return base_ / "lumoria2" / ("project" + std::to_string(number)); }

    // Stores a list the way a previous session left it.
    struct StoredElement {
        // 0 stands for an element without a render.
        AVRecord rendered;
        // A rect with -1 in it is one that startup leaves unscaled.
        std::array<int16_t, 4> rect;
        AVRecord cameraClip = 0;  // a camera path with this rendered clip, when not 0
    };
    // Builds the elements in a list of its own, writes that list to the folder of project 1 and
    // frees it again, so the global ElementList is not touched and the next startup has to read
    // everything from disk.
    void storeElements(const std::vector<StoredElement>& elements) {
        HostList list = {};
        listInit(&list);
        int32_t uid = 100;
        for (const auto& [rendered, rect, clip] : elements) {
            // Zeroed memory matters here: the fields not set below, cameraPath among them, have to
            // read as absent when the list is written.
            auto* e = static_cast<Element*>(std::calloc(1, sizeof(Element)));
            e->kind = ELEM_PHOTO;
            e->uid = ++uid;
            e->avRecord = standinNewAVRecord("photo.jpg", StandinMedia::Photo, 1);
            e->renderedRecord = rendered;
            for (int i = 0; i < 4; ++i) e->editRect[i] = rect[i];
            if (clip) {
                e->cameraPath = static_cast<CameraPath*>(std::calloc(1, sizeof(CameraPath)));
                listInit(&e->cameraPath->keys);
                e->cameraPath->renderedClip = clip;
            }
            listAppend(&list, e);
        }
        fs::create_directories(project());
        ASSERT_EQ(nslWriteLumoria2Project(project().c_str(), &list, 2), 0);
        nslFreeLumoria2Project(project().c_str(), &list, 0);
    }

    // Two rendered photos and, between them, one whose camera path has a rendered clip.
    void storeRenderedElements() {
        const AVRecord rendered1 = standinNewAVRecord("render a", StandinMedia::Video, 50);
        const AVRecord rendered2 = standinNewAVRecord("render b", StandinMedia::Video, 50);
        const AVRecord clip = standinNewAVRecord("camera path render", StandinMedia::Video, 80);
        // The middle element has no render of its own, just the clip on its camera path, so both
        // places a render can be kept are covered and renderedCount gives 1 + 1 + 1 = 3.
        storeElements({{rendered1, {-1, -1, -1, -1}}, {0, {-1, -1, -1, -1}, clip}, {rendered2, {-1, -1, -1, -1}}});
    }

    // Reads the open session's list in order, so the result can be compared with the rects in the
    // order they were stored.
    std::vector<std::array<int16_t, 4>> editRects() const {
        std::vector<std::array<int16_t, 4>> out;
        for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e)))
            out.push_back({e->editRect[0], e->editRect[1], e->editRect[2], e->editRect[3]});
        return out;
    }

    // An element can add 2, one for its own render and one for its camera path's clip; a missing
    // camera path is tested first and adds nothing.
    int renderedCount() const {
        int n = 0;
        for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e)))
            n += (e->renderedRecord != 0) + (e->cameraPath && e->cameraPath->renderedClip != 0);
        return n;
    }

    // Keeps the log's order and takes one exact level, so comparing the result with a one-code
    // list also proves that nothing else was logged at that level.
    static std::vector<int> codesAt(int level) {
        std::vector<int> codes;
        for (const auto& entry : standinLogEntries())
            if (entry.level == level) codes.push_back(entry.code);
        return codes;
    }
    // The scaler lookup reports at level 6, whether it succeeds (1400) or falls back (1396); the
    // failures of startup are read at level 4.
    static std::vector<int> infoCodes() { return codesAt(6); }

    fs::path base_;
};

TEST_F(Startup, OpensTheProjectDirectoryOfTheActiveProjectAndWritesBackAtShutdown) {
    ASSERT_EQ(startup(0), 0);
    EXPECT_EQ(fs::path(projectDir), project(1));  // active project 0 is "project1"
    EXPECT_TRUE(fs::is_directory(project(1)));
    EXPECT_TRUE(fs::exists(project(1) / "lmset.dat"));  // defaults written at once
    ASSERT_NE(stringCatalogue, nullptr);
    ASSERT_NE(imageCatalogue, nullptr);
    EXPECT_NE(resGetImage(imageCatalogue, 34), nullptr);
    ASSERT_NE(editorQueue, nullptr);
    EXPECT_EQ(msgQInfoGet(editorQueue), 0);
    EXPECT_NE(saveProjectHook, nullptr);
    EXPECT_NE(scaleCallback, nullptr);
    EXPECT_EQ(infoCodes(), std::vector<int>{1400});  // "opScaleImage" found
    EXPECT_EQ(showSettings.savedScreenWidth, 1280);
    EXPECT_EQ(showSettings.savedScreenHeight, 720);

    // Changed in memory alone: the value can reach the third session below only if shutdown writes
    // the settings.
    showSettings.pictureDurationIndex = 7;
    ASSERT_EQ(shutdown(), 0);
    EXPECT_EQ(stringCatalogue, nullptr);
    EXPECT_EQ(imageCatalogue, nullptr);
    EXPECT_EQ(editorQueue, nullptr);
    EXPECT_TRUE(fs::exists(project(1) / standinProjectFileName()));

    // Opening another project in between shows that the 7 does not leak through the global
    // settings: project 5 starts with the default 4.
    standinSetActiveProject(4);
    ASSERT_EQ(startup(0), 0);
    EXPECT_EQ(fs::path(projectDir), project(5));
    EXPECT_EQ(showSettings.pictureDurationIndex, 4);  // a project of its own
    shutdown();
    standinSetActiveProject(0);
    ASSERT_EQ(startup(0), 0);
    EXPECT_EQ(showSettings.pictureDurationIndex, 7);  // written at shutdown
    // The test set the index and not the frame count, a separate field that has to agree with
    // index 7 after the reload.
    EXPECT_EQ(showSettings.pictureDurationFrames, 375);
}

// The still picture kept for the next fetch is released with everything else.
TEST_F(Startup, ShutdownReleasesTheCachedStillPicture) {
    Image* photo = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
    ASSERT_NE(photo, nullptr);
    Element element = {};
    element.kind = ELEM_PHOTO;
    element.uid = 9;
    element.avRecord = standinAddPictureScene("cached", photo);
    opFreeImage(photo);
    // Counted after the test's own photo is freed and before the catalogues load, so shutdown has
    // to bring the count back to exactly this number.
    const int before = standinLiveImageCount();
    ASSERT_EQ(startup(0), 0);
    // A second base line, with the catalogue's icons loaded, which leaves the cached still as the
    // one extra image below.
    const int opened = standinLiveImageCount();
    Image* copy = elementStillPicture(&element);
    ASSERT_NE(copy, nullptr);
    // The caller owns the copy it gets and frees it; the picture still counted afterwards belongs
    // to the cache.
    opFreeImage(copy);
    EXPECT_EQ(standinLiveImageCount(), opened + 1);  // the cached picture
    Image* kept = opAllocImage(16, 16, IMAGE_FORMAT_YUVA, 0);
    ASSERT_NE(kept, nullptr);
    CollageKey key;
    collageKeepPicture(key.add(1), kept);
    // The test gives up its own hold on the picture, and the cache's byte count stays above zero
    // without it.
    opFreeImage(kept);
    ASSERT_GT(collagePictureCacheBytes(), 0u);
    ASSERT_EQ(shutdown(), 0);
    EXPECT_EQ(standinLiveImageCount(), before);  // the cache and the catalogue's icons are gone
    EXPECT_EQ(collagePictureCacheBytes(), 0u);   // and the kept collage pictures
    // The next fetch reads the photo again rather than a freed picture.
    const int fetches = standinPhotoFetches();
    // The element is a local that was never put in ElementList, so shutdown did not free it and it
    // can be asked for again. A cache entry that outlived the shutdown would show as an unchanged
    // fetch count.
    ASSERT_EQ(startup(0), 0);
    copy = elementStillPicture(&element);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(standinPhotoFetches(), fetches + 1);
    EXPECT_EQ(copy->width, 64);
    opFreeImage(copy);
}

// A missing symbol is no failure: startup still returns 0, and code 1396 takes the place of 1400.
TEST_F(Startup, ScalerFallsBackToTheHostsOwnWhenNotFoundByName) {
    standinHideSymbol("opScaleImage", true);
    ASSERT_EQ(startup(0), 0);
    EXPECT_EQ(scaleCallback, &txOpScale);
    EXPECT_EQ(infoCodes(), std::vector<int>{1396});
}

TEST_F(Startup, FailuresAreLoggedAndShutdownWritesNothing) {
    // A resource folder with the strings but without icons, then with neither.
    const fs::path resources = base_ / "resources";
    fs::create_directories(resources / "catalogue" / "lumoria2");
    std::ofstream(resources / "catalogue" / "lumoria2" / "entry.txt") << "10 lumoria2\n";
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the two folders are
        // passed as arguments.
        void (*arrange)(const fs::path& base, const fs::path& resources);
        // The one code expected at level 4; a second failure logged after the first would make the
        // comparison fail.
        int code;
    };
    const Case cases[] = {
        {"no string catalogue", [](const fs::path& b, const fs::path&) { standinSetResourceDir((b / "none").string()); },
         1363},
        {"no image catalogue", [](const fs::path&, const fs::path& r) { standinSetResourceDir(r.string()); }, 1370},
        {"no base directory", [](const fs::path&, const fs::path&) { standinSetBasePath(nullptr); }, 1413},
        {"base directory too long",
         [](const fs::path& b, const fs::path&) { standinSetBasePath((b.string() + "/" + std::string(990, 'x') + "/").c_str()); },
         1414},
        {"project number too long for the rest",
         [](const fs::path& b, const fs::path&) {
             // The padding cancels out the length of the test folder: b + 1 + (985 - b) + 1 = 987
             // characters on any machine. Adding "lumoria2" gives 995 and "/project1" then 1004,
             // so the first step fits and the second is refused.
             const std::string path = b.string() + "/" + std::string(985 - b.string().size(), 'y') + "/";
             ASSERT_EQ(path.size() + 8, 995u);  // "lumoria2" fits, "/project1" does not
             standinSetBasePath(path.c_str());
         },
         1414},
    };
    for (const Case& c : cases) {
        standinReset();
        standinSetLogLevel(0);
        standinSetScreenSize(1280, 720);
        standinSetBasePath((base_.string() + "/").c_str());
        // Comes after the working defaults, because it replaces one of them; placed earlier, its
        // base path would be overwritten and the case would open normally.
        c.arrange(base_, resources);
        EXPECT_EQ(startup(0x10), -1) << c.what;
        EXPECT_EQ(codesAt(4), std::vector<int>{c.code}) << c.what;
        EXPECT_STREQ(projectDir, "") << c.what;
        // Drops the failure just checked, so that the log below holds what shutdown alone wrote.
        standinClearLog();
        EXPECT_EQ(shutdown(), 0);
        EXPECT_EQ(standinLogCodes(), std::vector<int>{}) << c.what;
        // With projectDir empty, a settings path put together from it would land in the root of
        // the file system, so that place is checked as well.
        EXPECT_FALSE(fs::exists("/lmset.dat")) << c.what;
        EXPECT_FALSE(fs::exists(project(1) / "lmset.dat")) << c.what;
    }
}

TEST_F(Startup, HostModeBitIsRecordedAndRendersOfTheOtherModeAreCleared) {
    // An opening with the bit only records it.
    ASSERT_EQ(startup(0x10), 0);
    EXPECT_EQ(showSettings.renderedInMode10, 1);
    // The session has to be closed before the renders are stored, or its shutdown would write its
    // own empty list over them.
    shutdown();
    storeRenderedElements();

    // Opening again with the bit keeps the renders.
    ASSERT_EQ(startup(0x10), 0);
    EXPECT_EQ(renderedCount(), 3);
    EXPECT_EQ(standinTextRequests().size(), 0u);
    shutdown();

    // Without it: one notice, every render and camera-path clip deleted (the save hook after each).
    const int records = standinAVRecordCount(), hookCalls = standinSaveHookCalls();
    ASSERT_EQ(startup(0), 0);
    EXPECT_EQ(showSettings.renderedInMode10, 0);
    EXPECT_EQ(renderedCount(), 0);
    EXPECT_EQ(standinAVRecordCount(), records + 3);  // three elements read back, their three renders gone
    EXPECT_EQ(standinSaveHookCalls(), hookCalls + 3);
    // The position counts from 1, so 2 is the middle element, the one stored with a camera path.
    EXPECT_NE(static_cast<Element*>(listNth(&ElementList, 2))->cameraPath, nullptr);  // the path itself stays
    const auto shown = standinTextRequests();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, u"");
    EXPECT_EQ(shown[0].text, reinterpret_cast<const char16_t*>(resGetString(stringCatalogue, 3701)));
    EXPECT_FALSE(shown[0].text.empty());
    shutdown();

    // Bit set then cleared again, now without renders: no notice.
    ASSERT_EQ(startup(0x10), 0);
    shutdown();
    ASSERT_EQ(startup(0), 0);
    EXPECT_EQ(showSettings.renderedInMode10, 0);
    EXPECT_EQ(standinTextRequests().size(), 1u);
}

// The reverse of the change above: renders are cleared on going from the bit to no bit, and kept
// on going from no bit to the bit.
TEST_F(Startup, OpeningWithTheBitAfterARunWithoutItKeepsTheRendersAndRecordsIt) {
    ASSERT_EQ(startup(0), 0);
    EXPECT_EQ(showSettings.renderedInMode10, 0);
    shutdown();
    storeRenderedElements();

    // Renders made without the bit stay when it is set: no notice, nothing deleted.
    const int records = standinAVRecordCount(), hookCalls = standinSaveHookCalls();
    ASSERT_EQ(startup(0x10), 0);
    EXPECT_EQ(showSettings.renderedInMode10, 1);
    EXPECT_EQ(renderedCount(), 3);
    EXPECT_EQ(standinAVRecordCount(), records + 6);  // three elements and their three renders read back, none deleted
    EXPECT_EQ(standinSaveHookCalls(), hookCalls);
    EXPECT_EQ(standinTextRequests().size(), 0u);
    shutdown();

    // The bit was recorded: the next opening without it clears those renders.
    ASSERT_EQ(startup(0), 0);
    EXPECT_EQ(renderedCount(), 0);
    EXPECT_EQ(standinTextRequests().size(), 1u);
}

TEST_F(Startup, EditRectsFollowANewScreenSize) {
    ASSERT_EQ(startup(0), 0);  // settings stored at 1280 x 720
    shutdown();
    storeElements({{0, {100, 50, 400, 350}}, {0, {100, -1, 400, 350}}, {0, {-1, -1, -1, -1}}});

    // Set between the sessions, so startup finds a screen that differs from the stored 1280 x 720.
    // Both axes grow by 1.5: 100 becomes 150, 50 becomes 75, 400 becomes 600 and 350 becomes 525.
    // A single -1, as in the second rect, is enough to keep the whole rect as it was.
    standinSetScreenSize(1920, 1080);
    ASSERT_EQ(startup(0), 0);
    EXPECT_EQ(editRects(), (std::vector<std::array<int16_t, 4>>{
                               {150, 75, 600, 525}, {100, -1, 400, 350}, {-1, -1, -1, -1}}));
}

// What the editor makes is there at the next opening, collages included;
// what the user deleted is gone.
TEST_F(Startup, ElementsAndCollagesSurviveShutdownAndStartup) {
    ASSERT_EQ(startup(0), 0);
    auto* photo = static_cast<Element*>(std::calloc(1, sizeof(Element)));
    photo->kind = ELEM_PHOTO;
    photo->uid = 500;
    photo->avRecord = standinNewAVRecord("photo.jpg", StandinMedia::Photo, 1);
    listAppend(&ElementList, photo);
    auto* collage = static_cast<Element*>(std::calloc(1, sizeof(Element)));
    collage->kind = ELEM_COLLAGE;
    collage->uid = 501;
    collage->duration = 125;
    ASSERT_EQ(collageNew(collage), 0);
    CollageItem* item = collageItemNew(collage->collage, ITEM_COLOUR, 0, nullptr);
    ASSERT_NE(item, nullptr);
    item->angle = 30.0;
    listAppend(&ElementList, collage);
    auto* gone = static_cast<Element*>(std::calloc(1, sizeof(Element)));
    gone->uid = 502;
    gone->avRecord = standinNewAVRecord("gone.jpg", StandinMedia::Photo, 1);
    listAppend(&ElementList, gone);
    // The element was appended first, so this deletes one the list already held; after the restart
    // it must be in neither list.
    ASSERT_EQ(elementDelete(gone, projectDir), 0);
    // Copied now because shutdown frees the list: photo, collage and item must not be followed
    // after it.
    const int16_t width = collage->collage->width;
    const CollageItem before = *item;
    ASSERT_EQ(shutdown(), 0);
    EXPECT_EQ(standinAVRecordCount(), 0);  // stored, then released by the store and the purge

    ASSERT_EQ(startup(0), 0);
    ASSERT_EQ(listCount(&ElementList), 2);
    EXPECT_EQ(listCount(&DeletedElementList), 0);
    // The collage was appended after the photo, so finding it last shows that the order is stored
    // too.
    const auto* back = static_cast<Element*>(listLast(&ElementList));
    EXPECT_EQ(back->uid, 501);
    ASSERT_NE(back->collage, nullptr);
    EXPECT_EQ(back->collage->width, width);
    ASSERT_EQ(listCount(&back->collage->items), 1);
    const auto* backItem = static_cast<const CollageItem*>(listFirst(&back->collage->items));
    EXPECT_EQ(backItem->itemKind, ITEM_COLOUR);
    EXPECT_EQ(backItem->source.colour, before.source.colour);
    EXPECT_EQ(backItem->itemWidth, before.itemWidth);
    // An exact comparison of doubles: the angle has to come back from the file unrounded.
    EXPECT_EQ(backItem->angle, 30.0);
    EXPECT_EQ(standinFromText(nslGetAVRecordName(static_cast<Element*>(listFirst(&ElementList))->avRecord)),
              "photo.jpg");
}

}  // namespace
