#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/CoreFixture.h"
#include "garage/GarageComponents.h"
#include "garage/GarageController.h"
#include "platform/ui/Text.h"
#include "vehicle/CarDetailController.h"
#include "vehicle/VehicleGameComponents.h"

namespace roamer::testing {

// The core fixture plus catalogue templates and a garage built in code the
// way the garage and dealer scenes set it up: fields first, then its first frame.
class GarageTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        RegisterVehicleGameComponents();
        RegisterGarageComponents();
    }

    // A catalogue template: inactive, as the set-up keeps them out of sight.
    VehicleController* Car(int id, int price = 5000) {
        GameObject* object = engine->CreateGameObject("Car" + std::to_string(id));
        object->SetActive(false);
        auto* car = object->AddComponent<VehicleController>();
        auto* d = object->AddComponent<CarDetailController>();
        d->Id = id;
        d->Price = price;
        return car;
    }

    static CarDetailController& Details(VehicleController* car) {
        return *car->gameObject().GetComponent<CarDetailController>();
    }

    // The garage with whatever the set-up gives it before it starts, then its first frame.
    GarageController& GarageWith(bool isGarage, const std::function<void(GarageController&)>& setUp) {
        GameObject* object = engine->CreateGameObject("Garage");
        object->tag = "GarageController";
        auto& garage = AddInactive<GarageController>(*object, [&](GarageController& g) {
            g.isGarage = isGarage;
            setUp(g);
        });
        Frames(1);
        return garage;
    }

    GarageController& Garage(bool isGarage, std::vector<Ref<VehicleController>> real,
                             std::vector<Ref<VehicleController>> taxi = {}) {
        return GarageWith(isGarage, [&](GarageController& g) {
            g.RealCarPack = std::move(real);
            g.TaxiCarPack = std::move(taxi);
        });
    }

    Text* Label(const std::string& name) { return engine->CreateGameObject(name)->AddComponent<Text>(); }

    std::vector<OwnedCar>& OwnedCars() {
        auto& profile = *Manager().GetPlayerData();
        if (!profile.OwnedCars)
            profile.OwnedCars = MakeList<OwnedCar>();
        return *profile.OwnedCars;
    }

    static OwnedCar Record(int id, int idOwned, float fuel = 40.0f) {
        OwnedCar r;
        r.Id = id;
        r.IdOwned = idOwned;
        r.FuelAmount = fuel;
        return r;
    }
};

} // namespace roamer::testing
