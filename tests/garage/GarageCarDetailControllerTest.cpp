/*
 * Checks the panel that shows a car's figures in the garage and at the dealer. SetDetails copies
 * the texts and slider values from a CarDetailController, and the locked and unlocked object sets
 * are switched only when the scene has a GarageController whose isGarage is false. The fixture
 * builds the panel and a car with values chosen to reach the edges. The tests change the car or
 * the garage, call SetDetails again and read the result straight away.
 */
#include <optional>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "garage/GarageCarDetailController.h"
#include "garage/GarageComponents.h"
#include "garage/GarageController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "vehicle/CarDetailController.h"
#include "vehicle/VehicleGameComponents.h"

namespace roamer::testing {
namespace {

class DetailPanelTest : public CoreTest {
protected:
    // The component types are registered before the game starts and before any of them is added.
    // BuildPanel comes last, as it needs the engine that the base set-up provides.
    void SetUp() override {
        CoreTest::SetUp();
        RegisterVehicleGameComponents();
        RegisterGarageComponents();
        StartGame();
        BuildPanel();
    }

    // A panel with every label, sliders ranged 0..10 and the car to show.
    void BuildPanel() {
        GameObject* object = engine->CreateGameObject("DetailPanel");
        panel = object->AddComponent<GarageCarDetailController>();
        panel->titleLabel = Label("Title");
        panel->titleLabel2 = Label("Title2");
        panel->rank = Label("Rank");
        panel->gearbox = Label("Gearbox");
        panel->engine = Label("Engine");
        panel->accelerationSlider = RangedSlider("Acceleration");
        panel->handlingSlider = RangedSlider("Handling");
        panel->brakingSlider = RangedSlider("Braking");
        // As the set-up leaves them: one of each set shown, one hidden.
        for (const bool shown : {true, false}) {
            panel->lockedObjects.emplace_back(Shown("Locked", shown));
            panel->unlockedObjects.emplace_back(Shown("Unlocked", shown));
        }
        car = engine->CreateGameObject("Car")->AddComponent<CarDetailController>();
        car->Marca = "Roadster";
        car->rank = 4.5f;
        car->gearbox = "6-speed manual";
        car->engine = "2.0 turbo";
        car->Acceleration = 7.5f;
        // Handling lies above the slider's 10 and braking below its 0, so the two must end at 10
        // and 0, while acceleration at 7.5 passes through unchanged.
        car->Handling = 12.0f;
        car->Braking = -1.0f;
    }

    Text* Label(const std::string& name) {
        return engine->CreateGameObject(name, &panel->transform())->AddComponent<Text>();
    }
    Slider* RangedSlider(const std::string& name) {
        auto* slider = engine->CreateGameObject(name, &panel->transform())->AddComponent<Slider>();
        slider->maxValue = 10.0f;
        return slider;
    }
    GameObject* Shown(const std::string& name, bool shown) {
        GameObject* object = engine->CreateGameObject(name);
        object->SetActive(shown);
        return object;
    }

    // The object is inactive while the component is added and isGarage is set, so the controller
    // does not wake up with the wrong value. The frame after activation lets it start before the
    // panel looks for it.
    GameObject* Garage(bool isGarage) {
        GameObject* object = engine->CreateGameObject("Garage");
        object->tag = "GarageController";
        object->SetActive(false);
        object->AddComponent<GarageController>()->isGarage = isGarage;
        object->SetActive(true);
        Frames(1);
        return object;
    }

    std::vector<bool> LockedShown() const { return States(panel->lockedObjects); }
    std::vector<bool> UnlockedShown() const { return States(panel->unlockedObjects); }
    // Reads each object's own active flag, in list order, so the result can be compared with the
    // set-up pattern.
    static std::vector<bool> States(const std::vector<Ref<GameObject>>& objects) {
        std::vector<bool> states;
        for (const auto& o : objects)
            states.push_back(o->activeSelf());
        return states;
    }

    GarageCarDetailController* panel = nullptr;
    CarDetailController* car = nullptr;
};

TEST_F(DetailPanelTest, FillsTextsAndSlidersWithinTheirRanges) {
    panel->SetDetails(*car);
    EXPECT_EQ(panel->titleLabel->text, "Roadster");
    EXPECT_EQ(panel->titleLabel2->text, "Roadster");
    EXPECT_EQ(panel->rank->text, "4.5");
    EXPECT_EQ(panel->gearbox->text, "6-speed manual");
    EXPECT_EQ(panel->engine->text, "2.0 turbo");
    EXPECT_FLOAT_EQ(panel->accelerationSlider->value, 7.5f);
    EXPECT_FLOAT_EQ(panel->handlingSlider->value, 10.0f);
    EXPECT_FLOAT_EQ(panel->brakingSlider->value, 0.0f);

    // Each call rewrites everything, a whole rank without a decimal point.
    car->rank = 3.0f;
    car->Marca = "Van";
    // Empties one label reference: SetDetails has to skip it and still fill the rest, as the
    // second title shows.
    panel->titleLabel = {};
    panel->SetDetails(*car);
    EXPECT_EQ(panel->rank->text, "3");
    EXPECT_EQ(panel->titleLabel2->text, "Van");
}

TEST_F(DetailPanelTest, OnlyTheDealerShowsTheLockState) {
    struct Case {
        const char* name;
        // Three states are needed, since a scene without a garage must behave like the garage and
        // not like the dealer.
        std::optional<bool> isGarage; // none: no garage in the scene
        bool isLocked;
        std::vector<bool> locked, unlocked;
    };
    const std::vector<bool> asSetUp{true, false};
    const std::vector<Case> cases = {
        {"garage, locked car", true, true, asSetUp, asSetUp},
        {"garage, unlocked car", true, false, asSetUp, asSetUp},
        {"no garage", std::nullopt, true, asSetUp, asSetUp},
        {"dealer, locked car", false, true, {true, true}, {false, false}},
        {"dealer, unlocked car", false, false, {false, false}, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel per case brings the sets back to their mixed state; the dealer rows would
        // otherwise pass their all-shown or all-hidden state on to the next row.
        BuildPanel();
        GameObject* garage = c.isGarage ? Garage(*c.isGarage) : nullptr;
        car->isLocked = c.isLocked;
        panel->SetDetails(*car);
        EXPECT_EQ(LockedShown(), c.locked);
        EXPECT_EQ(UnlockedShown(), c.unlocked);
        EXPECT_EQ(panel->rank->text, "4.5") << "the figures are filled in every case";
        if (garage != nullptr) {
            // The garage is removed at the end of its case, with a frame for the removal to take
            // effect, so that the next case, above all "no garage", does not find the old one.
            engine->Destroy(garage);
            Frames(1);
        }
    }
}

TEST_F(DetailPanelTest, UnlockInTheDealerSwapsTheSetsAtOnce) {
    Garage(false);
    car->isLocked = true;
    panel->SetDetails(*car);
    car->isLocked = false;
    // The panel does not watch the car: the new lock state shows after this second call, and no
    // frame has to pass before the sets are swapped.
    panel->SetDetails(*car);
    EXPECT_EQ(LockedShown(), (std::vector<bool>{false, false}));
    EXPECT_EQ(UnlockedShown(), (std::vector<bool>{true, true}));
}

} // namespace
} // namespace roamer::testing
