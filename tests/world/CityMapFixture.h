#pragma once

#include <string>

#include "WorldFixture.h"
#include "world/HouseHolderController.h"
#include "world/ModalBuySetSaveHouseController.h"

namespace roamer::testing {

// A city map's pieces built in code: houses with their spawn places and the
// house modal template, and the car chosen in the garage.
class CityMapTest : public WorldTest {
protected:
    PlayerData& Profile() { return *Manager().GetPlayerData(); }

    // A fresh engine and game on the scene of that build index, for a table
    // of cases that each need a start of their own.
    void RestartOn(int buildIndex) {
        modalTemplate = nullptr;
        StartEngine();
        engine->scenes.LoadScene(buildIndex);
        StartGame();
    }

    // The modal as a scene sets it up: the three groups and the price label.
    GameObject* ModalTemplate() {
        if (modalTemplate != nullptr)
            return modalTemplate;
        modalTemplate = PanelTemplate("HouseModal");
        auto* modal = modalTemplate->AddComponent<ModalBuySetSaveHouseController>();
        modal->objsForBuy = TemplateChild("Buy");
        modal->objsForSetHome = TemplateChild("SetHome");
        modal->objsForSaveGame = TemplateChild("Save");
        modal->priceText = TemplateChild("Price")->AddComponent<Text>();
        return modalTemplate;
    }

    HouseHolderController* House(int id, int scene, glm::vec3 spawnAt, int price = 5000) {
        GameObject* object = Object("House" + std::to_string(id), false);
        object->tag = "HouseHolder";
        auto* house = object->AddComponent<HouseHolderController>();
        house->Id = id;
        house->gameSceneIndex = scene;
        house->price = price;
        GameObject* spawn = engine->CreateGameObject("Spawn", &object->transform());
        spawn->transform().SetPosition(spawnAt);
        house->spawnPosition = spawn;
        house->modalBuySetSaveHouse = ModalTemplate();
        object->SetActive(true);
        return house;
    }

    // A car as the garage leaves it: the chosen display copy, kept across scenes.
    VehicleController* ChooseCar() {
        GameObject* car = Object("DisplayCar");
        engine->DontDestroyOnLoad(*car);
        auto* controller = car->AddComponent<VehicleController>();
        Manager().SelectedCar = controller;
        return controller;
    }

    GameObject* Place(const std::string& name, glm::vec3 at, float yawDegrees = 0.0f) {
        GameObject* object = Object(name);
        object->transform().SetPosition(at);
        object->transform().SetEulerAngles({0.0f, yawDegrees, 0.0f});
        return object;
    }

    int ModalCount() const { return CountNamed("HouseModal(Clone)"); }

private:
    GameObject* TemplateChild(const std::string& name) {
        GameObject* child = PanelTemplate(name);
        child->transform().SetParent(&modalTemplate->transform(), false);
        return child;
    }

    GameObject* modalTemplate = nullptr;
};

} // namespace roamer::testing
