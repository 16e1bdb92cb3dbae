#pragma once

// One entry of the tuning shop (tag "TuningOptionHolder"): the figures and the
// price of one tuning option, and either its buy control or the installed mark
// for the chosen car. Buying charges the whole credits below the price,
// installs the option through the garage and stores the car's new list in
// every owned-car record with the car's ownership number.
//
// The labels are written once, when the entry starts; the buy or installed
// state follows the chosen car's list through Check.

#include <string>

#include "platform/engine/Component.h"

namespace roamer {

class GameObject;
struct PlayerData;
class TuningOptionCarManagerController;
class TuningOptionController;
class Text;

class TuningOptionHolderController : public Component {
    ROAMER_COMPONENT(TuningOptionHolderController)

private:
    Ref<TuningOptionController> tuningDetail; // of tuningOption, taken at start

public:
    static constexpr std::string_view kTag = "TuningOptionHolder";

    Ref<GameObject> tuningOption;
    Ref<GameObject> garageController;
    Ref<Text> titluOptiune;
    Ref<Text> powerGain;
    Ref<Text> weightReduction;
    Ref<Text> weightGain;
    Ref<Text> engineHeatRate;
    Ref<Text> price;
    Ref<Text> installed;
    Ref<GameObject> buttonBuy;

    void Reflect(Reflector& r) override;
    void Start() override;

    void Check();
    void InstallOption();

    // "Power Gain: " + the gain's text + "hp" (150 reads Power Gain: 150hp).
    // The catalogue's gains are the torque an option adds, whole figures: a
    // label that dropped the text's last character read 5 as "hp" alone.
    static std::string PowerGainText(float gain);
    // The credits charged for a price: the whole number below it (toward
    // zero), held within the wallet's range.
    static int PriceInCredits(float price);

private:
    TuningOptionController* Detail();
    void WriteLabels(const TuningOptionController& t);
    void ShowInstalled(bool isInstalled);
    static TuningOptionCarManagerController* ChosenCarTuning();
    static void StoreInstalledList(const TuningOptionCarManagerController& chosen, PlayerData& profile);
};

} // namespace roamer
