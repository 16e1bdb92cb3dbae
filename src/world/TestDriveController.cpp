#include "world/TestDriveController.h"

#include <algorithm>

#include "core/FloatText.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"

namespace roamer {
namespace {
constexpr std::string_view kTimerPrefix = "Testdrive time left: ";
constexpr std::string_view kTimerSuffix = "'s";
constexpr std::size_t kShownChars = 2;
} // namespace

void TestDriveController::Reflect(Reflector& r) {
    r("spawnObj", spawnObj)("timeLeft", timeLeft)("timer", timer);
    r.Op("FinishLevel", this, &TestDriveController::FinishLevel);
}

void TestDriveController::Start() {
    SpawnSelectedCar();
}

// The garage's display copy stays hidden while its driving copy is out; the
// scene change takes the driving copy away again.
void TestDriveController::SpawnSelectedCar() {
    Engine& engine = Engine::Current();
    GameManager* manager = GameManager::instance.Get();
    VehicleController* selected = manager != nullptr ? manager->SelectedCar.Get() : nullptr;
    if (selected == nullptr) {
        // Reached without the garage (a direct scene load): the timer still
        // runs and brings the player back.
        engine.log.Error("TestDriveController: no SelectedCar to test-drive");
        return;
    }
    const GameObject* spot = spawnObj.Get();
    if (spot == nullptr) {
        engine.log.Error("TestDriveController: " + gameObject().Path() + " has no spawnObj");
        return;
    }
    selected->gameObject().SetActive(false);
    Vehicles::Spawn(*selected, spot->transform().position(), spot->transform().rotation(), true, true, true);
}

void TestDriveController::ShowTimer(Text& label, float time) {
    ShowClippedFloat(label, kTimerPrefix, time, kShownChars, kTimerSuffix);
}

void TestDriveController::Update() {
    timeLeft -= kStepPerFrame;
    if (Text* label = timer.Get())
        ShowTimer(*label, timeLeft);
    if (timeLeft <= 0.0f)
        FinishLevel();
}

// The object goes at the end of this frame; until then a second call (the
// next Update cannot come, but a bound control could) must not load again.
void TestDriveController::FinishLevel() {
    if (finished)
        return;
    finished = true;
    if (GameManager* manager = GameManager::instance.Get())
        manager->LoadScene(manager->indexToGoBackFromTestDrive);
    Engine::Current().Destroy(&gameObject());
}

} // namespace roamer
