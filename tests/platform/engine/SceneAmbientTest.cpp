#include "EngineFixture.h"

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

} // namespace
} // namespace roamer::testing
