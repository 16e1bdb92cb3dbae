/*
 * Sells one tuning part for the car currently selected in GameManager. Start fills the labels from
 * the option's figures and lets Check choose between the buy control and the installed mark, by
 * looking for the option's id among the car's installed options. InstallOption gathers everything
 * a sale needs, compares the whole-credit charge with the balance, takes the credits, installs
 * through the garage, then copies the car's list into the profile. The selected car is looked up
 * on each call, so a new selection counts from the next Check or purchase.
 */
#include "garage/TuningOptionHolderController.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/FloatText.h"
#include "core/GameManager.h"
#include "core/PointsManager.h"
#include "garage/GarageController.h"
#include "garage/TuningOptionCarManagerController.h"
#include "garage/TuningOptionController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarDetailController.h"

namespace roamer {
namespace {

// A label the entry leaves unset is skipped, so a layout may omit some of them.
void SetLabel(const Ref<Text>& label, std::string text) {
    if (Text* t = label.Get())
        t->SetText(std::move(text));
}

void SetShown(GameObject* object, bool shown) {
    if (object != nullptr)
        object->SetActive(shown);
}

// Gives null for an unset label, which SetShown accepts, so the two can be chained without a test
// between them.
GameObject* ObjectOf(const Ref<Text>& label) {
    Text* t = label.Get();
    return t != nullptr ? &t->gameObject() : nullptr;
}

} // namespace

void TuningOptionHolderController::Reflect(Reflector& r) {
    r("tuningDetail", tuningDetail)("tuningOption", tuningOption)("garageController", garageController)(
        "titluOptiune", titluOptiune)("powerGain", powerGain)("weightReduction",
                                                              weightReduction)("weightGain", weightGain)(
        "engineHeatRate", engineHeatRate)("price", price)("installed", installed)("buttonBuy", buttonBuy);
    r.Op("Check", this, &TuningOptionHolderController::Check);
    r.Op("InstallOption", this, &TuningOptionHolderController::InstallOption);
}

void TuningOptionHolderController::Start() {
    const TuningOptionController* t = Detail();
    if (t == nullptr) {
        // Without an option the entry keeps the label texts it was given, and Check is not run
        // from here.
        Engine::Current().log.Error("TuningOptionHolderController: " + gameObject().Path() +
                                    " has no tuning option to sell");
        return;
    }
    WriteLabels(*t);
    Check();
}

// Taken from tuningOption at start; an entry checked by the garage before its
// own first frame takes it then.
TuningOptionController* TuningOptionHolderController::Detail() {
    // The search repeats on each call until it succeeds, and the result is then kept. A
    // tuningDetail that is already set wins, and tuningOption is not consulted.
    if (!tuningDetail)
        if (const GameObject* option = tuningOption.Get())
            tuningDetail = option->GetComponent<TuningOptionController>();
    return tuningDetail.Get();
}

std::string TuningOptionHolderController::PowerGainText(float gain) {
    return "Power Gain: " + ShortestFloatText(gain) + "hp";
}

int TuningOptionHolderController::PriceInCredits(float value) {
    // Tested first because each comparison with NaN is false: it would slip past both limits below
    // and reach the cast, which is undefined for it.
    if (std::isnan(value))
        return std::numeric_limits<int>::max(); // no balance covers a price that is not a number
    // The largest int, 2147483647, has no exact float and rounds up to 2147483648. Comparing with
    // >= therefore catches each value that does not fit, and the next float below, 2147483520,
    // converts without trouble.
    constexpr auto kMax = static_cast<float>(std::numeric_limits<int>::max());
    constexpr auto kMin = static_cast<float>(std::numeric_limits<int>::min());
    if (value >= kMax)
        return std::numeric_limits<int>::max();
    if (value <= kMin)
        return std::numeric_limits<int>::min();
    // The cast drops the fraction: 199.99 charges 199, and 0.5 charges 0.
    return static_cast<int>(value);
}

void TuningOptionHolderController::WriteLabels(const TuningOptionController& t) {
    SetLabel(titluOptiune, t.denumire);
    SetLabel(powerGain, PowerGainText(t.powerGain));
    SetLabel(weightReduction, "Wight Recution: " + ShortestFloatText(t.weightReduction));
    SetLabel(weightGain, "Weight Gain: " + ShortestFloatText(t.weightGain));
    SetLabel(engineHeatRate, "Engine Heat Rate: " + ShortestFloatText(t.engineHeatRate));
    SetLabel(price, "Price: " + ShortestFloatText(t.price) + "$");
}

// Price and buy button move together, opposite to the installed mark, so the entry shows one state
// or the other.
void TuningOptionHolderController::ShowInstalled(bool isInstalled) {
    SetShown(ObjectOf(price), !isInstalled);
    SetShown(buttonBuy.Get(), !isInstalled);
    SetShown(ObjectOf(installed), isInstalled);
}

// Null when there is no game manager, no selected car, or no tuning manager on that car. Check
// reads this as nothing installed, while InstallOption refuses the sale.
TuningOptionCarManagerController* TuningOptionHolderController::ChosenCarTuning() {
    const GameManager* manager = GameManager::instance.Get();
    const VehicleController* chosen = manager != nullptr ? manager->SelectedCar.Get() : nullptr;
    return chosen != nullptr ? chosen->GetComponent<TuningOptionCarManagerController>() : nullptr;
}

void TuningOptionHolderController::Check() {
    // The buy state is set first, so the early return and a search without a match both leave the
    // entry in it, and a mark left from a previously selected car disappears.
    ShowInstalled(false);
    const TuningOptionCarManagerController* chosen = ChosenCarTuning();
    const std::size_t count = chosen != nullptr ? chosen->optiuniDeTuning.size() : 0;
    Engine::Current().log.Info("car has tuning options nr :" + std::to_string(count));
    const TuningOptionController* t = Detail();
    if (chosen == nullptr || t == nullptr)
        return;
    // Matched by id, the same value the owned-car records store, so the installed option need not
    // be the same component as the one on sale.
    for (const TuningOptionController* option : chosen->InstalledOptions())
        if (option->id == t->id) {
            ShowInstalled(true);
            return;
        }
}

void TuningOptionHolderController::InstallOption() {
    Engine& engine = Engine::Current();
    const TuningOptionController* t = Detail();
    GameManager* manager = GameManager::instance.Get();
    const auto profile = manager != nullptr ? manager->GetPlayerData() : nullptr;
    TuningOptionCarManagerController* chosen = ChosenCarTuning();
    GarageController* garage =
        garageController ? garageController->GetComponent<GarageController>() : nullptr;
    PointsManager* wallet = PointsManager::instance.Get();
    // Checked before the price is taken, so a missing piece never costs the
    // player credits for nothing.
    if (t == nullptr || !profile || chosen == nullptr || garage == nullptr || wallet == nullptr) {
        engine.log.Error(
            "TuningOptionHolderController: " + gameObject().Path() +
            " cannot sell without an option, a profile, a chosen car, the garage and the wallet");
        return;
    }
    // Worked out once, so the balance test and the deduction use the same number. With a price of
    // 200.5 the charge is 200: a balance of 200 is refused, and 201 goes through.
    const int charge = PriceInCredits(t->price);
    // The balance must exceed the price; a balance equal to it is not enough.
    if (charge >= profile->Credits) {
        // A refusal leaves credits, car and records untouched; it only puts up a copy of the
        // panel, if one is set.
        if (const GameObject* panel = manager->NotEnoughMoney.Get())
            engine.Instantiate(*panel);
        return;
    }
    wallet->DecrementCredits(charge);
    garage->InstallTuningOption(t->id);
    // Has to follow the installation, because the ids are read back from the car's own list, and
    // has to precede SetPlayerData, so the profile handed over already carries them.
    StoreInstalledList(*chosen, *profile);
    manager->SetPlayerData(*profile);
    garage->FollowOwnedRecords();
}

// Every record of the car's ownership number gets the car's list, in order; a
// car that no record carries keeps its options on the object only.
void TuningOptionHolderController::StoreInstalledList(const TuningOptionCarManagerController& chosen,
                                                      PlayerData& profile) {
    const auto* details = chosen.GetComponent<CarDetailController>();
    if (details == nullptr || !profile.OwnedCars)
        return;
    // Collected once and written over whatever a matching record held. A car with options 3 and 7
    // leaves 3, 7 in each record that has its ownership number.
    std::vector<std::int32_t> ids;
    for (const TuningOptionController* option : chosen.InstalledOptions())
        ids.push_back(option->id);
    // Each record gets a list of its own, so a later change to one record's
    // list never shows up in another's.
    for (OwnedCar& record : *profile.OwnedCars)
        if (record.IdOwned == details->IdOwned)
            record.IdOptiuniDeTuning = std::make_shared<std::vector<std::int32_t>>(ids);
}

} // namespace roamer
