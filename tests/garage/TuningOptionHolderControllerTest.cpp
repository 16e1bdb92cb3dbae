/*
 * Checks the tuning shop's entries, from the text on their labels to what a purchase does to the
 * wallet, the car and the saved profile. The fixture needs its calls in order: MakeOption fills
 * the catalogue, OpenShop hands that catalogue to the garage and makes the chosen car, and
 * MakeEntry then ties an entry to an option and to the garage. A test presses InstallOption on the
 * entry's holder and compares the credits, the car's installed ids, the stored records and which
 * of the entry's widgets are on.
 */
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/FloatText.h"
#include "garage/GarageComponents.h"
#include "garage/GarageController.h"
#include "garage/TuningOptionCarManagerController.h"
#include "garage/TuningOptionController.h"
#include "garage/TuningOptionHolderController.h"
#include "platform/ui/Text.h"
#include "vehicle/CarDetailController.h"
#include "vehicle/VehicleGameComponents.h"

namespace roamer::testing {
namespace {

using Categorie = TuningOptionController::CategorieTuningOption;
using Subcategorie = TuningOptionController::SubcategorieTuningOption;

// The power gain reads as the whole figure the option adds: a label that cut
// its last digit showed an air filter's 5 as "Power Gain: hp" and every
// two-digit gain as a tenth of itself.
TEST(TuningEntryTexts, NumbersInTheirShortestFormAndPowerGainInFull) {
    struct Case {
        float value;
        const char* number;
        const char* powerGain;
    };
    // 1.1 and 199.9 have no exact float form, so printing the stored value with too many digits
    // would give something like 1.10000002 and fail here.
    const std::vector<Case> cases = {
        {150.0f, "150", "Power Gain: 150hp"},     {5.0f, "5", "Power Gain: 5hp"},
        {25.5f, "25.5", "Power Gain: 25.5hp"},    {0.0f, "0", "Power Gain: 0hp"},
        {199.9f, "199.9", "Power Gain: 199.9hp"}, {1.1f, "1.1", "Power Gain: 1.1hp"},
        {-20.0f, "-20", "Power Gain: -20hp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(ShortestFloatText(c.value), c.number);
        EXPECT_EQ(TuningOptionHolderController::PowerGainText(c.value), c.powerGain);
    }
}

// The fraction is cut towards zero, so 199.9 charges 199 and -0.5 charges 0, not -1. Prices
// outside the range of int stop at its ends, because C++ leaves such a conversion undefined. NaN
// maps to the largest int: a balance has to be above the charge, and no int is above that one, so
// such an option can't be bought.
TEST(TuningEntryTexts, PriceChargesTheWholeCreditsBelowItWithinTheWalletsRange) {
    struct Case {
        float price;
        int credits;
    };
    const std::vector<Case> cases = {
        {200.0f, 200},
        {199.9f, 199},
        {0.5f, 0},
        {-0.5f, 0},
        {1e12f, 2147483647},
        {-1e12f, -2147483647 - 1},
        {std::numeric_limits<float>::quiet_NaN(), 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(TuningOptionHolderController::PriceInCredits(c.price), c.credits);
    }
}

class TuningShopTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        RegisterVehicleGameComponents();
        RegisterGarageComponents();
        StartGame();
        // A refused purchase shows a copy of this object, which PanelsShown finds by its clone
        // name. The original lacks the "(Clone)" ending and so isn't counted.
        Scene& templates = engine->scenes.TemplateLibrary();
        Manager().NotEnoughMoney = templates.Adopt(std::make_unique<GameObject>("NotEnoughMoney"));
    }

    // Options land in the catalogue in the order they are made, so the first is catalogue[0]
    // whatever its id. Call this before OpenShop, which gives the garage the catalogue as it
    // stands at that moment.
    GameObject* MakeOption(int id, Categorie category, Subcategorie subcategory = Subcategorie::AirFilter,
                           float price = 200.0f) {
        GameObject* object = engine->CreateGameObject("Option" + std::to_string(id));
        auto* t = object->AddComponent<TuningOptionController>();
        t->id = id;
        t->denumire = "Option " + std::to_string(id);
        t->catTuningOption = category;
        t->subcatTuningOption = subcategory;
        t->price = price;
        catalogue.emplace_back(object);
        return object;
    }

    // The garage started on the catalogue, and the chosen car (ownership
    // number 4) with nothing installed.
    void OpenShop() {
        GameObject* garageObject = engine->CreateGameObject("Garage");
        garageObject->tag = "GarageController";
        // The object stays off until its options are set, so that the controller wakes with the
        // catalogue in place.
        garageObject->SetActive(false);
        garage = garageObject->AddComponent<GarageController>();
        garage->TuningOptions = catalogue;
        garageObject->SetActive(true);
        GameObject* car = engine->CreateGameObject("ChosenCar");
        Manager().SelectedCar = car->AddComponent<VehicleController>();
        // This number links the car to the player's records: a purchase is stored where a record's
        // IdOwned is also 4.
        car->AddComponent<CarDetailController>()->IdOwned = 4;
        chosen = car->AddComponent<TuningOptionCarManagerController>();
        Frames(1);
    }

    struct Entry {
        GameObject* object;
        TuningOptionHolderController* holder;
        Text* price;
        Text* installed;
        GameObject* buy;
        // Not the opposite of ShowsBuy: both are false when the three widgets disagree, for
        // example with the installed label and the buy button on together, so a half-made switch
        // fails either check.
        bool ShowsInstalled() const {
            return installed->gameObject().activeSelf() && !price->gameObject().activeSelf() &&
                   !buy->activeSelf();
        }
        bool ShowsBuy() const {
            return !installed->gameObject().activeSelf() && price->gameObject().activeSelf() &&
                   buy->activeSelf();
        }
    };

    Text* Label(GameObject* entry, const std::string& name) {
        return engine->CreateGameObject(name, &entry->transform())->AddComponent<Text>();
    }

    // A shop entry; shown (and so started) unless asked otherwise.
    Entry MakeEntry(GameObject* option, bool shown = true) {
        GameObject* object = engine->CreateGameObject("Entry");
        object->tag = "TuningOptionHolder";
        // Off while the fields are filled, since the holder writes its labels and checks its
        // option when it starts.
        object->SetActive(false);
        auto* holder = object->AddComponent<TuningOptionHolderController>();
        holder->tuningOption = option;
        holder->garageController = &garage->gameObject();
        Entry e{object, holder, Label(object, "Price"), Label(object, "Installed"),
                engine->CreateGameObject("Buy", &object->transform())};
        holder->price = e.price;
        holder->installed = e.installed;
        holder->buttonBuy = e.buy;
        // The entry begins in its buying state, with price and button on.
        e.installed->gameObject().SetActive(false);
        if (shown) {
            object->SetActive(true);
            Frames(1);
        }
        return e;
    }

    // Ids come in the list's own order, which the tests compare too, so {1, 3} and {3, 1} are
    // different results.
    std::vector<int> InstalledIds() const {
        std::vector<int> ids;
        for (const TuningOptionController* t : chosen->InstalledOptions())
            ids.push_back(t->id);
        return ids;
    }

    // Nothing in these tests closes a panel, so the number grows with each refusal.
    int PanelsShown() const { return CountNamed("NotEnoughMoney(Clone)"); }

    void SetCredits(int credits) { Manager().GetPlayerData()->Credits = credits; }
    int Credits() { return Manager().GetPlayerData()->Credits; }

    std::vector<Ref<GameObject>> catalogue;
    // This pointer and the next are null until OpenShop runs; MakeEntry and InstalledIds
    // dereference them without a check.
    GarageController* garage = nullptr;
    TuningOptionCarManagerController* chosen = nullptr;
};

TEST_F(TuningShopTest, EntryStartWritesEveryLabelOnce) {
    GameObject* option = MakeOption(7, Categorie::Engine, Subcategorie::Turbo, 199.9f);
    auto* t = option->GetComponent<TuningOptionController>();
    t->denumire = "Twin turbo";
    t->powerGain = 150.0f;
    t->weightReduction = 12.5f;
    t->weightGain = 30.0f;
    t->engineHeatRate = 1.1f;
    OpenShop();
    // Made hidden so that the five extra labels are in place before the holder starts. Other tests
    // leave those fields unset, so the holder must also work without them.
    Entry e = MakeEntry(option, false);
    auto* holder = e.holder;
    holder->titluOptiune = Label(e.object, "Title");
    holder->powerGain = Label(e.object, "Power");
    holder->weightReduction = Label(e.object, "Reduction");
    holder->weightGain = Label(e.object, "Gain");
    holder->engineHeatRate = Label(e.object, "Heat");
    e.object->SetActive(true);
    Frames(1);

    EXPECT_EQ(holder->titluOptiune->text, "Twin turbo");
    EXPECT_EQ(holder->powerGain->text, "Power Gain: 150hp");
    EXPECT_EQ(holder->weightReduction->text, "Wight Recution: 12.5");
    EXPECT_EQ(holder->weightGain->text, "Weight Gain: 30");
    EXPECT_EQ(holder->engineHeatRate->text, "Engine Heat Rate: 1.1");
    // The label shows the price as set, while a purchase would charge 199.
    EXPECT_EQ(e.price->text, "Price: 199.9$");
    EXPECT_TRUE(e.ShowsBuy());
    // A single log line means that starting the entry checked the list once; the 0 is the car's
    // count of options.
    EXPECT_EQ(LogCount("car has tuning options nr :0"), 1);
}

// A purchase needs a balance strictly above the whole-credit price. At 199.9 the charge is 199, so
// 200 credits buy it and leave 1, but 199 are refused. By the same rule a free option is refused
// to an empty wallet.
TEST_F(TuningShopTest, BalanceMustExceedTheWholeCreditsOfThePrice) {
    struct Case {
        float price;
        int credits;
        bool bought;
        int left;
    };
    const std::vector<Case> cases = {
        {200.0f, 200, false, 200}, {200.0f, 201, true, 1}, {199.9f, 200, true, 1},
        {199.9f, 199, false, 199}, {0.0f, 0, false, 0},
    };
    int id = 0;
    // Each case gets its own option. These stay installed side by side although they share a
    // category and subcategory, so both successful purchases lengthen the list by one.
    for (const Case& c : cases)
        MakeOption(++id, Categorie::Drivetrain, Subcategorie::Suspension, c.price);
    OpenShop();
    id = 0;
    int panels = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " with " + std::to_string(c.credits));
        // The counter serves as an index here: ids ran from 1, but catalogue positions run from 0.
        Entry e = MakeEntry(catalogue[static_cast<std::size_t>(id++)].Get());
        SetCredits(c.credits);
        const auto before = InstalledIds();
        e.holder->InstallOption();
        EXPECT_EQ(Credits(), c.left);
        EXPECT_EQ(InstalledIds().size(), before.size() + (c.bought ? 1 : 0));
        EXPECT_EQ(e.ShowsInstalled(), c.bought);
        // Refusals add up over the loop, giving 1, 1, 1, 2 and 3 panels after the five cases.
        panels += c.bought ? 0 : 1;
        EXPECT_EQ(PanelsShown(), panels);
    }
}

