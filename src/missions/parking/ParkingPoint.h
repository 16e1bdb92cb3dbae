#pragma once

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"

namespace roamer {

class MeshRenderer;

// One small trigger volume of a parking spot. It lights up (TouchedMat)
// while the player's car stands on it, and the first touch of a running
// quest shows the HUD's finish button, which stays shown when the car drives
// off again. The two looks are the colours of the point's own renderer.
class ParkingPoint : public Component {
    ROAMER_COMPONENT(ParkingPoint)

public:
    bool isTouched = false;
    glm::vec4 StandardMat{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 TouchedMat{0.0f, 1.0f, 0.0f, 1.0f};

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void ShowLook();

    Ref<MeshRenderer> look; // the point's renderer, taken at Start
};

} // namespace roamer
