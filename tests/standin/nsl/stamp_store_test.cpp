// Stored thumbnails: written with the element list as one file per uid,
// given back when the list is read, removed by nslDeleteLumoria2Stamp.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host_image.h"
#include "host_list.h"
#include "host_nsl.h"
#include "project_records.h"
#include "standin/standin.h"

namespace fs = std::filesystem;

namespace {

// Takes a host list through write, free and read against a scratch folder. Elements built by add()
// are written out and freed before the same list is filled again, so a stamp seen after a read
// comes from its file and not from memory. SetUp and TearDown leave neither elements nor files for
// the next test.
class StampStore : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        standinSetLogLevel(0);
        // The process id keeps parallel runs apart; tests within one process share the path, so it
        // is emptied first.
        dir_ = fs::temp_directory_path() / ("lumoria2-stamps-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        listInit(&list_);
    }
    void TearDown() override {
        nslFreeLumoria2Project(dir_.c_str(), &list_, 0);
        fs::remove_all(dir_);
    }
    Element* add(int32_t uid, bool withStamp) {
        // Zeroed memory matters: without withStamp the stamp stays null, and the tests rely on
        // that.
        auto* e = static_cast<Element*>(std::calloc(1, sizeof(Element)));
        e->kind = ELEM_PHOTO;
        e->uid = uid;
        e->brightness = e->contrast = e->saturation = 100;
        if (withStamp) {
            e->stamp = opAllocImage(42, 24, 1, 0);
            gxSetImage(e->stamp, 0x908080FF, 0);
        }
        listAppend(&list_, e);
        return e;
    }
    fs::path dir_;
    HostList list_{};
};

TEST_F(StampStore, StampsAreStoredPerUidReadBackAndDeleted) {
    add(7, true);
    add(8, false);
    ASSERT_EQ(nslWriteLumoria2Project(dir_.c_str(), &list_, 2), 0);
    EXPECT_TRUE(fs::exists(dir_ / "stamp-7.png"));
    EXPECT_FALSE(fs::exists(dir_ / "stamp-8.png"));
    nslFreeLumoria2Project(dir_.c_str(), &list_, 0);
    // No live image left means the free released stamp 7 too.
    EXPECT_EQ(standinLiveImageCount(), 0);

    ASSERT_EQ(nslReadLumoria2Project(dir_.c_str(), &list_), 0);
    ASSERT_EQ(listCount(&list_), 2);
    // listNth counts from 1, so uid 7 is at 1 and uid 8 at 2.
    auto* first = static_cast<Element*>(listNth(&list_, 1));
    auto* second = static_cast<Element*>(listNth(&list_, 2));
    ASSERT_NE(first->stamp, nullptr);
    EXPECT_EQ(first->stamp->width, 42);
    EXPECT_EQ(first->stamp->height, 24);
    EXPECT_EQ(second->stamp, nullptr);

    const int before = standinStampDeletions();
    EXPECT_EQ(nslDeleteLumoria2Stamp(dir_.c_str(), first), 0);
    EXPECT_FALSE(fs::exists(dir_ / "stamp-7.png"));
    EXPECT_EQ(nslDeleteLumoria2Stamp(dir_.c_str(), second), 0);  // none stored: nothing to do
    // The counter rises by 2 although only one file existed: a call that finds no stamp counts as
    // well.
    EXPECT_EQ(standinStampDeletions(), before + 2);

    // The element keeps its stamp in memory until the plug-in frees it; a new
    // read finds none stored.
    nslFreeLumoria2Project(dir_.c_str(), &list_, 0);
    // A missing stamp file does not fail the read; the element just comes back with a null stamp.
    ASSERT_EQ(nslReadLumoria2Project(dir_.c_str(), &list_), 0);
    EXPECT_EQ(static_cast<Element*>(listNth(&list_, 1))->stamp, nullptr);
}

TEST_F(StampStore, AnUnreadableStoredStampIsLeftForTheListViewToRemake) {
    // Written without a stamp, so the text put in stamp-3.png below is all the read finds for uid
    // 3.
    add(3, false);
    ASSERT_EQ(nslWriteLumoria2Project(dir_.c_str(), &list_, 2), 0);
    nslFreeLumoria2Project(dir_.c_str(), &list_, 0);
    { std::FILE* f = std::fopen((dir_ / "stamp-3.png").c_str(), "wb"); std::fputs("not a picture", f); std::fclose(f); }
    ASSERT_EQ(nslReadLumoria2Project(dir_.c_str(), &list_), 0);
    ASSERT_EQ(listCount(&list_), 1);
    EXPECT_EQ(static_cast<Element*>(listFirst(&list_))->stamp, nullptr);
}

}  // namespace
