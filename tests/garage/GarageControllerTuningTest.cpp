// Tuning options on the owned templates and on the chosen car, and the wheel
// changer on the car on show.

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "garage/GarageControllerFixture.h"
#include "garage/TuningOptionCarManagerController.h"
#include "garage/TuningOptionController.h"
#include "garage/TuningOptionHolderController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiAction.h"
#include "platform/vehicle/VehicleSettings.h"

namespace roamer::testing {
namespace {

using Category = TuningOptionController::CategorieTuningOption;
using Sub = TuningOptionController::SubcategorieTuningOption;
using Key = GarageController::TuningKey;
// An installed entry as the rules see it; nothing stands for an entry without an option.
using Entry = std::optional<Key>;

// Reduces a list to its ids, so one EXPECT_EQ checks both what is left and in which order. An
// entry without an option shows as -1, which none of the keys below has as its id.
std::vector<int> Ids(const std::vector<Entry>& list) {
    std::vector<int> ids;
    for (const Entry& e : list)
        ids.push_back(e ? e->id : -1);
    return ids;
}

// Runs the replacement rules on bare keys, with no garage or car built. In every row the new
// option ends up last, so a part installed again moves to the end: {turbo, chip1} plus chip1 gives
// {5, 1}.
TEST(GarageRules, InstallingReplacesByCategoryAndSubcategory) {
    // Subcategories overlap across categories here: chip1, filter and diff share AirFilter, and
    // gearbox shares Turbo with the turbos. Matching by subcategory alone would therefore fail
    // rows such as the gearbox one, where the turbo has to stay.
    const Key chip1{1, Category::ChipTuning, Sub::AirFilter};
    const Key chip2{2, Category::ChipTuning, Sub::Injectors};
    const Key filter{3, Category::Engine, Sub::AirFilter};
    const Key filter2{4, Category::Engine, Sub::AirFilter};
    const Key turbo{5, Category::Engine, Sub::Turbo};
    const Key turbo2{6, Category::Engine, Sub::Turbo};
    const Key gearbox{7, Category::Transmission, Sub::Turbo};
    const Key diff{8, Category::Drivetrain, Sub::AirFilter};
    const Key springs{9, Category::Drivetrain, Sub::Suspension};
    struct Case {
        const char* name;
        std::vector<Entry> installed;
        Key option;
        std::vector<int> expected;
    };
    // For a new engine part, the first chip or engine entry of its subcategory gives way. With
    // {chip1, filter} plus filter2 that is chip1, leaving {3, 4}; with the two swapped it is
    // filter, leaving {1, 4}. Entries with the new option's own id all go, which is why {turbo,
    // filter, turbo} plus turbo leaves a single turbo.
    const Case cases[] = {
        {"onto nothing", {}, turbo, {5}},
        {"a second chip replaces the first", {chip1, turbo}, chip2, {5, 2}},
        {"the same chip again", {turbo, chip1}, chip1, {5, 1}},
        {"a turbo replaces the first turbo only",
         {filter, turbo, turbo2},
         Key{10, Category::Engine, Sub::Turbo},
         {3, 6, 10}},
        {"an engine part takes a chip of its subcategory", {chip1, filter}, filter2, {3, 4}},
        {"the chip must stand first", {filter, chip1}, filter2, {1, 4}},
        {"an engine part again drops every copy", {turbo, filter, turbo}, turbo, {3, 5}},
        {"transmission ignores the subcategory", {turbo}, gearbox, {5, 7}},
        {"drivetrain parts add up", {diff}, springs, {8, 9}},
        {"a drivetrain part once", {diff, springs}, diff, {9, 8}},
        {"entries without an option stay", {std::nullopt, chip1, std::nullopt}, chip2, {-1, -1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rules edit the list in place and the cases are const, so each row works on a copy.
        std::vector<Entry> list = c.installed;
        // The last argument tells the rules how to read a key from an entry. The entries here
        // already are keys, so it hands them back unchanged.
        GarageController::InstallByRules(list, Entry{c.option}, [](const Entry& e) { return e; });
        EXPECT_EQ(Ids(list), c.expected);
    }
}

TEST(GarageRules, SliderValuePicksAWheelTemplateOrNone) {
    // Converting NaN, infinity or 1e10 to an int is undefined in C++, so the range has to be
    // checked on the float, before the conversion. NaN fails every ordered comparison, so the
    // check must be written to reject it too.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        std::size_t count;
        int expected;
    };
    const Case cases[] = {
        {0.0f, 3, 0}, {2.9f, 3, 2}, {3.0f, 3, -1},  {-0.5f, 3, 0}, {-1.0f, 3, -1},
        {nan, 3, -1}, {inf, 3, -1}, {1e10f, 3, -1}, {0.0f, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.count));
        EXPECT_EQ(GarageController::WheelIndex(c.value, c.count), c.expected);
    }
}

class GarageTuningTest : public GarageTest {
protected:
    // The id is the caller's choice and nothing here keeps it unique, so a test can put two
    // objects with the same id into the garage's list.
    GameObject* Option(int id, Category category = Category::Transmission, Sub sub = Sub::AirFilter) {
        GameObject* object = engine->CreateGameObject("Option" + std::to_string(id));
        auto* t = object->AddComponent<TuningOptionController>();
        t->id = id;
        t->catTuningOption = category;
        t->subcatTuningOption = sub;
        return object;
    }

