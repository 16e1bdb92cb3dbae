/*
 * Steers traffic cars from node to node through trigger callbacks. Entering adjusts the car's
 * power and direction flag, may choose its next node and brakes it on red; staying applies the
 * node's current colour again, so a colour written by a traffic light takes effect on a waiting
 * car.
 */
#include "traffic/PathCarController.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "traffic/TrafficSupport.h"
#include "traffic/TraficCarController.h"

namespace roamer {

void PathCarController::Reflect(Reflector& r) {
    r("semafor", semafor)("LPoint", LPoint)("RPoint", RPoint)("listOfOptions", listOfOptions);
    r("procentajViteza", procentajViteza)("forceDirectionModifier", forceDirectionModifier);
    r("invertForceDirection", invertForceDirection)("addForceDirection", addForceDirection);
    r("tcc", tcc);
}

void PathCarController::Awake() {
    // Overrides a colour stored in the scene; a node that no light writes to stays green unless it
    // is a dead end.
    semafor = SemaforEnum::verde;
}

TraficCarController* PathCarController::CarOf(const Collider& other) {
    const GameObject& object = other.gameObject();
    if (!IsTrafficCar(object))
        return nullptr;
    if (TraficCarController* last = tcc.Get(); last != nullptr && &last->gameObject() == &object)
        return last;
    return object.GetComponent<TraficCarController>();
}

void PathCarController::OnTriggerEnter(Collider& other) {
    if (listOfOptions.empty()) {
        // Done before the car check, so a collider that is no traffic car turns the node red as
        // well.
        semafor = SemaforEnum::rosu;
        return;
    }
    TraficCarController* car = CarOf(other);
    if (car == nullptr)
        return;
    tcc = car;
    // The factor multiplies the present power, so nodes add up: 100 through 0.5 and then 2 gives
    // 50 and then 100.
    car->enginePower = procentajViteza * car->enginePower;
    if (addForceDirection)
        car->forceDirection = true;
    // Comes after the add step, so with both flags set the car leaves with forceDirection off and
    // gets a new target below.
    if (invertForceDirection && car->forceDirection)
        car->forceDirection = false;
    if (!car->forceDirection || forceDirectionModifier)
        ChooseNext(*car);
    if (semafor == SemaforEnum::rosu) {
        car->isSemaforInput = true;
        car->Franeaza();
    }
}

void PathCarController::ChooseNext(TraficCarController& car) {
    // A single option uses no random draw, and its forceDirectionModifier is not looked at.
    if (listOfOptions.size() == 1) {
        car.pathToGo = listOfOptions.front();
        return;
    }
    const int drawn = Engine::Current().random.Range(0, static_cast<int>(listOfOptions.size()));
    const Ref<PathCarController>& option = listOfOptions[static_cast<std::size_t>(drawn)];
    // The flag makes nodes passed on the way keep this target, until one with
    // forceDirectionModifier lets the car choose again.
    if (const PathCarController* next = option.Get(); next != nullptr && next->forceDirectionModifier)
        car.forceDirection = true;
    car.pathToGo = option;
}

void PathCarController::OnTriggerStay(Collider& other) {
    TraficCarController* car = CarOf(other);
    if (car == nullptr)
        return;
    tcc = car;
    if (semafor == SemaforEnum::verde) {
        car->isSemaforInput = false;
        car->Accelereaza();
    } else if (semafor == SemaforEnum::rosu) {
        car->isSemaforInput = true;
        car->Franeaza();
    }
}

} // namespace roamer