TEST_F(TuningShopTest, BuyingStoresTheCarsListInEveryRecordOfItsOwnershipNumber) {
    // The reference is to the list held by the player data, so the change made through it at the
    // end reaches the live records.
    auto& cars = *(Manager().GetPlayerData()->OwnedCars = MakeList<OwnedCar>());
    cars.resize(3);
    cars[0].IdOwned = 4;
    cars[1].IdOwned = 5;
    cars[1].IdOptiuniDeTuning = MakeList<std::int32_t>({9});
    cars[2].IdOwned = 4;
    // The two options differ in category, so the second purchase joins the first instead of
    // replacing it.
    MakeOption(1, Categorie::Drivetrain, Subcategorie::Suspension);
    MakeOption(2, Categorie::ChipTuning);
    OpenShop();
    SetCredits(1000);
    Entry suspension = MakeEntry(catalogue[0].Get());
    Entry chip = MakeEntry(catalogue[1].Get());
    suspension.holder->InstallOption();
    chip.holder->InstallOption();

    const auto saved = SavedProfile();
    ASSERT_TRUE(saved && saved->OwnedCars && saved->OwnedCars->size() == 3u);
    // Records 0 and 2 carry the chosen car's number 4; record 1 has 5 and must keep its {9}.
    for (const std::size_t i : {0u, 2u}) {
        const auto& list = (*saved->OwnedCars)[i].IdOptiuniDeTuning;
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(*list, (std::vector<std::int32_t>{1, 2}));
    }
    EXPECT_EQ(*(*saved->OwnedCars)[1].IdOptiuniDeTuning, std::vector<std::int32_t>{9});
    // Two options at the default 200 from 1000 credits: storing the list in two records doesn't
    // charge twice.
    EXPECT_EQ(saved->Credits, 600);
    // Each record holds its own list: changing one leaves the other as saved.
    cars[0].IdOptiuniDeTuning->push_back(99);
    EXPECT_EQ(cars[2].IdOptiuniDeTuning->size(), 2u);
}

