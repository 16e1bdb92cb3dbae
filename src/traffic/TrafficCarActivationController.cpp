#include "traffic/TrafficCarActivationController.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "traffic/TrafficSupport.h"

namespace roamer {

void TrafficCarActivationController::Reflect(Reflector& r) {
    r("seeTrafficOnStayCollision", seeTrafficOnStayCollision);
}

void TrafficCarActivationController::Awake() {
    seeTrafficOnStayCollision = true;
    WaitOnGameManager(*this, kStayWindowSeconds, [volume = Ref<TrafficCarActivationController>(this)] {
        if (TrafficCarActivationController* still = volume.Get())
            still->seeTrafficOnStayCollision = false;
    });
}

void TrafficCarActivationController::OnTriggerEnter(Collider& other) {
    Engine::Current().log.Info("is aici");
    if (IsTrafficCar(other.gameObject()))
        other.gameObject().SetActive(true);
}

void TrafficCarActivationController::OnTriggerStay(Collider& other) {
    if (seeTrafficOnStayCollision && IsTrafficCar(other.gameObject()))
        other.gameObject().SetActive(true);
}

void TrafficCarActivationController::OnTriggerExit(Collider& other) {
    if (IsTrafficCar(other.gameObject()))
        other.gameObject().SetActive(false);
}

} // namespace roamer
