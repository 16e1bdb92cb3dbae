#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "ads/AdsFixture.h"
#include "missions/parking/HudTimerLabel.h"
#include "missions/parking/ParkingComponents.h"
#include "missions/parking/ParkingPoint.h"
#include "missions/parking/QuestController.h"
#include "missions/parking/QuestManagaer.h"
#include "missions/parking/UiQuestController.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"
#include "vehicle/CarAttachmentsController.h"
#include "vehicle/CarDetailController.h"
#include "vehicle/buttonCasiCanvasController.h"

namespace roamer::testing {

// The HUD's countdown label for scenes without the taxi fare timer.
class TestHudTimer : public Component, public HudTimerLabel {
    ROAMER_COMPONENT(TestHudTimer)

public:
    Ref<Text> label;
    Text* TimerLabel() const override { return label.Get(); }
};

// The player's car as the missions see it: tagged "Player", a kinematic body
// with a box (so trigger volumes hear it as the code moves it), its vehicle
// controller (disabled: the tests place the car), its record and its
// direction pointer with the two arrows.
struct MissionCar {
    GameObject* object = nullptr;
    VehicleController* controller = nullptr;
    CarDetailController* detail = nullptr;
    CarAttachmentsController* pointer = nullptr;
    GameObject* arrow = nullptr;
};

// The core and ads fixtures' game manager, wallet and ads manager, plus what
// a city map holds for the missions: the driving HUD tagged "CasyCanvas" with
// its timer label and finish button, the persistent quest manager with its
// start and finish modal templates, and builders for the car, trigger
// volumes and quests. Frames run at the physics rate.
class MissionTest : public AdsTest {
protected:
    static constexpr glm::vec3 kFarAway{1000.0f, 0.0f, 1000.0f};

    void SetUp() override {
        AdsTest::SetUp();
        RegisterParkingComponents();
        StartGame();
        StartAds();
        MakeCity();
    }

    // Again after a fresh start (FreshStart), which replaces the engine.
    void MakeCity() {
        MakeHud();
        MakeQuestManager();
        Frames(1);
    }

    // Where a test adds the HUD's fare timer; the parking tests use a stand-in.
    virtual void AddHudTimer(GameObject& hud) { hud.AddComponent<TestHudTimer>()->label = timer; }

    void MakeHud() {
        hud = engine->CreateGameObject("Hud");
        hud->tag = "CasyCanvas";
        BuildInactive(*hud, [&](GameObject& h) {
            timer = engine->CreateGameObject("Timer", &h.transform())->AddComponent<Text>();
            finishParkButton = engine->CreateGameObject("FinishPark", &h.transform());
            finishParkButton->SetActive(false);
            h.AddComponent<buttonCasiCanvasController>()->finishParkButton = finishParkButton;
            AddHudTimer(h);
        });
    }

    void MakeQuestManager() {
        quests =
            &AddInactive<QuestManagaer>(*engine->CreateGameObject("QuestManagaer"), [&](QuestManagaer& q) {
                q.UiQuestModal = Modal("QuestStart", false);
                q.UiFinishQuestModal = Modal("QuestFinish", true);
            });
    }

    // A modal template with its labels and its two buttons.
    GameObject* Modal(const std::string& name, bool isRewardModal) {
        GameObject* modal = Template(name);
        auto* ui = modal->AddComponent<UiQuestController>();
        ui->isRewardModal = isRewardModal;
        const auto label = [&](const char* labelName) {
            return TemplateChild(*modal, labelName)->AddComponent<Text>();
        };
        ui->QuestNr = label("QuestNr");
        ui->Time = label("Time");
        ui->Offer = label("Offer");
        ui->resultOffer = label("Result");
        ui->doubleOffer = label("Double");
        ui->subTitle = label("SubTitle");
        ui->YesUiBtn = TemplateChild(*modal, "Yes")->AddComponent<Button>();
        ui->NoUiBtn = TemplateChild(*modal, "No")->AddComponent<Button>();
        return modal;
    }

    GameObject* Template(const std::string& name) {
        return engine->scenes.TemplateLibrary().Adopt(std::make_unique<GameObject>(name));
    }
    GameObject* TemplateChild(GameObject& parent, const std::string& name) {
        GameObject* child = Template(name);
        child->transform().SetParent(&parent.transform(), false);
        return child;
    }

