#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/Screenshot.h"
#include "support/FileSizeLimit.h"
#include "support/ReadFile.h"
#include "support/TempDirectory.h"

namespace roamer::testing {
namespace {

// On a full disk the picture is not written and the write says so; the
// picture that was there before stays whole.
TEST(ScreenshotTest, AFailedWriteIsAFailureAndKeepsTheOldPicture) {
    TempDirectory folder;
    const std::filesystem::path file = folder.Path() / "shot.png";
    Screenshot shot;
    shot.size = {64, 64};
    shot.rgba.resize(64 * 64 * 4);
    std::mt19937 noise(3); // so that the picture does not compress to nothing
    for (unsigned char& byte : shot.rgba)
        byte = static_cast<unsigned char>(noise());
    ASSERT_TRUE(shot.WritePng(file.string()));
    const std::string before = ReadFile(file);
    ASSERT_GT(before.size(), 1000u);
    EXPECT_EQ(before.substr(1, 3), "PNG");

    shot.rgba[0] ^= 0xff;
    {
        FileSizeLimit full(512);
        EXPECT_FALSE(shot.WritePng(file.string()));
    }
    EXPECT_EQ(ReadFile(file), before);
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename(), "shot.png") << "left behind";
}

// A script's screenshot goes where it says; a link planted at that name is
// replaced by the picture, never written through.
TEST(ScreenshotTest, ALinkAtThePicturesNameIsReplacedNotFollowed) {
    TempDirectory folder;
    const std::filesystem::path victim = folder.Path() / "victim";
    std::ofstream(victim) << "precious";
    const std::filesystem::path file = folder.Path() / "shot.png";
    std::filesystem::create_symlink(victim, file);
    Screenshot shot;
    shot.size = {2, 2};
    shot.rgba.assign(16, 200);
    ASSERT_TRUE(shot.WritePng(file.string()));
    EXPECT_EQ(ReadFile(victim), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_EQ(ReadFile(file).substr(1, 3), "PNG");
}

} // namespace
} // namespace roamer::testing
