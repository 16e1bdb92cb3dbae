#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"

namespace roamer {

class Light;
class MeshRenderer;
class VehicleController;
class WheelCollider;

// A car's rear lamps: the tail lamps light up as brake lamps while the car
// brakes, and the reversing lamps shine while it is in reverse. It serves the
// player's cars (braking read from the vehicle controller: the brake pedal,
// or the throttle with the automatic in reverse, which then brakes) and the
// traffic cars, which have none (braking read from the brake torque on their
// wheels, so a car held at a red light shows it).
//
// The lamps are the car's objects whose names begin with "TailLamp" or
// "TailLight" (brake) and "ReverseLamp" (reversing), found once when the car
// becomes active. A lit lamp's mesh glows at the given emission in its full
// colour; its Light, if it has one, shines `brakeLightFactor` times brighter.
// A tail light that the headlights switch (off while they are) is switched on
// for as long as the car brakes, and back to the low beam's state after; the
// switching runs after the frame's updates, so it has the last word over the
// car record's beam switching.
class BrakeLampController : public Component {
    ROAMER_COMPONENT(BrakeLampController)

public:
    float brakeEmission = 2.5f;
    float brakeLightFactor = 3.0f;
    float reverseEmission = 1.5f;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void LateUpdate() override;

    bool Braking() const;
    bool Reversing() const;

private:
    struct Lamp {
        Ref<GameObject> object;
        Ref<MeshRenderer> mesh;
        Ref<Light> light;
        float restEmission = 0.0f;
        glm::vec4 restColor{1.0f};
        float restIntensity = 0.0f;
        bool switchedOn = false; // made active for the brake, not by the headlights
    };

    void FindLamps();
    void Collect(GameObject& object);
    void ShowBrake(bool lit);
    void ShowReverse(bool lit);
    void KeepBrakeLampsOn();
    static void Glow(Lamp& lamp, bool lit, float emission, float lightFactor);

    Ref<VehicleController> vehicle;
    std::vector<Ref<WheelCollider>> wheels; // only for a car without a vehicle controller
    std::vector<Lamp> brakeLamps;
    std::vector<Lamp> reverseLamps;
    bool found = false;
    bool brakeShown = false;
    bool reverseShown = false;
};

} // namespace roamer