// The record is the truth: a chosen copy whose list is behind its record (made
// before an earlier purchase) buys on top of everything in the record, and the
// owned template and its display copies follow the record at once.
TEST_F(TuningShopTest, BuyingBuildsOnTheRecordAndTheCatalogueFollowsIt) {
    auto& cars = *(Manager().GetPlayerData()->OwnedCars = MakeList<OwnedCar>());
    cars.resize(2);
    // Id is the model and IdOwned the ownership number. The chosen car's 4 leads to this record,
    // whose model 9 then picks the template and the display copy to update.
    cars[0].Id = 9;
    cars[0].IdOwned = 4;
    cars[0].IdOptiuniDeTuning = MakeList<std::int32_t>({1});
    cars[1].Id = 8;
    cars[1].IdOwned = 5;
    MakeOption(1, Categorie::ChipTuning);
    MakeOption(2, Categorie::Transmission);
    OpenShop();
    const auto ownedCar = [&](const char* name, int model) {
        GameObject* object = engine->CreateGameObject(name);
        // These cars are never switched on, so their lists have to be updated while their objects
        // are inactive.
        object->SetActive(false);
        auto* car = object->AddComponent<VehicleController>();
        object->AddComponent<CarDetailController>()->Id = model;
        object->AddComponent<TuningOptionCarManagerController>();
        return car;
    };
    VehicleController* model9 = ownedCar("Template9", 9);
    VehicleController* model8 = ownedCar("Template8", 8);
    VehicleController* copy9 = ownedCar("Copy9", 9);
    VehicleController* copy8 = ownedCar("Copy8", 8);
    // The copies stand in the order of RealCarPack, not of OwnedCarPack. Model 9 is first in the
    // owned pack but second among the copies, so reusing its position there would tune the copy of
    // model 8.
    garage->RealCarPack = {model8, model9};
    garage->OwnedCarPack = {model9, model8};
    garage->_spawnedVehicles = {copy8, copy9};
    const auto ids = [](VehicleController* car) {
        std::vector<int> list;
        for (const auto* t : car->GetComponent<TuningOptionCarManagerController>()->InstalledOptions())
            list.push_back(t->id);
        return list;
    };
    SetCredits(1000);

    MakeEntry(catalogue[1].Get()).holder->InstallOption();

    const auto saved = SavedProfile();
    ASSERT_TRUE(saved && saved->OwnedCars && (*saved->OwnedCars)[0].IdOptiuniDeTuning);
    EXPECT_EQ(*(*saved->OwnedCars)[0].IdOptiuniDeTuning, (std::vector<std::int32_t>{1, 2}));
    // The chosen car's list started empty; it now has the record's 1 first and the new 2 after it.
    EXPECT_EQ(InstalledIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(ids(model9), (std::vector<int>{1, 2}));
    EXPECT_EQ(ids(copy9), (std::vector<int>{1, 2}));
    EXPECT_TRUE(ids(model8).empty());
    EXPECT_TRUE(ids(copy8).empty());
}

TEST_F(TuningShopTest, CarWithoutARecordIsTunedAndChargedWithoutChangingRecords) {
    MakeOption(1, Categorie::Transmission);
    OpenShop();
    // Changed after OpenShop, which sets 4. With no record for 77 the purchase has nowhere to be
    // stored, yet it still costs 200 and tunes the car.
    chosen->GetComponent<CarDetailController>()->IdOwned = 77;
    SetCredits(500);
    // A copy of the vector, not a reference, so that there is an earlier state to compare with
    // after the purchase.
    const auto recordsBefore = *Manager().GetPlayerData()->OwnedCars;
    MakeEntry(catalogue[0].Get()).holder->InstallOption();
    EXPECT_EQ(Credits(), 300);
    EXPECT_EQ(InstalledIds(), std::vector<int>{1});
    const auto& records = *Manager().GetPlayerData()->OwnedCars;
    ASSERT_EQ(records.size(), recordsBefore.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].IdOptiuniDeTuning, recordsBefore[i].IdOptiuniDeTuning);
}

