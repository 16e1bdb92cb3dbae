#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "city/CityGenerator.h"
#include "city/SceneCheck.h"
#include "support/TempDirectory.h"

namespace roamer::city {
namespace {

// The maps as the generator writes them, into a copy of the game's assets,
// loaded by the game with every component class it has.
class CityMapLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(ROAMER_ASSETS_DIR, assets.Path(), std::filesystem::copy_options::recursive);
        check = std::make_unique<SceneCheck>(assets.Path());
        known = [this](const std::string& type) { return check->Knows(type); };
        for (const GeneratedFile& file : GeneratePrefabs(known))
            Write(file);
    }

    void Write(const GeneratedFile& file) const {
        std::ofstream(assets.Path() / file.fileName, std::ios::binary) << file.text;
    }

    static int CountTagged(const Json& object, const std::string& tag) {
        int n = object.value("tag", std::string()) == tag ? 1 : 0;
        for (const char* key : {"objects", "children"})
            if (const auto list = object.find(key); list != object.end())
                for (const Json& child : *list)
                    n += CountTagged(child, tag);
        return n;
    }

    roamer::testing::TempDirectory assets;
    std::unique_ptr<SceneCheck> check;
    KnownComponent known;
};

TEST_F(CityMapLoadTest, EveryMapLoadsWithoutAnErrorAndCarriesWhatTheGameLooksUp) {
    for (const CityMap& map : StandardMaps()) {
        SCOPED_TRACE(map.style.sceneName);
        const GeneratedFile file = GenerateScene(map, known);
        Write(file);
        const Json scene = Json::parse(file.text);
        // Tags the game's code finds objects by.
        EXPECT_EQ(CountTagged(scene, "CasyCanvas"), 1);
        EXPECT_EQ(CountTagged(scene, "MinimapCamera"), 1);
        EXPECT_EQ(CountTagged(scene, "TaxiClientDestinationHolder"), 1);
        EXPECT_GE(CountTagged(scene, "HouseHolder"), 5);
        EXPECT_GT(CountTagged(scene, "Lampa"), 50);
        // Test instrumentation is for scripts and benchmarks to attach, never in a map a player loads.
        EXPECT_EQ(file.text.find("\"TrafficMonitor\""), std::string::npos);
        // Scenes load over several frames; keep them to a few MB.
        EXPECT_LT(file.text.size(), 3u << 20);

        const LoadReport report = check->Load(map.style.sceneIndex);
        EXPECT_GT(report.frames, 1) << "the load is spread over frames";
        for (const std::string& error : report.errors)
            ADD_FAILURE() << error;
        // Traffic shoved a player who waited at home in a lane.
        for (const std::string& conflict : check->PlacesInTrafficLanes())
            ADD_FAILURE() << conflict;
        for (const std::string& conflict : check->SceneryInTheWay())
            ADD_FAILURE() << conflict;
    }
}

TEST_F(CityMapLoadTest, ClassesTheBuildLacksAreLeftOutAndCounted) {
    // As if the taxi classes had not landed yet.
    const KnownComponent withoutTaxi = [this](const std::string& type) {
        return type.rfind("Taxi", 0) != 0 && check->Knows(type);
    };
    const GeneratedFile file = GenerateScene(StandardMaps().back(), withoutTaxi);
    EXPECT_EQ(file.text.find("\"TaxiClientController\""), std::string::npos);
    EXPECT_EQ(file.skipped.at("TaxiClientController"), 7) << "six clients and the first-run fare";
    EXPECT_EQ(file.skipped.at("TaxiClientSpawnerController"), 1);
}

} // namespace
} // namespace roamer::city
