#include "world/HouseHolderController.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "world/ModalBuySetSaveHouseController.h"

namespace roamer {

void HouseHolderController::Reflect(Reflector& r) {
    r("Id", Id)("gameSceneIndex", gameSceneIndex)("price", price)("spawnPosition", spawnPosition)(
        "modalBuySetSaveHouse", modalBuySetSaveHouse)("instance", instance);
}

void HouseHolderController::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player"))
        OpenModal();
}

void HouseHolderController::OnTriggerExit(Collider&) {
    CloseModal();
}

void HouseHolderController::OpenModal() {
    Engine& engine = Engine::Current();
    const GameObject* modalTemplate = modalBuySetSaveHouse.Get();
    if (modalTemplate == nullptr) {
        engine.log.Error("HouseHolderController: " + gameObject().Path() + " has no modalBuySetSaveHouse");
        return;
    }
    // A second entry before the first modal closed (the car backing in and
    // out of the door) would otherwise strand the first one on screen, out
    // of reach of the exit that closes only the one held here.
    CloseModal();
    GameObject* modal = engine.Instantiate(*modalTemplate);
    instance = modal;
    auto* controller = modal->GetComponent<ModalBuySetSaveHouseController>();
    if (controller == nullptr) {
        engine.log.Error("HouseHolderController: modalBuySetSaveHouse of " + gameObject().Path() +
                         " has no ModalBuySetSaveHouseController");
        return;
    }
    controller->Id = Id;
    controller->price = price;
    controller->gameSceneIndex = gameSceneIndex;
    controller->CheckModalType();
}

void HouseHolderController::CloseModal() {
    if (GameObject* modal = instance.Get())
        Engine::Current().Destroy(modal);
    instance.Reset();
}

} // namespace roamer
