// A test on a fresh stand-in host with a folder of its own for the files it
// writes: the folder is named after the process and the test, so builds
// running side by side never share it, and it is gone afterwards, with
// every host image freed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "standin/standin.h"

class HostFolderTest : public ::testing::Test {
protected:
    explicit HostFolderTest(std::string prefix) : prefix(std::move(prefix)) {}
    void SetUp() override {
        standinReset();
        dir = std::filesystem::path(::testing::TempDir()) /
              (prefix + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        standinReset();
        std::filesystem::remove_all(dir);
        EXPECT_EQ(standinLiveImageCount(), 0);
    }
    std::string file(const std::string& name) const { return (dir / name).string(); }

    std::string prefix;
    std::filesystem::path dir;
};
