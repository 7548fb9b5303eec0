// A host project of small photo scenes on which the main editor runs under an
// event script; the stored element list is what a test reads back.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host_image.h"
#include "host_list.h"
#include "host_nsl.h"
#include "project_records.h"
#include "support/golden_png.h"
#include "support/plugin_host.h"

class EditorSession : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        base = std::filesystem::path(::testing::TempDir()) /
               ("editor-session-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base);
        standinSetBasePath((base.string() + "/").c_str());
        standinSetLogLevel(0);
        standinSetMeterStream(nullptr);
        standinSetRealWaits(false);
        // A small output keeps renders quick; the commands do not depend on its size.
        standinSetOutputFormat({176, 144, 1067});
        // The host renders elements through the plug-in's own exports.
        ASSERT_TRUE(standinRegisterOperator(plugin.info, plugin.handle));
    }
    void TearDown() override {
        PluginHost::TearDown();
        standinReset();
        std::filesystem::remove_all(base);
    }
    std::filesystem::path projectDir() const { return base / "lumoria2" / "project1"; }

    // Photo scenes of plain colours, `width` x `height`, named a, b, c ...
    void addPhotos(int count, int width = 64, int height = 48) {
        for (int i = 0; i < count; ++i) {
            Image* picture = opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0);
            gxSetImage(picture, 0x406040FFu + static_cast<uint32_t>(i) * 0x30101000u, 0);
            const std::string name(1, static_cast<char>('a' + i));
            standinAddPictureScene(name.c_str(), picture);
            opFreeImage(picture);
        }
    }
    // A photo scene of a JPEG file `name`.jpg in the test's folder; its path.
    std::string addPhotoFile(const std::string& name, int width = 64, int height = 48) {
        Image* picture = opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0);
        gxSetImage(picture, 0x808080FFu, 0);
        const std::string path = (base / (name + ".jpg")).string();
        EXPECT_TRUE(standinWriteJpeg(picture, path, 90, 0));
        opFreeImage(picture);
        EXPECT_NE(standinAddSceneFile(path), 0);
        return path;
    }
    int32_t edit(const std::string& script) {
        standinSetScript(script);
        return action(ACTION_GUI);
    }
    // Imports every scene at the first opening (yes, then OK in the video-options box).
    void importAll() {
        standinQueueAnswer(1);
        ASSERT_EQ(edit("click \"OK\"\n"), 0);
        ASSERT_EQ(standinScriptErrors(), 0);
    }

    // Calls `look` on each stored element in show order.
    void forEachStored(const std::function<void(const Element&)>& look) {
        HostList list = {};
        listInit(&list);
        ASSERT_EQ(nslReadLumoria2Project(projectDir().string().c_str(), &list), 0);
        for (auto* e = static_cast<Element*>(listFirst(&list)); e; e = static_cast<Element*>(listNext(e))) look(*e);
        nslFreeLumoria2Project(projectDir().string().c_str(), &list, 0);
    }
    // `value` of each stored element, in show order.
    std::vector<int32_t> storedValues(const std::function<int32_t(const Element&)>& value) {
        std::vector<int32_t> values;
        forEachStored([&](const Element& e) { values.push_back(value(e)); });
        return values;
    }
    // Changes the stored elements before the next opening.
    void changeStored(const std::function<void(Element&)>& change) {
        HostList list = {};
        listInit(&list);
        ASSERT_EQ(nslReadLumoria2Project(projectDir().string().c_str(), &list), 0);
        for (auto* e = static_cast<Element*>(listFirst(&list)); e; e = static_cast<Element*>(listNext(e))) change(*e);
        ASSERT_EQ(nslWriteLumoria2Project(projectDir().string().c_str(), &list, 0), 0);
        nslFreeLumoria2Project(projectDir().string().c_str(), &list, 0);
    }
    // The first stored element, copied without what it points to.
    Element firstStored() {
        Element first = {};
        bool seen = false;
        forEachStored([&](const Element& e) {
            if (!seen) first = e;
            seen = true;
        });
        first.collage = nullptr;
        first.cameraPath = nullptr;
        first.stamp = nullptr;
        return first;
    }

    // Compares a screenshot of the script with tests/fixtures/gui/NAME.png,
    // both reduced 4 x 4 (box average): at most 0.2% of the reduced pixels may
    // differ by more than 8 in a channel, none by more than 32.
    // LUMORIA2_UPDATE_GOLDEN=1 writes the golden anew.
    void expectGolden(const std::string& shot, const std::string& name) {
        golden::Rgb screen;
        ASSERT_TRUE(golden::readPng(shot, screen)) << shot;
        const golden::Rgb small = golden::reduce(screen, 4);
        std::filesystem::path file = std::filesystem::path(LUMORIA2_FIXTURE_DIR) / "gui" / name;
        const std::string path = file.replace_extension(".png").string();
        if (std::getenv("LUMORIA2_UPDATE_GOLDEN")) {
            ASSERT_TRUE(golden::writePng(path, small));
        }
        golden::Rgb expected;
        ASSERT_TRUE(golden::readPng(path, expected)) << path;
        ASSERT_EQ(expected.width, small.width);
        ASSERT_EQ(expected.height, small.height);
        const golden::Difference d = golden::compare(small, expected, 8);
        EXPECT_LE(d.off, small.width * small.height / 500) << name;
        EXPECT_LE(d.worst, 32) << name;
    }

    std::filesystem::path base;
};
