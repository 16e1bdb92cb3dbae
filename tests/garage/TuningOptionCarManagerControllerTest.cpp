/*
 * Builds bare cars with lists of tuning options, starts them and checks the figures and parts that
 * the tuning manager leaves on them. MakeOption makes the catalogue objects, MakeCar puts them on
 * an inactive car, and Started activates it and runs a frame, which is when the list takes effect.
 * Whatever should count for a car must therefore be set before Started; an option added later
 * shows only in a copy made from that car. The copy tests instantiate a started car and check that
 * the copy is worked out from the untuned figures, so nothing counts twice.
 */
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "garage/GarageComponents.h"
#include "garage/TuningOptionCarManagerController.h"
#include "garage/TuningOptionController.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/CarDetailController.h"
#include "vehicle/VehicleGameComponents.h"

namespace roamer::testing {
namespace {

using Categorie = TuningOptionController::CategorieTuningOption;
using Subcategorie = TuningOptionController::SubcategorieTuningOption;

// What a test says of one option; the rest keeps the record's defaults.
struct Option {
    // Tests also fill this struct by position, so {Engine, Turbo, 10, 50} means a power gain of 10
    // and a weight gain of 50. Reordering the members would silently change those options and
    // break the designated initializers, which must follow the declaration order. The defaults
    // describe a part that changes no figure.
    Categorie category = Categorie::Transmission;
    Subcategorie subcategory = Subcategorie::AirFilter;
    float powerGain = 0.0f;
    float weightGain = 0.0f;
    float weightReduction = 0.0f;
    // Heat rate is a factor, so 1 is its neutral value, where the gains and the reduction use 0.
    float engineHeatRate = 1.0f;
    bool remap = false;
    float powerMultiplication = 1.0f;
};

class TuningManagerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        RegisterVehicleGameComponents();
        RegisterGarageComponents();
    }

    // An option object of the garage's catalogue; an exhaust part carries its
    // smoke emitter on a child, placed a little behind it.
    GameObject* MakeOption(const Option& o) {
        // Names and ids count up together from 1, so the options of one test are distinct even
        // when a loop makes several cars.
        GameObject* object = engine->CreateGameObject("Option" + std::to_string(++optionCount));
        // The offset is not zero, so a test can tell whether a copy put on an outlet keeps the
        // part's own local position.
        object->transform().localPosition = {0.0f, 0.1f, -0.2f};
        auto* t = object->AddComponent<TuningOptionController>();
        t->id = optionCount;
        t->catTuningOption = o.category;
        t->subcatTuningOption = o.subcategory;
        t->powerGain = o.powerGain;
        t->weightGain = o.weightGain;
        t->weightReduction = o.weightReduction;
        t->engineHeatRate = o.engineHeatRate;
        t->isAgressivRemap = o.remap;
        t->powerMultiplication = o.powerMultiplication;
        // Made for every category, not just exhausts, so having an emitter does not by itself make
        // an option an exhaust part.
        GameObject* smoke = engine->CreateGameObject("Smoke", &object->transform());
        t->fumEvacuare = smoke->AddComponent<ParticleSystem>();
        return object;
    }

    // The suspension figures have no place in Option, so they are written to the component once
    // MakeOption has built it.
    GameObject* Suspension(float travel, float force, float spring, float damper, float target) {
        GameObject* object = MakeOption({Categorie::Drivetrain, Subcategorie::Suspension});
        auto* t = object->GetComponent<TuningOptionController>();
        t->suspensionDist = travel;
        t->forceAppDistance = force;
        t->spring = spring;
        t->damping = damper;
        t->targetPos = target;
        return object;
    }

