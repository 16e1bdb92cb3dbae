/*
 * Exercises Prefs, a key-value store kept in a JSON file, on real files in a temporary directory.
 * The tests fill the file through setters or by hand, open a store on it and read back with
 * defaults that differ from the stored values where a fallback must show. The shared log tells
 * whether loading complained.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "support/TempDirectory.h"

namespace roamer::testing {
namespace {

class PrefsTest : public ::testing::Test {
protected:
    // The order of a directory walk is unspecified, so a comparison with more than one expected
    // name would have to sort first.
    std::vector<std::string> FilesInDirectory() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Must be declared before the file path, whose initializer calls directory.Path(); members are
    // initialized in declaration order.
    TempDirectory directory;
    const std::filesystem::path file = directory.Path() / "prefs.json";
    Log log;
};

TEST_F(PrefsTest, ValuesAndTheirKindsSurviveANewStoreOnTheSameFile) {
    {
        Prefs prefs(file, log);
        prefs.SetInt("Credits", -250);
        prefs.SetInt("Big", 2147483647);
        prefs.SetFloat("Volume", 0.1f);
        prefs.SetFloat("Whole", 2.0f); // must come back as a float, not an int
        prefs.SetString("Name", "Zo\xC3\xAB \"the\" driver");
        prefs.SetString("Empty", "");
        prefs.SetInt("Gone", 1);
        prefs.DeleteKey("Gone");
    }
    Prefs again(file, log);
    EXPECT_EQ(again.GetInt("Credits"), -250);
    EXPECT_EQ(again.GetInt("Big"), 2147483647);
    EXPECT_EQ(again.GetFloat("Volume"), 0.1f);
    EXPECT_EQ(again.GetFloat("Whole", -1.0f), 2.0f);
    // Kinds are not converted: 2.0 was stored as a float, so asking for an int gives the default
    // -1.
    EXPECT_EQ(again.GetInt("Whole", -1), -1);
    EXPECT_EQ(again.GetString("Name"), "Zo\xC3\xAB \"the\" driver");
    EXPECT_TRUE(again.HasKey("Empty"));
    EXPECT_FALSE(again.HasKey("Gone"));
    EXPECT_EQ(again.GetString("Missing", "fallback"), "fallback");
    EXPECT_TRUE(log.Lines().empty());
}

// The store is still open when the directory is listed, so the setters must have written the file
// by then. A temporary file left beside it would show up as a second name.
TEST_F(PrefsTest, WriteLeavesOnlyTheFileBehind) {
    Prefs prefs(file, log);
    prefs.SetInt("A", 1);
    prefs.SetString("B", "two");
    EXPECT_EQ(FilesInDirectory(), (std::vector<std::string>{"prefs.json"}));
    prefs.DeleteAll();
    EXPECT_EQ(FilesInDirectory(), (std::vector<std::string>{"prefs.json"}));
    EXPECT_FALSE(Prefs(file, log).HasKey("A"));
}

TEST_F(PrefsTest, DamagedFileGivesEmptyPrefsAndAnErrorLine) {
    // Well-formed JSON, but nested 100000 arrays deep. The file is refused as a whole, so even
    // Credits at its start is not found.
    const std::string deep =
        "{\"Credits\": 1, \"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (const std::string& damaged :
         std::vector<std::string>{"{\"Credits\": 12,", "[1, 2, 3]", "", "\x01garbage", deep}) {
        SCOPED_TRACE(damaged);
        // The temporary stream closes at the end of this statement, so the text is on file before
        // Prefs opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        log.Clear();
        Prefs prefs(file, log);
        EXPECT_FALSE(prefs.HasKey("Credits"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines().front().level, LogLevel::Error);
        EXPECT_NE(log.Lines().front().text.find(file.string()), std::string::npos)
            << log.Lines().front().text;
    }
}

// A value that no setter could have stored is left out, so a getter falls
// back to its default rather than acting on an endless or wrapped number.
TEST_F(PrefsTest, ValuesNoSetterCouldWriteAreLeftOut) {
    // 1e39 is beyond the largest float, about 3.4e38, and 5000000000 cut to 32 bits would read as
    // 705032704. The last two entries show that one bad value does not cost the others.
    std::ofstream(file) << R"({"volume": 1e39, "big": 5000000000, "low": -5000000000, "kept": 0.5, "n": 3})";
    Prefs prefs(file, log);
    EXPECT_EQ(prefs.GetFloat("volume", 0.25f), 0.25f);
    EXPECT_EQ(prefs.GetInt("big", 7), 7);
    EXPECT_EQ(prefs.GetInt("low", 7), 7);
    EXPECT_EQ(prefs.GetFloat("kept"), 0.5f);
    EXPECT_EQ(prefs.GetInt("n"), 3);
}

} // namespace
} // namespace roamer::testing