    // Needs a car that has a tuning manager, as those from TunableCar do, because the component is
    // dereferenced without a check.
    static TuningOptionCarManagerController& Tuning(VehicleController* car) {
        return *car->gameObject().GetComponent<TuningOptionCarManagerController>();
    }

    VehicleController* TunableCar(int id) {
        VehicleController* car = Car(id);
        car->gameObject().AddComponent<TuningOptionCarManagerController>();
        return car;
    }

    // Compares by object and not by id, so a second option with the same id cannot pass for the
    // first.
    static std::vector<GameObject*> Objects(const std::vector<Ref<GameObject>>& list) {
        std::vector<GameObject*> objects;
        for (const auto& o : list)
            objects.push_back(o.Get());
        return objects;
    }
};

// Lookups take the first option with an id; an unknown id adds nothing, and
// two records of one model both fill its one template.
TEST_F(GarageTuningTest, OwnedRecordsPutTheirOptionsOnTheTemplates) {
    StartGame();
    GameObject* one = Option(1);
    GameObject* two = Option(2);
    GameObject* twoAgain = Option(2);
    GameObject* three = Option(3);
    OwnedCar first = Record(3, 1);
    // The ids are out of catalogue order, with the unknown 99 in the middle, so the result shows
    // both the order kept and that a failed lookup does not end the list.
    first.IdOptiuniDeTuning = MakeList<std::int32_t>({2, 99, 1});
    OwnedCar second = Record(3, 2);
    second.IdOptiuniDeTuning = MakeList<std::int32_t>({3});
    OwnedCar plain = Record(4, 3); // no option list at all
    OwnedCar untunable = Record(5, 4);
    untunable.IdOptiuniDeTuning = MakeList<std::int32_t>({1});
    OwnedCars() = {first, plain, second, untunable};
    VehicleController* three3 = TunableCar(3);
    VehicleController* four = TunableCar(4);
    VehicleController* five = Car(5); // no tuning manager: the record's options go nowhere

    GarageController& garage = GarageWith(true, [&](GarageController& g) {
        g.RealCarPack = {three3, four, five};
        g.TuningOptions = {one, two, twoAgain, three};
    });

    // The first record gives two and one, with 99 skipped, and the second appends three. The order
    // follows the records and their id lists, not the order of TuningOptions.
    EXPECT_EQ(Objects(Tuning(three3).optiuniDeTuning), (std::vector<GameObject*>{two, one, three}));
    EXPECT_TRUE(Tuning(four).optiuniDeTuning.empty());
    // One owned car per record, including the one without an option list and the one whose car has
    // no tuning manager.
    EXPECT_EQ(garage.OwnedCarPack.size(), 4u);
}

// The shop's entry calls this for the chosen car; shown entries are checked
// at once, hidden ones keep their state.
TEST_F(GarageTuningTest, InstallingGoesOnTheChosenCarAndRefreshesShownEntries) {
    StartGame();
    GameObject* chipA = Option(11, Category::ChipTuning);
    GameObject* chipB = Option(12, Category::ChipTuning);
    GameObject* gearbox = Option(13);
    GarageController& garage = GarageWith(true, [&](GarageController& g) {
        g.TuningOptions = {chipA, chipB, gearbox};
    });
    VehicleController* car = TunableCar(30);
    auto entryFor = [&](GameObject* option, bool shown) {
        GameObject* object = engine->CreateGameObject("Entry");
        object->tag = "TuningOptionHolder";
        auto* entry = object->AddComponent<TuningOptionHolderController>();
        entry->tuningOption = option;
        entry->installed = Label("Installed");
        // The label starts hidden, so finding it active at the end proves that an install
        // refreshed this entry.
        entry->installed->gameObject().SetActive(false);
        object->SetActive(shown);
        return entry;
    };
    TuningOptionHolderController* shownA = entryFor(chipA, true);
    TuningOptionHolderController* shownB = entryFor(chipB, true);
    TuningOptionHolderController* hiddenB = entryFor(chipB, false);

    garage.InstallTuningOption(11); // nothing chosen yet: nowhere to install
    EXPECT_TRUE(Tuning(car).optiuniDeTuning.empty());
    Manager().SelectedCar = car;
    garage.InstallTuningOption(11);
    // The list goes from {chipA} to {chipB}, as one chip replaces another whatever its
    // subcategory, and then to {chipB, gearbox}, as a transmission part leaves chips alone.
    garage.InstallTuningOption(12);
    garage.InstallTuningOption(13);
    garage.InstallTuningOption(404); // no such option: unchanged

    EXPECT_EQ(Objects(Tuning(car).optiuniDeTuning), (std::vector<GameObject*>{chipB, gearbox}));
    EXPECT_FALSE(shownA->installed->gameObject().activeSelf()); // replaced: buy again
    EXPECT_TRUE(shownB->installed->gameObject().activeSelf());
    // This entry offers the same installed chip as shownB, so being hidden is the only difference
    // between the two.
    EXPECT_FALSE(hiddenB->installed->gameObject().activeSelf());
}

// A car on show with four wheels, each model holding the car's own wheel as its
// first child; the right-side models stand at x > 0.
class GarageWheelsTest : public GarageTuningTest {
protected:
    void SetUp() override {
        GarageTuningTest::SetUp();
        StartGame();
        Scene& templates = engine->scenes.TemplateLibrary();
        auto& wheels = VehicleSettings::Get().wheelTemplates;
        // The settings are reached through a shared accessor, so whatever the list held is dropped
        // first. That makes Classic, Sport and Offroad exactly indices 0, 1 and 2.
        wheels.clear();
        for (const char* name : {"Classic", "Sport", "Offroad"})
            wheels.emplace_back(templates.Adopt(std::make_unique<GameObject>(name)));
        garage = &GarageWith(true, [](GarageController&) {});
        GameObject* carObject = engine->CreateGameObject("ShownCar");
        car = carObject->AddComponent<VehicleController>();
        // Sides alternate: wheels 0 and 2 stand on the left, 1 and 3 on the right.
        for (float x : {-0.8f, 0.8f, -0.8f, 0.8f}) {
            GameObject* model = engine->CreateGameObject("WheelModel");
            model->transform().SetParent(&carObject->transform(), false);
            model->transform().localPosition = {x, 0.3f, 1.2f};
            // Attached before any fitting, so the own wheel is child 0 of its model and fitted
            // copies follow from index 1.
            engine->CreateGameObject("OwnWheel")->transform().SetParent(&model->transform(), false);
            car->wheels.push_back(VehicleWheel{nullptr, model});
        }
        garage->currentDisplayedCar = carObject;
    }

