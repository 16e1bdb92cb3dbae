// The car bodies and the wheel the game ships (assets/meshes/cars, written by
// tools/cars/make_cars.py) read as the presenter reads them: every file
// parses, has paint for the renderer's colour, and its lamps face the right
// way in the engine's axes. tests/tools/car_meshes_test.py checks their fit.

#include "platform/render/GltfModel.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

namespace roamer::testing {
namespace {

const std::filesystem::path kCars = std::filesystem::path(ROAMER_ASSETS_DIR) / "meshes" / "cars";

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The middle along z of every vertex of the parts of each material.
std::map<std::string, float> MiddleZByMaterial(const GltfModel& model) {
    std::map<std::string, std::pair<double, int>> sums;
    for (const GltfModel::Part& part : model.parts) {
        const std::string name =
            part.material >= 0 ? model.materials[static_cast<std::size_t>(part.material)].name : "Paint";
        for (const GltfModel::Vertex& v : part.vertices) {
            sums[name].first += v.position.z;
            sums[name].second += 1;
        }
    }
    std::map<std::string, float> middles;
    for (const auto& [name, sum] : sums)
        middles[name] = static_cast<float>(sum.first / sum.second);
    return middles;
}

TEST(ShippedCarMeshesTest, EveryCarFileParsesWithPaintAndItsLampsAtTheRightEnds) {
    int bodies = 0;
    bool wheel = false;
    for (const auto& entry : std::filesystem::directory_iterator(kCars)) {
        if (entry.path().extension() != ".glb")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::string error;
        const std::optional<GltfModel> model = GltfModel::Parse(Bytes(entry.path()), error);
        ASSERT_TRUE(model) << error;
        const std::map<std::string, float> middle = MiddleZByMaterial(*model);
        ASSERT_TRUE(middle.contains("Paint"));
        if (entry.path().stem() == "Wheel") {
            wheel = true;
            EXPECT_TRUE(middle.contains("Tyre"));
            EXPECT_NEAR(model->radius, 0.5f * std::sqrt(2.0f), 0.05f); // a unit across, a unit wide
            continue;
        }
        ++bodies;
        // A car's nose is at +Z: head lamps in front, tail and brake lamps behind.
        ASSERT_TRUE(middle.contains("HeadLamp") && middle.contains("TailLamp") &&
                    middle.contains("BrakeLamp"));
        EXPECT_GT(middle.at("HeadLamp"), 1.0f);
        EXPECT_LT(middle.at("TailLamp"), -1.0f);
        EXPECT_LT(middle.at("BrakeLamp"), -1.0f);
        EXPECT_TRUE(middle.contains("Indicator") && middle.contains("Glass"));
        EXPECT_GT(model->radius, 1.8f);
        EXPECT_LT(model->radius, 3.5f);
    }
    // The catalogue's 13 models and the 3 traffic kinds.
    EXPECT_EQ(bodies, 16);
    EXPECT_TRUE(wheel);
}

} // namespace
} // namespace roamer::testing