// Shown entries follow every installation; a hidden one keeps what it showed
// last, and a first-shown one checks the list as it starts.
TEST_F(TuningShopTest, ShownEntriesFollowTheListAndHiddenOnesKeepTheirState) {
    MakeOption(1, Categorie::ChipTuning);
    MakeOption(2, Categorie::ChipTuning);
    MakeOption(3, Categorie::Drivetrain, Subcategorie::Suspension);
    OpenShop();
    SetCredits(10000);
    Entry first = MakeEntry(catalogue[0].Get());
    Entry second = MakeEntry(catalogue[1].Get());
    Entry drivetrain = MakeEntry(catalogue[2].Get());
    // A second entry for option 1 that hasn't started, so the purchases below leave it alone until
    // it is switched on.
    Entry late = MakeEntry(catalogue[0].Get(), false);

    first.holder->InstallOption();
    EXPECT_TRUE(first.ShowsInstalled());
    EXPECT_TRUE(second.ShowsBuy());
    EXPECT_TRUE(drivetrain.ShowsBuy());

    second.holder->InstallOption(); // replaces the first chip option while it is shown
    EXPECT_EQ(InstalledIds(), std::vector<int>{2});
    EXPECT_TRUE(first.ShowsBuy());
    EXPECT_TRUE(second.ShowsInstalled());

    // Option 1 was replaced, so it can be bought again. This puts out option 2 and refreshes the
    // second entry before it is hidden.
    first.holder->InstallOption();
    second.object->SetActive(false); // another tab
    drivetrain.holder->InstallOption();
    second.object->SetActive(true);
    EXPECT_EQ(InstalledIds(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(second.ShowsBuy()) << "refreshed while shown when the first came back";

    first.object->SetActive(false);
    second.holder->InstallOption(); // replaces the first chip option while it is hidden
    first.object->SetActive(true);
    // The old chip option is taken out and the new one goes to the end, so {1, 3} becomes {3, 2}.
    EXPECT_EQ(InstalledIds(), (std::vector<int>{3, 2}));
    EXPECT_TRUE(first.ShowsInstalled()) << "hidden during the installation: keeps its old state";

    // This entry shares option 1 with the first one, yet ends up offering it, because its start
    // reads the current list {3, 2}.
    late.object->SetActive(true);
    Frames(1);
    EXPECT_TRUE(late.ShowsBuy());
}

TEST_F(TuningShopTest, CheckWithoutAChosenCarOffersTheOption) {
    MakeOption(1, Categorie::ChipTuning);
    OpenShop();
    Entry e = MakeEntry(catalogue[0].Get());
    SetCredits(1000);
    e.holder->InstallOption();
    ASSERT_TRUE(e.ShowsInstalled());
    // Check looks the option up through the selected car; with none chosen it counts as not
    // installed, though the car object still exists.
    Manager().SelectedCar = {};
    e.holder->Check();
    EXPECT_TRUE(e.ShowsBuy());
    // Nothing to put the option on: no charge.
    e.holder->InstallOption();
    // 1000 less the 200 of the first purchase.
    EXPECT_EQ(Credits(), 800);
}

} // namespace
} // namespace roamer::testing
