// Files of the plug-in and the host keep every byte on Windows: line ends and
// the end-of-text byte, which a file opened in text mode would change, come
// back as they were written, and the file is exactly as long as what was written.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "byte_stream.h"
#include "portable.h"

namespace {

TEST(PortableFiles, EveryByteComesBackAsWritten) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("portable-files-" + std::to_string(portable::processId()));
    fs::remove_all(folder);
    ASSERT_EQ(portable::makeFolder(folder.string().c_str()), 0);
    const std::string path = (folder / "bytes.dat").string();

    std::array<uint8_t, 256> all{};
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
    int fd = portable::openFile(path.c_str(), O_WRONLY | O_CREAT);
    ASSERT_GE(fd, 0);
    common::FileWriter out(common::FileSink{fd});
    EXPECT_TRUE(out.raw("\n\r\n\x1a", 4));
    EXPECT_TRUE(out.raw(all.data(), all.size()));
    EXPECT_TRUE(out.i32(0x0A0D1A0A));
    EXPECT_EQ(portable::closeFile(fd), 0);
    EXPECT_EQ(fs::file_size(path), 4u + all.size() + 4u);

    fd = portable::openFile(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    common::FileReader in(common::FileSource{fd});
    std::array<uint8_t, 4> head{};
    std::array<uint8_t, 256> back{};
    int32_t word = 0;
    EXPECT_TRUE(in.raw(head.data(), head.size()));
    EXPECT_TRUE(in.raw(back.data(), back.size()));
    EXPECT_TRUE(in.i32(word));
    uint8_t beyond = 0;
    EXPECT_FALSE(in.u8(beyond));  // nothing after what was written
    EXPECT_EQ(portable::closeFile(fd), 0);
    EXPECT_EQ(head, (std::array<uint8_t, 4>{'\n', '\r', '\n', 0x1a}));
    EXPECT_EQ(back, all);
    EXPECT_EQ(word, 0x0A0D1A0A);

    // A unique file beside it, as the host's store writes its files.
    std::string pattern = (folder / "store.XXXXXX").string();
    fd = portable::createUniqueFile(pattern);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(portable::writeFile(fd, "\n", 1), 1);
    EXPECT_EQ(portable::flushFile(fd), 0);
    EXPECT_EQ(portable::closeFile(fd), 0);
    EXPECT_NE(pattern.find("store."), std::string::npos);
    EXPECT_EQ(pattern.find("XXXXXX"), std::string::npos);
    EXPECT_EQ(fs::file_size(pattern), 1u);
    fs::remove_all(folder);
}

}  // namespace
