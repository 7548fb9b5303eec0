// Allocation sweeps: a render is run once to count its image allocations,
// then once for every n up to that count with the n-th allocation failing.
// Each failing run hands back no picture, the whole run's picture, or one
// whose failure was logged, never one with pixels nothing wrote; it frees
// everything it made and leaves the element as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <functional>
#include <string>
#include <vector>

#include "gui/camera_path/camera_path_model.h"
#include "gui/collage/collage_sources.h"
#include "host_image.h"
#include "host_nsl.h"
#include "lumoria2/entry/exports.h"
#include "lumoria2/render/preview_state.h"
#include "splpath/spl_path.h"
#include "support/camera_keys.h"
#include "support/collage_fixture.h"
#include "support/pixels.h"

namespace {

class AllocationSweep : public CollageTest {
protected:
    void SetUp() override {
        CollageTest::SetUp();
        previewState = {};
        Image* picture = opAllocImage(400, 300, IMAGE_FORMAT_YUVA, 0);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) at(picture, x, y) = (uint32_t(16 + x % 200) << 24) | ((16 + y % 200) << 16) | 0x80FF;
        photo = photoOf(picture, "gradient");
        photo->brightness = 60;
        photo->rotation = 90;
        photo->fineAngle = 3.0;
    }
    void TearDown() override {
        cameraPathFree(photo->cameraPath);
        photo->cameraPath = nullptr;
        collagePictureCacheFree();
        previewState = {};
        CollageTest::TearDown();
    }
    // Everything kept from one run to the next is dropped, so that every run
    // makes the same allocations.
    static void forget() {
        stillCacheFree();
        collagePictureCacheFree();
    }
    void sweep(const char* what, Element* element, const std::function<Image*()>& render) {
        forget();
        const int live = standinLiveImageCount();
        const int first = standinImageAllocations();
        Image* whole = render();
        ASSERT_NE(whole, nullptr) << what;
        forget();
        const int total = standinImageAllocations() - first;
        ASSERT_GT(total, 0) << what;
        ASSERT_EQ(standinLiveImageCount(), live + 1) << what;
        Element before;
        std::memcpy(&before, element, sizeof before);
        for (int n = 1; n <= total; ++n) {
            standinClearLog();
            standinFailAllocation(n);
            Image* got = render();
            standinFailAllocation(0);
            // A picture handed back after a failure is the whole run's, or
            // the failure is in the log; else the caller sees no picture.
            EXPECT_TRUE(got == nullptr || samePixels(got, whole) || !standinLogCodes().empty())
                << what << ": allocation " << n << " of " << total;
            if (got) {
                int unwritten = 0;
                for (int i = 0; i < got->width * got->height; ++i) unwritten += words(got)[i] == 0xA0C03377u;
                EXPECT_EQ(unwritten, 0) << what << ": allocation " << n << " of " << total;
            }
            opFreeImage(got);
            forget();
            EXPECT_EQ(standinLiveImageCount(), live + 1) << what << ": allocation " << n << " of " << total;
            EXPECT_EQ(std::memcmp(&before, element, sizeof before), 0) << what << ": allocation " << n;
        }
        opFreeImage(whole);
    }
    Element* photo = nullptr;
};

TEST_F(AllocationSweep, PhotoRenders) {
    sweep("final field", photo, [&] { return lumoria2GetFinalField(photo, 1); });
    sweep("new image", photo, [&] { return lumoria2GetImageNew(photo, 0); });
}

TEST_F(AllocationSweep, CameraPathRender) {
    photo->cameraPath = makeCameraPath({{.x = 100, .y = 100, .hold = 5, .travel = 5, .sizeIn = 200, .sizeOut = 180},
                                        {.x = 200, .y = 150, .hold = 5, .sizeIn = 100, .sizeOut = 100}});
    ASSERT_EQ(cameraPathBuildSplPath(photo, 300, 400), 0);
    ASSERT_EQ(splPathBuildFields(photo->cameraPath->splPath, static_cast<uint32_t>(cameraPathLength(photo->cameraPath))), 0);
    sweep("camera path field", photo, [&] { return lumoria2GetFinalCameraPath(photo, 0, 7, 0); });
}