    // Per wheel, the names of its shown looks.
    std::vector<std::vector<std::string>> ShownLooks() const {
        std::vector<std::vector<std::string>> looks;
        for (const VehicleWheel& w : car->wheels) {
            looks.emplace_back();
            for (const Transform* look : w.model->transform().Children())
                if (look->gameObject().activeSelf())
                    looks.back().push_back(look->gameObject().name);
        }
        return looks;
    }

    // Counts hidden looks as well, so it shows copies that ShownLooks leaves out.
    int LookCount() const {
        int n = 0;
        for (const VehicleWheel& w : car->wheels)
            n += w.model->transform().childCount();
        return n;
    }

    using Looks = std::vector<std::vector<std::string>>;
    GarageController* garage = nullptr;
    VehicleController* car = nullptr;
};

// The wheel slider reaches the garage through its onValueChanged with a
// Dynamic action, as the scene wires it.
TEST_F(GarageWheelsTest, TheSliderFitsItsTemplateMirroredOnTheRightAndStandardBringsTheOwnBack) {
    GameObject* sliderObject = engine->CreateGameObject("WheelSlider");
    auto* slider = sliderObject->AddComponent<Slider>();
    slider->maxValue = 2.0f;
    UiAction action;
    action.target = &garage->gameObject();
    action.component = "GarageController";
    action.method = "ChangeWheelsBySlider";
    // In this mode the slider's current value is passed to the method, which is what lets SetValue
    // below choose the template.
    action.mode = UiActionMode::Dynamic;
    slider->onValueChanged.actions = {action};
    // Put to sleep so that the test can see that fitting wheels wakes the car.
    car->isSleeping = true;

    // 1.6 is cut to index 1, Sport; rounding would give 2, Offroad.
    slider->SetValue(1.6f);

    const Looks sport(4, {"Sport(Clone)"});
    EXPECT_EQ(ShownLooks(), sport);
    EXPECT_FALSE(car->isSleeping);
    for (const VehicleWheel& w : car->wheels) {
        // Child 0 is the own wheel, now hidden, so child 1 is the copy just fitted. It is mirrored
        // by a scale of -1 on x where the model stands at 0.8 and keeps 1 at -0.8.
        const Transform& fitted = *w.model->transform().GetChild(1);
        EXPECT_EQ(fitted.localScale.x, w.model->transform().localPosition.x > 0.0f ? -1.0f : 1.0f);
        EXPECT_EQ(fitted.position(), w.model->transform().position());
    }

    garage->SetStandardWheels();
    EXPECT_EQ(ShownLooks(), Looks(4, {"OwnWheel"}));

    slider->SetValue(2.0f); // each fitting adds a copy; the earlier ones stay hidden
    EXPECT_EQ(ShownLooks(), Looks(4, {"Offroad(Clone)"}));
    // Each of the four wheels holds its own look, the hidden Sport copy and the Offroad copy, 12
    // in all.
    EXPECT_EQ(LookCount(), 4 * 3);
}

// The garage is called directly, with no slider in between. A refused value must leave the own
// wheel showing as well as add no copy, so both are checked after each one.
TEST_F(GarageWheelsTest, ValuesOutsideTheListAndNoCarOnShowFitNothing) {
    for (float value : {3.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e9f}) {
        SCOPED_TRACE(value);
        garage->ChangeWheelsBySliderValue(value);
        EXPECT_EQ(ShownLooks(), Looks(4, {"OwnWheel"}));
        EXPECT_EQ(LookCount(), 4);
    }
    garage->currentDisplayedCar = nullptr;
    // 0 is a valid index, so only the missing car can stop this call. Fitting and restoring log
    // the message once each, which makes the two counted below.
    garage->ChangeWheelsBySliderValue(0.0f);
    garage->SetStandardWheels();
    EXPECT_EQ(LookCount(), 4);
    EXPECT_EQ(LogCount("Vehicle is missing"), 2); // the package's own check, once per call
}

} // namespace
} // namespace roamer::testing
