/*
 * Builds the objects a taxi fare needs and wires them together by hand, so that tests can play one
 * through in a few calls. SetUp makes inactive templates once, and clients are then given pointers
 * to them, so a change to a template reaches each client made later. A test usually makes
 * destinations, a client and a taxi, then calls StartFare, which relies on the start modal
 * appearing once the car stands at the client. What a fare puts into the scene is looked up as
 * copies of the templates, not through the template pointers.
 */
#pragma once

#include <string>
#include <vector>

#include "missions/parking/MissionFixture.h"
#include "missions/taxi/CasyCanvasController.h"
#include "missions/taxi/ClientTaxiAnimationController.h"
#include "missions/taxi/TaxiClientController.h"
#include "missions/taxi/TaxiClientDestinationController.h"
#include "missions/taxi/TaxiComponents.h"
#include "missions/taxi/TaxiStartModalController.h"
#include "missions/taxi/taxiDestinationController.h"
#include "platform/engine/Animator.h"

namespace roamer::testing {

// A taxi car: the mission car with a seat, roof signs, start and finish
// controls and a fare meter.
struct TaxiCar : MissionCar {
    GameObject* seat = nullptr;
    GameObject* signFree = nullptr;
    GameObject* signTaken = nullptr;
    GameObject* startControl = nullptr;
    GameObject* finishControl = nullptr;
    Text* meter = nullptr;
};

// The mission fixture with the HUD's real fare timer, a destination holder
// and builders for taxi cars and clients. Every client shares the modal,
// notice, marker and figure templates.
class TaxiTest : public MissionTest {
protected:
    static constexpr glm::vec3 kClientAt{0.0f, 0.0f, 0.0f};

    // The template pointers are null until MakeTemplates has run, so MakeClient must not be called
    // before this has finished.
    void SetUp() override {
        MissionTest::SetUp();
        RegisterTaxiComponents();
        MakeTemplates();
    }

    // Hooks into the base fixture's HUD building, so the timer the base made is the one the fare
    // controller drives.
    void AddHudTimer(GameObject& object) override {
        object.AddComponent<CasyCanvasController>()->Timer = timer;
    }
    // Dereferences the lookup unchecked: the HUD must already carry the controller that
    // AddHudTimer adds.
    CasyCanvasController& FareTimer() { return *hud->GetComponent<CasyCanvasController>(); }

    void MakeTemplates() {
        startModal = Template("TaxiStart");
        // The controller's text fields are pointed at children of the same template, since nothing
        // here finds them by name later.
        auto* details = startModal->AddComponent<TaxiStartModalController>();
        details->Title = TemplateChild(*startModal, "Title")->AddComponent<Text>();
        details->SubTitle = TemplateChild(*startModal, "SubTitle")->AddComponent<Text>();
        details->Time = TemplateChild(*startModal, "Time")->AddComponent<Text>();
        finishModal = Modal("TaxiFinish", true);
        failModal = Modal("TaxiFinishFail", true);
        notice = Template("BuyTaxiNotice");
        marker = Template("Marker");
        auto* box = marker->AddComponent<BoxCollider>();
        // A trigger reports an overlap without blocking the car, so a taxi can drive into the
        // 4-unit box.
        box->isTrigger = true;
        box->size = {4.0f, 4.0f, 4.0f};
        marker->AddComponent<taxiDestinationController>();
        figure = Template("Figure");
        auto* animator = figure->AddComponent<Animator>();
        // The parameter is declared under the controller's own constant, so the two names cannot
        // drift apart.
        animator->parameters.push_back({ClientTaxiAnimationController::kParameter, false, 0.0f});
        figure->AddComponent<ClientTaxiAnimationController>();
    }

