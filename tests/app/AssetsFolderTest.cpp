// Where the game finds its assets: a named folder wins and is used as named
// (never silently swapped for another), else the installed layout beside the
// program, else the build tree's; a miss names every place looked in.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AssetsFolder.h"
#include "support/TempDirectory.h"

namespace roamer::testing {
namespace {

class AssetsFolderTest : public ::testing::Test {
protected:
    // <root>/bin is the program's folder; the two folders it may find.
    std::filesystem::path Bin() const { return root.Path() / "bin"; }
    std::filesystem::path Installed() const { return root.Path() / "share" / "open-lane-roamer" / "assets"; }
    std::filesystem::path BuildTree() const { return Bin() / "assets"; }

    static void MakeAssets(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder / "scenes");
    }

    AssetsFolder Find(const std::string& named = {}, const std::string& namedBy = {}) const {
        return FindAssetsFolder({named, namedBy, Bin()});
    }

    TempDirectory root;
};

TEST_F(AssetsFolderTest, TheInstalledLayoutComesBeforeTheBuildTree) {
    std::filesystem::create_directories(Bin());
    EXPECT_EQ(AssetsCandidates(Bin()), (std::vector{Installed(), BuildTree()}));

    MakeAssets(BuildTree());
    EXPECT_EQ(Find().path, BuildTree());
    MakeAssets(Installed());
    EXPECT_EQ(Find().path, Installed());
}

TEST_F(AssetsFolderTest, ANamedFolderWinsOrFailsWithoutFallingBack) {
    MakeAssets(Installed());
    const std::filesystem::path mine = root.Path() / "mine";
    MakeAssets(mine);
    EXPECT_EQ(Find(mine.string(), "--assets").path, mine);

    const std::string missing = (root.Path() / "missing").string();
    const AssetsFolder found = Find(missing, "ROAMER_ASSETS");
    EXPECT_FALSE(found.path);
    EXPECT_NE(found.error.find(missing + " (from ROAMER_ASSETS)"), std::string::npos) << found.error;
}

TEST_F(AssetsFolderTest, AFolderWithoutScenesIsNoAssetsFolder) {
    std::filesystem::create_directories(BuildTree());
    std::filesystem::create_directories(Installed());
    const AssetsFolder found = Find();
    EXPECT_FALSE(found.path);
    // One error naming both places, and how to name a folder instead.
    EXPECT_NE(found.error.find(Installed().string()), std::string::npos) << found.error;
    EXPECT_NE(found.error.find(BuildTree().string()), std::string::npos) << found.error;
    EXPECT_NE(found.error.find("--assets"), std::string::npos) << found.error;

    EXPECT_FALSE(Find(BuildTree().string(), "--assets").path);
}

TEST(ProgramDirectory, IsTheRunningProgramsFolder) {
    const std::filesystem::path folder = ProgramDirectory(nullptr);
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "app_tests"));
}

} // namespace
} // namespace roamer::testing
