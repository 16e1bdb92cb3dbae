#pragma once

#include <fstream>
#include <optional>
#include <string>

#include "core/CoreComponents.h"
#include "core/GameManager.h"
#include "core/GameSaverController.h"
#include "core/LoadMenuController.h"
#include "core/PointsManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiComponents.h"
#include "platform/vehicle/VehicleCarRecord.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"
#include "support/EngineTest.h"

namespace roamer::testing {

// A fresh engine on empty scenes 0..6, with a game manager built in code the
// way the main menu scene sets it up: templates for the loading bar (with its
// progress slider) and the special offer, and an inactive first-run pointer.
class CoreTest : public EngineTest {
protected:
    CoreTest() : EngineTest(Start::Later) { date = DateTime::FromParts(2026, 3, 14); }

    void SetUp() override {
        for (int i = 0; i <= 6; ++i)
            WriteAsset("scenes/" + std::to_string(i) + ".json",
                       R"({"name": "Scene)" + std::to_string(i) + R"(", "objects": []})");
        RegisterUiComponents();
        RegisterCoreComponents();
        StartEngine();
    }

    // A new engine, on the main menu scene as the game starts.
    void StartEngine() {
        EngineTest::StartEngine();
        engine->scenes.LoadScene(0);
    }

    // Builds the manager and the wallet and runs the first frame (their Start).
    GameManager& StartGame() {
        Scene& templates = engine->scenes.TemplateLibrary();
        GameObject* bar = templates.Adopt(std::make_unique<GameObject>("LoadingBar"));
        GameObject* barSlider = templates.Adopt(std::make_unique<GameObject>("Bar"));
        barSlider->transform().SetParent(&bar->transform(), false);
        bar->AddComponent<LoadMenuController>()->progressSlider = barSlider->AddComponent<Slider>();
        GameObject* offer = templates.Adopt(std::make_unique<GameObject>("SpecialOffer"));

        GameObject* pointer = engine->CreateGameObject("FirstPointer");
        pointer->SetActive(false);
        auto& manager =
            AddInactive<GameManager>(*engine->CreateGameObject("GameManager"), [&](GameManager& m) {
                m.systemTemplates = {bar, offer};
                m.firstPointer = pointer;
            });
        engine->CreateGameObject("PointsManager")->AddComponent<PointsManager>();
        Frames(1);
        return manager;
    }

    GameManager& Manager() { return *GameManager::instance.Get(); }

    std::filesystem::path ProfileFile() const { return data / "openLaneRoamerPD2.txt"; }
    std::filesystem::path SettingsFile() const { return data / "openLaneRoamerGSD1.txt"; }

    void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // The profile file decoded, as a test reads back what the game saved.
    std::optional<PlayerData> SavedProfile() {
        const auto bytes = ReadWholeFile(ProfileFile());
        if (!bytes)
            return std::nullopt;
        PlayerData record;
        bool isNull = false;
        if (!GameSaverController::DecodePlayer(*bytes, record, isNull).empty() || isNull)
            return std::nullopt;
        return record;
    }
};

} // namespace roamer::testing
