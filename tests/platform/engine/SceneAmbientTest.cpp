#include "support/EngineTest.h"

namespace roamer::testing {
namespace {

// The ambient level belongs to a scene: a map that dims its light must not
// leave the next scene dim.
TEST_F(EngineTest, AmbientIntensityStartsAtTheStandardLevelWithEachLoadedScene) {
    WriteAsset("scenes/0.json", R"({"name": "Dusk", "objects": []})");
    WriteAsset("scenes/1.json", R"({"name": "Next", "objects": []})");
    engine->scenes.LoadScene(0);
    EXPECT_FLOAT_EQ(engine->scenes.GetActiveScene().ambientIntensity, Scene::kDefaultAmbientIntensity);

    engine->scenes.GetActiveScene().ambientIntensity = 0.1f;
    engine->scenes.LoadScene(1);
    EXPECT_FLOAT_EQ(engine->scenes.GetActiveScene().ambientIntensity, Scene::kDefaultAmbientIntensity);
}

// A map by night says so in its file; a level no light can have is refused
// with the file named, and the scene keeps the standard level.
TEST_F(EngineTest, ASceneFileMaySetItsAmbientLevel) {
    WriteAsset("scenes/0.json", R"({"name": "Night", "ambientIntensity": 0.12, "objects": []})");
    WriteAsset("scenes/1.json", R"({"name": "Odd", "ambientIntensity": -1, "objects": []})");
    engine->scenes.LoadScene(0);
    EXPECT_FLOAT_EQ(engine->scenes.GetActiveScene().ambientIntensity, 0.12f);
    engine->scenes.LoadScene(1);
    EXPECT_FLOAT_EQ(engine->scenes.GetActiveScene().ambientIntensity, Scene::kDefaultAmbientIntensity);
    EXPECT_TRUE(engine->log.Contains("scenes/1.json: \"ambientIntensity\" must be a number of 0 or more"));
}

} // namespace
} // namespace roamer::testing