    MissionCar MakeCar(bool isTaxi, const std::string& tag = "Player") {
        MissionCar car;
        car.object = engine->CreateGameObject("Car");
        BuildInactive(*car.object, [&](GameObject&) {
            car.object->tag = tag;
            car.object->transform().SetPosition(kFarAway);
            auto* body = car.object->AddComponent<Rigidbody>();
            body->isKinematic = true;
            body->useGravity = false;
            car.object->AddComponent<BoxCollider>()->size = {2.0f, 1.5f, 4.0f};
            car.controller = car.object->AddComponent<VehicleController>();
            car.controller->SetEnabled(false);
            car.detail = car.object->AddComponent<CarDetailController>();
            car.detail->isTaxiCar = isTaxi;
            car.pointer = car.object->AddComponent<CarAttachmentsController>();
            car.arrow = engine->CreateGameObject("Arrow", &car.object->transform());
            car.arrow->SetActive(false);
            car.pointer->directionPointer = car.arrow;
        });
        if (tag == "Player")
            Vehicles::SetActivePlayerVehicle(car.controller);
        return car;
    }

    // Built inactive and switched on once set up, as a scene file does.
    GameObject* Volume(const std::string& name, glm::vec3 position, glm::vec3 size = {4.0f, 4.0f, 4.0f}) {
        GameObject* object = engine->CreateGameObject(name);
        object->SetActive(false);
        object->transform().SetPosition(position);
        auto* box = object->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        return object;
    }

    // The car placed somewhere, then a frame for the physics step to report
    // it and one more for what that opened to start.
    void Place(const MissionCar& car, glm::vec3 position) {
        car.object->transform().SetPosition(position);
        Frames(2);
    }

    struct Quest {
        QuestController* start = nullptr;
        GameObject* spot = nullptr;
        GameObject* location = nullptr;
        std::vector<ParkingPoint*> points;
    };

    // A start point at `at`, its spot of `pointCount` points 20 units away in
    // a row along x, one unit apart, and a pointer target beside the spot.
    Quest MakeQuest(glm::vec3 at, int number, float time, int offer, int pointCount = 4) {
        Quest quest;
        quest.location = engine->CreateGameObject("ParkLocation");
        quest.location->transform().SetPosition(at + glm::vec3(20.0f, 0.0f, 5.0f));
        quest.spot = engine->CreateGameObject("Spot");
        for (int i = 0; i < pointCount; ++i) {
            GameObject* point = Volume("Point", at + glm::vec3(20.0f + static_cast<float>(i), 0.0f, 0.0f),
                                       {0.5f, 0.5f, 0.5f});
            point->transform().SetParent(&quest.spot->transform(), true);
            point->AddComponent<MeshRenderer>();
            quest.points.push_back(point->AddComponent<ParkingPoint>());
            point->SetActive(true);
        }
        GameObject* object = Volume("QuestStart", at);
        quest.start = object->AddComponent<QuestController>();
        quest.start->qustNumber = number;
        quest.start->timeToElaps = time;
        quest.start->offer = offer;
        quest.start->parkLocation = quest.location;
        quest.start->parkingInstance = quest.spot;
        for (ParkingPoint* point : quest.points)
            quest.start->parkingPoints.emplace_back(&point->gameObject());
        object->SetActive(true);
        Frames(1);
        return quest;
    }

    // The live copy of a template, which the engine names "Name(Clone)".
    GameObject* CopyOf(const std::string& templateName) const {
        for (GameObject* o : engine->AllObjects(true))
            if (o->name == templateName + "(Clone)" && !o->IsBeingDestroyed())
                return o;
        return nullptr;
    }
    static std::string Label(const GameObject* modal, const std::string& child) {
        const Transform* t = modal != nullptr ? modal->transform().Find(child) : nullptr;
        const Text* text = t != nullptr ? t->gameObject().GetComponent<Text>() : nullptr;
        return text != nullptr ? text->text : "<no label " + child + ">";
    }
    static void Press(const GameObject* modal, const std::string& button) {
        modal->transform().Find(button)->gameObject().GetComponent<Button>()->Press();
    }

    GameObject* hud = nullptr;
    Text* timer = nullptr;
    GameObject* finishParkButton = nullptr;
    QuestManagaer* quests = nullptr;
};

} // namespace roamer::testing