    // The holder tagged "TaxiClientDestinationHolder" with destinations along z.
    std::vector<GameObject*> MakeDestinations(int count) {
        GameObject* holder = engine->CreateGameObject("Destinations");
        holder->tag = TaxiClientDestinationController::kTag;
        std::vector<GameObject*> points;
        // The points and spawnablePos are set while the holder is still inactive, so the
        // controller finds them when it wakes.
        BuildInactive(*holder, [&](GameObject& h) {
            GameObject* parent = engine->CreateGameObject("Points", &h.transform());
            for (int i = 0; i < count; ++i) {
                points.push_back(
                    engine->CreateGameObject("Destination" + std::to_string(i), &parent->transform()));
                // Spaced 100 apart at x = -200: index 0 is at z = 100 and index 2 at z = 300, so a
                // test can tell from a position which one was chosen.
                points.back()->transform().SetPosition({-200.0f, 0.0f, 100.0f * static_cast<float>(i + 1)});
            }
            h.AddComponent<TaxiClientDestinationController>()->spawnablePos = parent;
        });
        Frames(1);
        return points;
    }

    TaxiClientController* MakeClient(glm::vec3 at = kClientAt, float time = 60.0f) {
        GameObject* object = Volume("Client", at);
        // Fields are filled in before SetActive(true), and one frame then passes, so the client is
        // returned already running with its full set-up.
        auto* client = object->AddComponent<TaxiClientController>();
        client->modalStart = startModal;
        client->modalFinish = finishModal;
        client->modalFinishFail = failModal;
        client->modalStartTitle = "Airport";
        client->modalStartSubtitle = "In a hurry";
        client->time = time;
        client->buyTaxiCar = notice;
        client->destinationTemplate = marker;
        client->client = figure;
        object->SetActive(true);
        Frames(1);
        return client;
    }

    TaxiCar MakeTaxi(bool isTaxi = true) {
        TaxiCar car;
        // Assigns just the MissionCar part of the result; the taxi members stay null until the
        // lines below fill them. The isTaxi flag goes to MakeCar alone, so a car that is no taxi
        // gets the same seat, signs and meter.
        static_cast<MissionCar&>(car) = MakeCar(isTaxi);
        CarDetailController& d = *car.detail;
        const auto part = [&](const char* name, bool active) {
            GameObject* o = engine->CreateGameObject(name, &car.object->transform());
            o->SetActive(active);
            return o;
        };
        // Each chained assignment gives the car's detail controller and the returned struct the
        // same object, so a test watches exactly what the game code switches. The car starts out
        // as free: free sign on, taken sign off, start control hidden, finish control shown.
        d.pozitieClientTaxi = car.seat = part("Seat", true);
        car.seat->transform().localPosition = {0.4f, 0.5f, -0.3f};
        d.taxiFree = {car.signFree = part("SignFree", true)};
        d.taxiTaken = {car.signTaken = part("SignTaken", false)};
        d.StartTaxiObjs = {car.startControl = part("StartControl", false)};
        d.FinishTaxiObjs = {car.finishControl = part("FinishControl", true)};
        d.incomeCeasTaxi = car.meter = part("Meter", true)->AddComponent<Text>();
        return car;
    }

    // The taxi at the client, the fare started from the start modal, the
    // taxi driven off again.
    void StartFare(const TaxiCar& car, glm::vec3 clientAt = kClientAt) {
        // Placing the car brings up the modal copy that the next line uses unchecked, so a client
        // must already stand at clientAt. The modal's own method starts the fare, as its button
        // would, and driving off leaves the client's volume again.
        Place(car, clientAt);
        CopyOf("TaxiStart")->GetComponent<TaxiStartModalController>()->StartTaxiMission();
        Place(car, kFarAway);
    }

    // These find the running copies; the fields marker and figure below hold the templates.
    GameObject* Marker() const { return CopyOf("Marker"); }
    GameObject* Seated() const { return CopyOf("Figure"); }

    GameObject* startModal = nullptr;
    GameObject* finishModal = nullptr;
    GameObject* failModal = nullptr;
    GameObject* notice = nullptr;
    GameObject* marker = nullptr;
    GameObject* figure = nullptr;
};

} // namespace roamer::testing
