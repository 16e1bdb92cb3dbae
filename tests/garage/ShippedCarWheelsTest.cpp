// The wheel changer on the cars the game ships: every catalogue car, built
// from its own prefab, fitted with each shipped wheel template.

#include <filesystem>
#include <string>
#include <vector>

#include "garage/GarageControllerFixture.h"
#include "platform/audio/AudioComponents.h"
#include "platform/engine/EngineComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/vehicle/VehicleComponents.h"
#include "platform/vehicle/VehicleSettings.h"

namespace roamer::testing {
namespace {

class ShippedCarWheelsTest : public GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        RegisterEngineComponents();
        RegisterPhysicsComponents();
        RegisterVehicleComponents();
        RegisterAudioComponents();
        const std::filesystem::path shipped = ROAMER_ASSETS_DIR;
        for (const char* folder : {"prefabs", "vehicle"})
            std::filesystem::copy(shipped / folder, assets / folder,
                                  std::filesystem::copy_options::recursive);
        for (const auto& file : std::filesystem::directory_iterator(shipped / "prefabs")) {
            const std::string name = file.path().stem().string();
            // The catalogue cars: Car and two digits of the model's id.
            if (name.size() == 5 && name.rfind("Car", 0) == 0)
                cars.push_back(name);
        }
        StartEngine(); // again, on the shipped content
        StartGame();
        garage = &GarageWith(true, [](GarageController&) {});
    }

    std::vector<std::string> cars;
    GarageController* garage = nullptr;
};

// A wheel on the car's right (positive x in the car's own space) gets its
// fitted look mirrored, so that the rim faces outward on both sides.
TEST_F(ShippedCarWheelsTest, RightHandWheelsOfEveryCarAreMirrored) {
    ASSERT_FALSE(cars.empty());
    const std::size_t templates = VehicleSettings::Get().wheelTemplates.size();
    ASSERT_GT(templates, 0u);
    for (const std::string& name : cars) {
        SCOPED_TRACE(name);
        GameObject* prefab = engine->scenes.Template(name);
        ASSERT_NE(prefab, nullptr);
        VehicleController* car = Vehicles::Spawn(*prefab->GetComponent<VehicleController>(), glm::vec3(0.0f),
                                                 glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false, false, false);
        ASSERT_NE(car, nullptr);
        Frames(1);
        garage->currentDisplayedCar = &car->gameObject();
        ASSERT_EQ(car->wheels.size(), 4u);
        for (std::size_t t = 0; t < templates; ++t) {
            SCOPED_TRACE("wheel template " + std::to_string(t));
            garage->ChangeWheelsBySliderValue(static_cast<float>(t));
            int right = 0;
            int left = 0;
            for (const VehicleWheel& wheel : car->wheels) {
                const Transform& model = wheel.model->transform();
                const Transform& fitted = *model.GetChild(model.childCount() - 1);
                ASSERT_TRUE(fitted.gameObject().activeSelf());
                const float side =
                    car->transform().InverseTransformPoint(wheel.collider->transform().position()).x;
                if (side > 0.0f) {
                    ++right;
                    EXPECT_LT(fitted.localScale.x, 0.0f) << wheel.collider->gameObject().name;
                } else {
                    ++left;
                    EXPECT_GT(fitted.localScale.x, 0.0f) << wheel.collider->gameObject().name;
                }
            }
            EXPECT_EQ(right, 2);
            EXPECT_EQ(left, 2);
        }
        engine->Destroy(&car->gameObject());
    }
}

} // namespace
} // namespace roamer::testing