TEST_F(AllocationSweep, CollageRender) {
    useSquarePixels();
    Element* collage = addCollage();
    CollageItem* picture = addPictureItem(collage->collage, photo->uid);
    picture->itemWidth = 200, picture->itemHeight = 150;
    picture->centreX = 200, picture->centreY = 200, picture->placed = 1;
    picture->frameOn = 1, picture->shadowOn = 1, picture->angle = 10.0;
    CollageItem* colour = placeItem(collage->collage, ITEM_COLOUR, 500, 300);
    colour->itemWidth = 100, colour->itemHeight = 80;
    sweep("collage field", collage, [&] { return lumoria2GetFinalCollage(collage, 0, 3, 0); });
}

}  // namespace

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The element list stored with its stamp read back with the n-th image
// allocation failing: the read logs the code of the place, gives back the
// whole list or none, leaks nothing and leaves the stored files as they
// were. (Writing the store makes no image: the stamps are written from their
// own pixels.)
TEST_F(AllocationSweep, ProjectStoreRead) {
    const fs::path dir = fs::path(file("store"));
    fs::create_directories(dir);
    HostList list{};
    listInit(&list);
    auto addElement = [&](int32_t uid) {
        auto* e = static_cast<Element*>(std::calloc(1, sizeof(Element)));
        e->kind = ELEM_PHOTO;
        e->uid = uid;
        e->avRecord = photo->avRecord;
        e->stamp = opAllocImage(42, 24, 1, 0);
        gxSetImage(e->stamp, 0x908080FF + (uid << 24), 0);
        listAppend(&list, e);
    };
    addElement(7);
    ASSERT_EQ(nslWriteLumoria2Project(dir.c_str(), &list, 2), 0);
    std::map<std::string, std::string> stored;
    auto storedFiles = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) files[entry.path().filename().string()] = contents(entry.path());
        return files;
    };
    stored = storedFiles();
    nslFreeLumoria2Project(dir.c_str(), &list, 0);
    HostList back{};
    listInit(&back);
    const int live = standinLiveImageCount();
    const int before = standinImageAllocations();
    ASSERT_EQ(nslReadLumoria2Project(dir.c_str(), &back), 0);
    const int reads = standinImageAllocations() - before;
    ASSERT_GT(reads, 0);
    nslFreeLumoria2Project(dir.c_str(), &back, 0);
    for (int n = 1; n <= reads; ++n) {
        standinClearLog();
        standinFailAllocation(n);
        const int32_t result = nslReadLumoria2Project(dir.c_str(), &back);
        standinFailAllocation(0);
        EXPECT_FALSE(standinLogCodes().empty()) << "read, allocation " << n;
        EXPECT_TRUE(result == -1 || listCount(&back) == 1) << "read, allocation " << n;
        nslFreeLumoria2Project(dir.c_str(), &back, 0);
        EXPECT_EQ(storedFiles(), stored) << "read, allocation " << n;
        EXPECT_EQ(standinLiveImageCount(), live) << "read, allocation " << n;
    }
}

// The element list and its stamps written over a stored project with a full
// disk at every byte: the write asks for no image, so the sweep is over the
// bytes it writes. A write that fails logs 7103 and leaves every stored file
// as it was; one whose thumbnail alone fails logs 7106, stores the new list
// and leaves that thumbnail whole; nothing is left under a temporary name, no
// image or file is left open.
TEST_F(AllocationSweep, ProjectStoreWrite) {
    const fs::path dir = fs::path(file("store-write"));
    fs::create_directories(dir);
    auto makeList = [&](HostList& list, uint32_t luma, int count) {
        listInit(&list);
        for (int i = 0; i < count; ++i) {
            auto* e = static_cast<Element*>(std::calloc(1, sizeof(Element)));
            e->kind = ELEM_PHOTO;
            e->uid = 7 + i;
            e->duration = static_cast<int32_t>(luma);
            e->stamp = opAllocImage(42, 24, 1, 0);
            for (int p = 0; p < 42 * 24; ++p) words(e->stamp)[p] = ((luma + p) & 0xFF) << 24 | 0x8080FF;
            listAppend(&list, e);
        }
    };
    auto filesOf = [](const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files[entry.path().filename().string()] = contents(entry.path());
        return files;
    };
    auto storedFiles = [&] { return filesOf(dir); };
    auto openFiles = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}); };
    HostList old{}, now{};
    makeList(old, 40, 1);
    ASSERT_EQ(nslWriteLumoria2Project(dir.c_str(), &old, 2), 0);
    nslFreeLumoria2Project(dir.c_str(), &old, 0);
    const std::map<std::string, std::string> stored = storedFiles();
    makeList(now, 90, 2);
    const int images = standinImageAllocations(), live = standinLiveImageCount();
    const auto files = openFiles();
    // The new files, written whole into a folder of their own.
    const fs::path wholeDir = fs::path(file("store-whole"));
    fs::create_directories(wholeDir);
    ASSERT_EQ(nslWriteLumoria2Project(wholeDir.c_str(), &now, 2), 0);
    const std::map<std::string, std::string> whole = filesOf(wholeDir);
    size_t total = 0;
    for (const auto& [name, bytes] : whole) total = std::max(total, bytes.size());
    ASSERT_EQ(standinImageAllocations(), images);
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    int failed = 0, stampsFailed = 0;
    for (size_t limit = 0; limit < total; ++limit) {
        standinClearLog();
        rlimit cut = saved;
        cut.rlim_cur = limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
        const int32_t result = nslWriteLumoria2Project(dir.c_str(), &now, 2);
        setrlimit(RLIMIT_FSIZE, &saved);
        const std::map<std::string, std::string> after = storedFiles();
        SCOPED_TRACE("limit " + std::to_string(limit));
        if (result != 0) {
            ++failed;
            EXPECT_EQ(standinLogCodes(), std::vector<int>{7103});
            EXPECT_EQ(after, stored);
        } else {
            ++stampsFailed;
            EXPECT_TRUE(standinLogged(7106));
            // The new list; each thumbnail whole: the stored one or the new one.
            EXPECT_EQ(after.at(standinProjectFileName()), whole.at(standinProjectFileName()));
            for (const auto& [name, bytes] : after) {
                const auto before = stored.find(name);
                EXPECT_TRUE((before != stored.end() && before->second == bytes) || whole.at(name) == bytes) << name;
            }
            // Put back what was stored, for the next limit.
            for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
            for (const auto& [name, bytes] : stored) std::ofstream(dir / name, std::ios::binary) << bytes;
        }
        // No file under a temporary name.
        for (const auto& [name, bytes] : after) {
            EXPECT_TRUE(name == standinProjectFileName() || (name.rfind("stamp-", 0) == 0 && name.ends_with(".png")))
                << name;
        }
        EXPECT_EQ(standinLiveImageCount(), live);
        EXPECT_EQ(openFiles(), files);
    }
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_GT(failed, 0);
    EXPECT_GT(stampsFailed, 0);
    EXPECT_EQ(standinImageAllocations(), images);
    nslFreeLumoria2Project(dir.c_str(), &now, 0);
}

}  // namespace
