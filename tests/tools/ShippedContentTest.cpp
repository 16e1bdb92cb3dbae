#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "city/SceneCheck.h"

namespace roamer::city {
namespace {

// The assets as they ship, hand-written and generated alike: every scene a
// player can reach and every prefab the game can build loads without one
// error line. A generator change that was not regenerated, or a hand edit that
// broke a reference, shows here before a player meets it.
class ShippedContentTest : public ::testing::Test {
protected:
    SceneCheck check{ROAMER_ASSETS_DIR};
};

TEST_F(ShippedContentTest, EverySceneLoadsWithoutAnErrorLine) {
    for (int buildIndex = 0; buildIndex <= 6; ++buildIndex) {
        SCOPED_TRACE("scene " + std::to_string(buildIndex));
        const LoadReport report = check.Load(buildIndex);
        for (const std::string& error : report.errors)
            ADD_FAILURE() << error;
    }
}

TEST_F(ShippedContentTest, EveryPrefabBuildsWithoutAnErrorLine) {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(ROAMER_ASSETS_DIR) / "prefabs"))
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    ASSERT_GT(names.size(), 40u) << "the prefabs folder was found";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const LoadReport report = check.LoadTemplate(name);
        for (const std::string& error : report.errors)
            ADD_FAILURE() << error;
    }
}

} // namespace
} // namespace roamer::city