    // A car built inactive, as a template or a display copy waits, with four
    // wheels and the given number of exhaust outlets.
    GameObject* MakeCar(std::vector<Ref<GameObject>> options, int outlets = 2, bool diesel = false) {
        GameObject* car = engine->CreateGameObject("Car");
        // Switched off before any component is added, so the manager cannot start until the
        // figures, wheels, options and outlets are all in place.
        car->SetActive(false);
        auto* controller = car->AddComponent<VehicleController>();
        // These are the figures the expected values start from: torque 300, heat rate 1 and,
        // below, mass 1200.
        controller->engineTorque = 300.0f;
        controller->engineHeatRate = 1.0f;
        auto* body = car->AddComponent<Rigidbody>();
        body->mass = 1200.0f;
        body->useGravity = false;
        auto* d = car->AddComponent<CarDetailController>();
        d->isDiesel = diesel;
        for (int i = 0; i < 4; ++i) {
            GameObject* wheel = engine->CreateGameObject("Wheel" + std::to_string(i), &car->transform());
            // Even wheels are on the left and odd ones on the right; the first two are at the
            // front, z 1.3, and the last two at the rear.
            wheel->transform().localPosition = {i % 2 == 0 ? -0.8f : 0.8f, 0.3f, i < 2 ? 1.3f : -1.3f};
            VehicleWheel w;
            w.collider = wheel->AddComponent<WheelCollider>();
            controller->wheels.push_back(w);
        }
        auto* m = car->AddComponent<TuningOptionCarManagerController>();
        m->optiuniDeTuning = std::move(options);
        // Outlets are children of the car, so a copy of the car gets outlets of its own to carry
        // its exhaust parts.
        for (int i = 0; i < outlets; ++i)
            m->exhaustPositions.emplace_back(
                engine->CreateGameObject("Outlet" + std::to_string(i), &car->transform()));
        return car;
    }

    // Activating alone is not enough: the frame lets the components run their Start, where the
    // options are applied.
    GameObject* Started(GameObject* car) {
        car->SetActive(true);
        Frames(1);
        return car;
    }

    static TuningOptionCarManagerController& Manager(GameObject* car) {
        return *car->GetComponent<TuningOptionCarManagerController>();
    }
    static CarDetailController& Details(GameObject* car) { return *car->GetComponent<CarDetailController>(); }

    int optionCount = 0;
};

