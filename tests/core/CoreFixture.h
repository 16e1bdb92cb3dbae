#pragma once

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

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
#include "support/TempDirectory.h"

namespace roamer::testing {

// A fresh engine on empty scenes 0..6, with a game manager built in code the
// way the main menu scene sets it up: templates for the loading bar (with its
// progress slider) and the special offer, and an inactive first-run pointer.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i <= 6; ++i) {
            std::filesystem::create_directories(assets.Path() / "scenes");
            std::ofstream(assets.Path() / "scenes" / (std::to_string(i) + ".json"))
                << R"({"name": "Scene)" << i << R"(", "objects": []})";
        }
        RegisterUiComponents();
        RegisterCoreComponents();
        StartEngine();
    }

    void StartEngine() {
        engine.reset();
        engine = std::make_unique<Engine>(EngineOptions{
            .assetsDirectory = assets.Path(), .dataDirectory = data.Path(), .seed = 1, .localDate = date});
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
        GameObject* managerObject = engine->CreateGameObject("GameManager");
        managerObject->SetActive(false); // fields first, as a scene file sets them before Awake
        auto* manager = managerObject->AddComponent<GameManager>();
        manager->systemTemplates = {bar, offer};
        manager->firstPointer = pointer;
        managerObject->SetActive(true);
        engine->CreateGameObject("PointsManager")->AddComponent<PointsManager>();
        Frames(1);
        return *manager;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Frame(1.0f / 60.0f);
    }

    GameManager& Manager() { return *GameManager::instance.Get(); }

    std::filesystem::path ProfileFile() const { return data.Path() / "openLaneRoamerPD2.txt"; }
    std::filesystem::path SettingsFile() const { return data.Path() / "openLaneRoamerGSD1.txt"; }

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

    int LogCount(const std::string& prefix) const {
        int n = 0;
        for (const auto& line : engine->log.Lines())
            if (line.text.rfind(prefix, 0) == 0)
                ++n;
        return n;
    }

    TempDirectory assets;
    TempDirectory data;
    std::optional<DateTime> date = DateTime::FromParts(2026, 3, 14);
    std::unique_ptr<Engine> engine;
};

} // namespace roamer::testing
