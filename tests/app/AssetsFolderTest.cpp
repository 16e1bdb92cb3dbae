// Where the game finds its assets: a named folder wins and is used as named
// (never silently swapped for another), else the installed layout beside the
// program, else the build tree's; a miss names every place looked in.

#include <filesystem>
#include <fstream>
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

// Where /proc is not mounted (a fresh chroot), argv[0] is all there is: a
// path, or a bare name the shell found on PATH.
TEST_F(AssetsFolderTest, WithoutProcTheProgramIsFoundFromItsName) {
    std::filesystem::create_directories(Bin());
    std::filesystem::create_directories(root.Path() / "empty");
    const std::filesystem::path program = Bin() / "open-lane-roamer";
    std::ofstream(program) << "#!/bin/sh\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string emptyThenBin = (root.Path() / "empty").string() + ":" + Bin().string();

    struct Case {
        std::string argv0, searchPath;
        std::filesystem::path folder;
    };
    const std::vector<Case> cases{
        {program.string(), "", Bin()},
        {(Bin() / ".." / "bin" / "open-lane-roamer").string(), "", Bin()},
        {"open-lane-roamer", emptyThenBin, Bin()},
        {"open-lane-roamer", (root.Path() / "empty").string(), {}},
        {"bin", root.Path().string(), {}}, // a folder of that name is no program
        {"", emptyThenBin, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramDirectoryFromName(c.argv0, c.searchPath), c.folder)
            << c.argv0 << " on " << c.searchPath;
}

} // namespace
} // namespace roamer::testing