TEST_F(TuningManagerTest, OptionsAddTorqueAndMassAndMultiplyHeatOnTheStartingFigures) {
    struct Case {
        const char* name;
        std::vector<Option> options;
        float torque;
        float mass;
        float heatRate;
    };
    // Torque and mass are sums: 300 + 20 × 2.5 = 350 for the remap, 320 when the remap flag is
    // off, and 1200 + 50 - 80 = 1170. Heat is a product, 1.1 × 1.2 = 1.32.
    const std::vector<Case> cases = {
        {"no options", {}, 300.0f, 1200.0f, 1.0f},
        {"gains 20 and 30", {{.powerGain = 20.0f}, {.powerGain = 30.0f}}, 350.0f, 1200.0f, 1.0f},
        {"remap counts its gain 2.5 times",
         {{.category = Categorie::ChipTuning,
           .powerGain = 20.0f,
           .remap = true,
           .powerMultiplication = 2.5f}},
         350.0f,
         1200.0f,
         1.0f},
        {"multiplication without remap is ignored",
         {{.powerGain = 20.0f, .powerMultiplication = 2.5f}},
         320.0f,
         1200.0f,
         1.0f},
        {"gain 50 then reduction 80",
         {{.weightGain = 50.0f}, {.weightReduction = 80.0f}},
         300.0f,
         1170.0f,
         1.0f},
        {"heat rates 1.1 and 1.2",
         {{.engineHeatRate = 1.1f}, {.engineHeatRate = 1.2f}},
         300.0f,
         1200.0f,
         1.32f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Ref<GameObject>> options;
        for (const Option& o : c.options)
            options.emplace_back(MakeOption(o));
        GameObject* car = Started(MakeCar(options));
        // The float comparison allows for rounding, which the heat product needs, since 1.1 and
        // 1.2 have no exact binary form.
        EXPECT_FLOAT_EQ(car->GetComponent<VehicleController>()->engineTorque, c.torque);
        EXPECT_FLOAT_EQ(car->GetComponent<Rigidbody>()->mass, c.mass);
        EXPECT_FLOAT_EQ(car->GetComponent<VehicleController>()->engineHeatRate, c.heatRate);
    }
}

// Only a chip-tuning remap enlarges the smoke, and only smoke still small.
TEST_F(TuningManagerTest, ChipRemapEnlargesOnlySmallSmoke) {
    struct Case {
        const char* name;
        Option option;
        float size, rate;
        float expectedSize, expectedRate;
    };
    const Option remap{.category = Categorie::ChipTuning, .remap = true};
    // Where the smoke grows, size is multiplied by 1.5 and rate by 6: 10 and 3 become 15 and 18,
    // and 19.9 and 3.9 become 29.85 and 23.4. The last two rows start from small smoke too, so
    // only the kind of option can keep it unchanged.
    const std::vector<Case> cases = {
        {"large smoke stays", remap, 25.0f, 4.0f, 25.0f, 4.0f},
        {"small smoke grows", remap, 10.0f, 3.0f, 15.0f, 18.0f},
        {"just below both limits", remap, 19.9f, 3.9f, 29.85f, 23.4f},
        {"chip option that is no remap", {.category = Categorie::ChipTuning}, 10.0f, 3.0f, 10.0f, 3.0f},
        {"remap outside chip tuning",
         {.category = Categorie::Engine, .remap = true},
         10.0f,
         3.0f,
         10.0f,
         3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* car = MakeCar({MakeOption(c.option)});
        // Set while the car is still inactive, because the enlargement happens during its start.
        Details(car).debitStartSize = c.size;
        Details(car).debitEmissionRate = c.rate;
        Started(car);
        EXPECT_FLOAT_EQ(Details(car).debitStartSize, c.expectedSize);
        EXPECT_FLOAT_EQ(Details(car).debitEmissionRate, c.expectedRate);
    }
}

TEST_F(TuningManagerTest, ExhaustPartGoesOnEveryOutletAndSmokesOnlyOnADiesel) {
    for (const bool diesel : {false, true}) {
        SCOPED_TRACE(diesel ? "diesel" : "petrol");
        GameObject* part = MakeOption({Categorie::Engine, Subcategorie::Exhaust});
        GameObject* car = MakeCar({part}, 2, diesel);
        GameObject* ownSmoke = engine->CreateGameObject("OwnSmoke", &car->transform());
        Details(car).evacuari = {ownSmoke->AddComponent<ParticleSystem>()};
        Started(car);

        const auto& m = Manager(car);
        ASSERT_EQ(m.exhaustInstances.size(), 2u);
        // The car's own smoke stays first, and a diesel adds the smoke of each new part in outlet
        // order. On a petrol car the list keeps just the own one.
        std::vector<Ref<ParticleSystem>> expected{ownSmoke->GetComponent<ParticleSystem>()};
        for (std::size_t i = 0; i < 2; ++i) {
            GameObject* copy = m.exhaustInstances[i].Get();
            ASSERT_NE(copy, nullptr);
            EXPECT_NE(copy, part);
            EXPECT_EQ(copy->transform().parent(), &m.exhaustPositions[i]->transform());
            EXPECT_EQ(copy->transform().localPosition, part->transform().localPosition);
            ParticleSystem* smoke = copy->GetComponent<TuningOptionController>()->fumEvacuare.Get();
            ASSERT_NE(smoke, nullptr);
            // The emitter reference has to lead to the copy's own child. If it still led to the
            // catalogue part, switching smoke off for a petrol car would switch it off there as
            // well.
            EXPECT_EQ(&smoke->gameObject().transform().parent()->gameObject(), copy);
            EXPECT_EQ(smoke->gameObject().activeSelf(), diesel);
            if (diesel)
                expected.emplace_back(smoke);
        }
        EXPECT_EQ(Details(car).evacuari, expected);
        // The catalogue's own part is never touched.
        EXPECT_TRUE(part->GetComponent<TuningOptionController>()->fumEvacuare->gameObject().activeSelf());
    }
}

TEST_F(TuningManagerTest, CarWithoutOutletsGetsNoExhaustParts) {
    // A diesel, so the empty smoke list comes from the missing outlets and not from the fuel.
    GameObject* car = Started(MakeCar({MakeOption({Categorie::Engine, Subcategorie::Exhaust})}, 0, true));
    EXPECT_TRUE(Manager(car).exhaustInstances.empty());
    EXPECT_TRUE(Details(car).evacuari.empty());
}

// The city and test-drive cars are copies of the started display copy: they
// carry its figures and parts, and start again from the car's own figures.
TEST_F(TuningManagerTest, CopyOfAStartedCarReplacesItsCopiedExhaustsAndCountsTheListOnce) {
    for (const bool diesel : {false, true}) {
        SCOPED_TRACE(diesel ? "diesel" : "petrol");
        GameObject* part = MakeOption(
            {.category = Categorie::Engine, .subcategory = Subcategorie::Exhaust, .powerGain = 20.0f});
        GameObject* original = Started(MakeCar({part}, 2, diesel));
        GameObject* ownSmoke = engine->CreateGameObject("OwnSmoke", &original->transform());
        // Added after the start, so it is not part of what the car had before its options. The
        // copy goes back to that earlier state and drops it, which is why 2 emitters are expected
        // on a diesel and 0 on petrol.
        Details(original).evacuari.emplace_back(ownSmoke->AddComponent<ParticleSystem>());

        GameObject* copy = engine->Instantiate(*original);
        Frames(2); // its Start, then the end of the frame that frees the replaced parts

        // 300 + 20. Starting from the original's tuned 320 would give 340.
        EXPECT_FLOAT_EQ(copy->GetComponent<VehicleController>()->engineTorque, 320.0f);
        const auto& m = Manager(copy);
        ASSERT_EQ(m.exhaustInstances.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            const Transform& outlet = m.exhaustPositions[i]->transform();
            // The copy's outlet references must lead into the copy; otherwise its parts would be
            // hung on the original car.
            EXPECT_TRUE(outlet.IsChildOf(copy->transform()));
            ASSERT_EQ(outlet.Children().size(), 1u) << "copied part left beside the new one";
            EXPECT_EQ(&outlet.Children()[0]->gameObject(), m.exhaustInstances[i].Get());
        }
        const auto& smoke = Details(copy).evacuari;
        ASSERT_EQ(smoke.size(), diesel ? 2u : 0u);
        for (std::size_t i = 0; i < smoke.size(); ++i)
            EXPECT_EQ(smoke[i].Get(),
                      m.exhaustInstances[i]->GetComponent<TuningOptionController>()->fumEvacuare.Get());
        // The original keeps its own parts.
        EXPECT_EQ(Manager(original).exhaustInstances.size(), 2u);
        EXPECT_NE(Manager(original).exhaustInstances[0].Get(), nullptr);
    }
}

// A copy made after more options were bought (the chosen car in the garage)
// has every option of its list once, on the figures the car had before any:
// torque, mass, heat rate, turbo, suspension and the remap's smoke.
TEST_F(TuningManagerTest, CopyOfAStartedCarHasEveryOptionOnceOnTheCarsOwnFigures) {
    GameObject* original = MakeCar({MakeOption({.category = Categorie::ChipTuning,
                                                .powerGain = 20.0f,
                                                .engineHeatRate = 1.1f,
                                                .remap = true,
                                                .powerMultiplication = 2.0f}),
                                    MakeOption({Categorie::Engine, Subcategorie::Turbo, 10.0f, 50.0f}),
                                    Suspension(0.2f, 0.1f, 30000.0f, 3000.0f, 0.4f)});
    Details(original).debitStartSize = 10.0f;
    Details(original).debitEmissionRate = 3.0f;
    auto* ownController = original->GetComponent<VehicleController>();
    // Off beforehand, so that finding it on in the copy can only be the turbo part's doing.
    ownController->turboSwitch = false;
    // Read before the start, while the wheels still have their own springs, for comparison with
    // the last car of this test.
    const float ownTravel = ownController->wheels[0].collider->suspensionDistance;
    const float ownSpring = ownController->wheels[0].collider->suspensionSpring.spring;
    Started(original);
    // Bought while the car is on show: on its list, not on its figures.
    Manager(original).optiuniDeTuning.emplace_back(MakeOption({.powerGain = 5.0f, .weightReduction = 80.0f}));

    GameObject* copy = engine->Instantiate(*original);
    Frames(1);

    const auto* controller = copy->GetComponent<VehicleController>();
    // The remap gives 20 × 2 = 40, the turbo 10 and the late option 5, so 355. Adding these to the
    // original's tuned 350 would give 405.
    EXPECT_FLOAT_EQ(controller->engineTorque, 300.0f + 40.0f + 10.0f + 5.0f);
    EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody>()->mass, 1200.0f + 50.0f - 80.0f);
    EXPECT_FLOAT_EQ(controller->engineHeatRate, 1.1f);
    EXPECT_TRUE(controller->useTurbo);
    EXPECT_TRUE(controller->turboSwitch);
    // One enlargement of the original 10 and 3; the figures carried over from the started car are
    // not enlarged again.
    EXPECT_FLOAT_EQ(Details(copy).debitStartSize, 15.0f);
    EXPECT_FLOAT_EQ(Details(copy).debitEmissionRate, 18.0f);
    for (const VehicleWheel& wheel : controller->wheels) {
        EXPECT_FLOAT_EQ(wheel.collider->suspensionDistance, 0.2f);
        EXPECT_FLOAT_EQ(wheel.collider->suspensionSpring.spring, 30000.0f);
    }
    // The original keeps what it started with.
    EXPECT_FLOAT_EQ(ownController->engineTorque, 350.0f);
    EXPECT_FLOAT_EQ(original->GetComponent<Rigidbody>()->mass, 1250.0f);

    // A car whose list loses its suspension goes back to its own springs.
    Manager(copy).optiuniDeTuning.pop_back();
    // The first removal took the late option and this one takes the suspension, leaving the remap
    // and the turbo.
    Manager(copy).optiuniDeTuning.pop_back();
    // A copy of a copy: the car's own figures have to survive two generations, although this car's
    // wheels already have the bought springs when it is copied.
    GameObject* plainer = engine->Instantiate(*copy);
    Frames(1);
    const WheelCollider& w = *plainer->GetComponent<VehicleController>()->wheels[3].collider;
    EXPECT_FLOAT_EQ(w.suspensionDistance, ownTravel);
    EXPECT_FLOAT_EQ(w.suspensionSpring.spring, ownSpring);
    EXPECT_FLOAT_EQ(plainer->GetComponent<VehicleController>()->engineTorque, 350.0f);
}

// The chosen car leaves the garage with copies of its parts: a car made of it
// once the garage's catalogue is gone still has every part, each once.
TEST_F(TuningManagerTest, PartsCarriedByALeavingCarOutliveTheCatalogue) {
    GameObject* exhaust =
        MakeOption({.category = Categorie::Engine, .subcategory = Subcategorie::Exhaust, .powerGain = 20.0f});
    GameObject* turbo = MakeOption({Categorie::Engine, Subcategorie::Turbo, 10.0f});
    GameObject* original = Started(MakeCar({exhaust}, 2, true));
    Manager(original).optiuniDeTuning.emplace_back(turbo); // bought while on show
    Manager(original).CarryParts();
    Manager(original).CarryParts(); // parts it carries already are not copied again
    // Read now, because the catalogue objects are gone after the next frame. CarryParts keeps the
    // ids, so they can be compared with those of the final copy.
    const std::vector<int> ids{exhaust->GetComponent<TuningOptionController>()->id,
                               turbo->GetComponent<TuningOptionController>()->id};
    engine->Destroy(exhaust); // the garage scene goes
    engine->Destroy(turbo);
    Frames(1);

    const auto& carried = Manager(original).optiuniDeTuning;
    ASSERT_EQ(carried.size(), 2u);
    for (const Ref<GameObject>& part : carried) {
        // An entry still referring to the catalogue would be null here, as both originals have
        // been destroyed.
        ASSERT_NE(part.Get(), nullptr);
        EXPECT_TRUE(part->transform().IsChildOf(original->transform()));
        EXPECT_FALSE(part->activeInHierarchy()) << "carried out of sight";
    }
    // Two children after two calls to CarryParts, so the second call added none.
    EXPECT_EQ(original->transform().Find(TuningOptionCarManagerController::kCarriedPartsName)->childCount(),
              2);

    GameObject* copy = engine->Instantiate(*original);
    Frames(2);
    std::vector<int> copyIds;
    // The order is checked along with the ids: the exhaust was on the list first and the turbo
    // came later.
    for (const TuningOptionController* t : Manager(copy).InstalledOptions())
        copyIds.push_back(t->id);
    EXPECT_EQ(copyIds, ids);
    const auto* controller = copy->GetComponent<VehicleController>();
    // 300 + 20 + 10. The turbo was bought after the original had started, so its gain first counts
    // in this copy.
    EXPECT_FLOAT_EQ(controller->engineTorque, 330.0f);
    EXPECT_TRUE(controller->useTurbo);
    const auto& m = Manager(copy);
    ASSERT_EQ(m.exhaustInstances.size(), 2u);
    ASSERT_EQ(Details(copy).evacuari.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_NE(m.exhaustInstances[i].Get(), nullptr);
        // The carried parts are kept inactive, yet the exhausts made from them must be visible and
        // smoking on the outlets.
        EXPECT_TRUE(m.exhaustInstances[i]->activeInHierarchy());
        EXPECT_EQ(m.exhaustInstances[i]->transform().parent(), &m.exhaustPositions[i]->transform());
        ASSERT_NE(Details(copy).evacuari[i].Get(), nullptr);
        EXPECT_TRUE(Details(copy).evacuari[i]->gameObject().activeInHierarchy());
    }
}

TEST_F(TuningManagerTest, LaterSuspensionWinsOnEveryWheel) {
    // Options are applied in list order and each suspension overwrites all five wheel settings, so
    // none of the first one's values remain. The power part between them does not touch the
    // springs.
    GameObject* car =
        Started(MakeCar({Suspension(0.2f, 0.1f, 30000.0f, 3000.0f, 0.4f), MakeOption({.powerGain = 5.0f}),
                         Suspension(0.15f, 0.05f, 50000.0f, 5000.0f, 0.6f)}));
    const auto& wheels = car->GetComponent<VehicleController>()->wheels;
    ASSERT_EQ(wheels.size(), 4u);
    for (const VehicleWheel& wheel : wheels) {
        const WheelCollider& w = *wheel.collider;
        EXPECT_FLOAT_EQ(w.suspensionDistance, 0.15f);
        EXPECT_FLOAT_EQ(w.forceAppPointDistance, 0.05f);
        EXPECT_FLOAT_EQ(w.suspensionSpring.spring, 50000.0f);
        EXPECT_FLOAT_EQ(w.suspensionSpring.damper, 5000.0f);
        EXPECT_FLOAT_EQ(w.suspensionSpring.targetPosition, 0.6f);
    }
}

TEST_F(TuningManagerTest, TurboPartSwitchesTheTurboOnAndBrokenEntriesAreSkipped) {
    GameObject* notAnOption = engine->CreateGameObject("Decoration");
    // The large gain makes a mistake obvious: if this destroyed part still counted, the torque
    // would be 1310 instead of 310.
    GameObject* gone = MakeOption({.powerGain = 1000.0f});
    GameObject* car = MakeCar(
        {Ref<GameObject>{}, notAnOption, gone, MakeOption({Categorie::Engine, Subcategorie::Turbo, 10.0f})});
    engine->Destroy(gone);
    Frames(1); // gone by the time the car starts
    auto* controller = car->GetComponent<VehicleController>();
    controller->turboSwitch = false;
    Started(car);
    EXPECT_TRUE(controller->useTurbo);
    EXPECT_TRUE(controller->turboSwitch);
    EXPECT_FLOAT_EQ(controller->engineTorque, 310.0f);
    // Of the four entries, the empty reference, the object without an option component and the
    // destroyed part are left out, and only the turbo remains.
    EXPECT_EQ(Manager(car).InstalledOptions().size(), 1u);
}

} // namespace
} // namespace roamer::testing
