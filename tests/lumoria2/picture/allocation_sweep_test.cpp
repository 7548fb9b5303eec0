// Allocation sweeps: a render is run once to count its image allocations,
// then once for every n up to that count with the n-th allocation failing.
// Each failing run hands back no picture, the whole run's picture, or one
// whose failure was logged, never one with pixels nothing wrote; it frees
// everything it made and leaves the element as it was.
#include <gtest/gtest.h>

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

}  // namespace
