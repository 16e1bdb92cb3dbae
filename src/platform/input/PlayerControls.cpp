#include "platform/input/PlayerControls.h"

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"

namespace roamer {

VehicleControls* ActivePlayerControls() {
    VehicleController* vehicle = Vehicles::ActivePlayerVehicle();
    return vehicle != nullptr ? &vehicle->controls : nullptr;
}

Rect RectOnCanvas(const GameObject& control) {
    std::vector<const GameObject*> chain;
    // A control outside any canvas (a test, a stray object) is laid out on a
    // canvas of the usual reference size.
    Rect rect{0.0f, 0.0f, 1920.0f, 1080.0f};
    for (const GameObject* at = &control; at != nullptr;) {
        if (const Canvas* canvas = at->GetComponent<Canvas>()) {
            rect = {0.0f, 0.0f, canvas->referenceResolution.x, canvas->referenceResolution.y};
            break;
        }
        chain.push_back(at);
        const Transform* parent = at->transform().parent();
        at = parent != nullptr ? &parent->gameObject() : nullptr;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const RectTransform* placed = (*it)->GetComponent<RectTransform>())
            rect = placed->RectIn(rect);
    return rect;
}

} // namespace roamer
