// Saves are handed on to lasting storage as they are made: the browser's files
// live in memory until written through, and a closed page must lose nothing.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "support/TempDirectory.h"

namespace roamer::testing {
namespace {

std::vector<std::filesystem::path> handedOn;

void Record(const std::filesystem::path& path) {
    // The file is in place when the hook hears of it.
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    handedOn.push_back(path);
}

class SavedFileHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        handedOn.clear();
        previous = SetSavedFileHook(&Record);
    }
    void TearDown() override { SetSavedFileHook(previous); }

    TempDirectory folder;
    SavedFileHook previous = nullptr;
};

TEST_F(SavedFileHookTest, EachSaveIsHandedOnOnceAndAFailedOneNot) {
    const std::filesystem::path file = folder.Path() / "profile.dat";
    WriteFileAtomically(file, "one");
    WriteFileAtomically(file, "two");
    EXPECT_EQ(handedOn, (std::vector<std::filesystem::path>{file, file}));

    // A folder that is not there: the write fails, and nothing new is to be kept.
    EXPECT_THROW(WriteFileAtomically(folder.Path() / "missing" / "profile.dat", "three"), std::runtime_error);
    EXPECT_EQ(handedOn.size(), 2u);
}

TEST_F(SavedFileHookTest, SavedPreferencesAreHandedOn) {
    Log log;
    Prefs prefs(folder.Path() / "prefs.json", log);
    // Every change is written at once, so each is handed on at once.
    prefs.SetInt("quality", 2);
    prefs.SetString("plate", "B 123");
    const std::filesystem::path file = folder.Path() / "prefs.json";
    EXPECT_EQ(handedOn, (std::vector<std::filesystem::path>{file, file}));
}

TEST_F(SavedFileHookTest, WithoutAHookSavesWorkAsEver) {
    SetSavedFileHook(nullptr);
    const std::filesystem::path file = folder.Path() / "settings.dat";
    WriteFileAtomically(file, "kept");
    EXPECT_TRUE(handedOn.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

} // namespace
} // namespace roamer::testing
