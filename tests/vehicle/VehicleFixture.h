#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Light.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"
#include "platform/vehicle/VehicleController.h"
#include "support/EngineTest.h"
#include "vehicle/BecController.h"
#include "vehicle/CarDetailController.h"
#include "vehicle/VehicleGameComponents.h"

namespace roamer::testing {

// A car as its data would set it up: a record beside a vehicle controller,
// two indicator lamps a side, the five dashboard symbols, two lamps and one
// extra object per beam, two smoke emitters and a fare meter. Every lamp
// starts active. The controller is disabled, so that the values a test writes
// into it stand as the simulation would have left them.
struct TestCar {
    GameObject* object = nullptr;
    VehicleController* controller = nullptr;
    CarDetailController* detail = nullptr;
    std::vector<Light*> left, right;
    Image* leftSignal = nullptr;
    Image* rightSignal = nullptr;
    Image* faza = nullptr;
    Image* hazard = nullptr;
    Image* needFuel = nullptr;
    std::vector<GameObject*> lowBeam, lowExtras, highBeam, highExtras;
    std::vector<ParticleSystem*> smoke;
    Text* fareMeter = nullptr;
};

class VehicleTest : public EngineTest {
protected:
    VehicleTest() : EngineTest(Start::Later) {
        RegisterEngineComponents();
        RegisterUiComponents();
        RegisterVehicleGameComponents();
        StartEngine();
    }

    GameObject* Child(GameObject& parent, const std::string& name) {
        return engine->CreateGameObject(name, &parent.transform());
    }

    // Built inactive and switched on once every field is set, as a scene
    // file sets fields before the components wake. `configure` runs on the
    // record before that.
    template <class Configure> TestCar MakeCar(Configure configure) {
        TestCar car;
        car.object = engine->CreateGameObject("Car");
        BuildInactive(*car.object, [&](GameObject&) {
            car.controller = car.object->AddComponent<VehicleController>();
            car.controller->SetEnabled(false);
            car.detail = car.object->AddComponent<CarDetailController>();
            CarDetailController& d = *car.detail;
            for (int i = 0; i < 2; ++i) {
                car.left.push_back(Lamp(*car.object, "Left", d.semnalizareStanga));
                car.right.push_back(Lamp(*car.object, "Right", d.semnalizareDreapta));
            }
            d.leftSignalUI = car.leftSignal = Symbol(*car.object, "LeftSignal");
            d.rightSignalUI = car.rightSignal = Symbol(*car.object, "RightSignal");
            d.fazaUI = car.faza = Symbol(*car.object, "Faza");
            d.hazardUI = car.hazard = Symbol(*car.object, "Hazard");
            d.NeedFuelUI = car.needFuel = Symbol(*car.object, "NeedFuel");
            Group(*car.object, "LowBeam", 2, d.fazaScurta, car.lowBeam);
            Group(*car.object, "LowExtra", 1, d.luminiAnexeFazaScurta, car.lowExtras);
            Group(*car.object, "HighBeam", 2, d.fazaLunga, car.highBeam);
            Group(*car.object, "HighExtra", 1, d.luminiAnexeFazaLunga, car.highExtras);
            for (int i = 0; i < 2; ++i) {
                car.smoke.push_back(Child(*car.object, "Exhaust")->AddComponent<ParticleSystem>());
                d.evacuari.push_back(car.smoke.back());
            }
            d.incomeCeasTaxi = car.fareMeter = Child(*car.object, "FareMeter")->AddComponent<Text>();
            configure(d);
        });
        return car;
    }
    TestCar MakeCar() {
        return MakeCar([](CarDetailController&) {});
    }

private:
    Light* Lamp(GameObject& car, const std::string& name, std::vector<Ref<GameObject>>& side) {
        GameObject* lamp = Child(car, name);
        lamp->AddComponent<BecController>()->intensitate = 4.0f; // made 15 again when it starts
        side.push_back(lamp);
        return lamp->AddComponent<Light>();
    }
    Image* Symbol(GameObject& car, const std::string& name) {
        Image* image = Child(car, name)->AddComponent<Image>();
        image->color = {0.5f, 0.5f, 0.5f, 1.0f}; // none of the colours the record uses
        return image;
    }
    void Group(GameObject& car, const std::string& name, int count, std::vector<Ref<GameObject>>& field,
               std::vector<GameObject*>& objects) {
        for (int i = 0; i < count; ++i) {
            objects.push_back(Child(car, name));
            field.push_back(objects.back());
        }
    }
};

// The record's tints by name, so a failed check reads "white" rather than four floats.
inline std::string Colour(const Image* image) {
    const glm::vec4 c = image->color;
    struct Named {
        const char* name;
        glm::vec4 value;
    };
    static const Named kNames[] = {{"white", {1, 1, 1, 1}},  {"black", {0, 0, 0, 1}}, {"red", {1, 0, 0, 1}},
                                   {"yellow", {1, 1, 0, 1}}, {"green", {0, 1, 0, 1}}, {"blue", {0, 0, 1, 1}}};
    for (const Named& n : kNames)
        if (c == n.value)
            return n.name;
    return "other (" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// Degrees between two rotations, whichever sign their quaternions carry.
inline float DegreesBetween(glm::quat a, glm::quat b) {
    const float d = std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

} // namespace roamer::testing
