/*
 * Lights a car's brake and reversing lamps by comparing, each LateUpdate, the state wanted now
 * with the one last shown, and restyling the lamps only when the two differ. While the brake stays
 * held, its lamps are still checked for having been switched off. OnEnable has to gather the lamps
 * and the source of the braking signal first, because each lamp record holds the rest values that
 * Glow both builds on and returns to.
 */
#include "vehicle/BrakeLampController.h"

#include <algorithm>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace roamer {

namespace {
constexpr float kPressed = 0.05f;    // a pedal this far down counts
constexpr float kBrakeTorque = 1.0f; // newton metres on a wheel that count as braking

// substr stops at the name's end, so a name shorter than the prefix simply compares unequal.
bool Starts(std::string_view name, std::string_view prefix) {
    return name.substr(0, prefix.size()) == prefix;
}

// A lamp's colour at full strength: the darkened lens of an unlit lamp lit up.
glm::vec4 FullColour(glm::vec4 c) {
    // Dividing by the largest channel brings it to 1 and keeps the hue: (0.4, 0.1, 0) becomes (1,
    // 0.25, 0). Alpha is left as it is.
    const float brightest = std::max({c.r, c.g, c.b});
    // Black has no hue to scale, and would divide by zero.
    if (brightest <= 0.0f)
        return c;
    return {c.r / brightest, c.g / brightest, c.b / brightest, c.a};
}
} // namespace

void BrakeLampController::Reflect(Reflector& r) {
    r("brakeEmission", brakeEmission)("brakeLightFactor", brakeLightFactor)("reverseEmission",
                                                                            reverseEmission);
}

void BrakeLampController::OnEnable() {
    // Gathering again on a later enable would list every lamp twice and could record lit values as
    // rest values.
    if (!found)
        FindLamps();
}

void BrakeLampController::FindLamps() {
    found = true;
    vehicle = GetComponent<VehicleController>();
    if (!vehicle) {
        std::vector<WheelCollider*> all;
        gameObject().GetComponentsInChildren<WheelCollider>(all, true);
        for (WheelCollider* w : all)
            wheels.emplace_back(w);
    }
    for (Transform* child : transform().Children())
        Collect(child->gameObject());
}

void BrakeLampController::Collect(GameObject& object) {
    const std::string_view name = object.name;
    std::vector<Lamp>* list = Starts(name, "TailLamp") || Starts(name, "TailLight") ? &brakeLamps
                              : Starts(name, "ReverseLamp")                         ? &reverseLamps
                                                                                    : nullptr;
    if (list != nullptr) {
        Lamp lamp;
        lamp.object = &object;
        if (auto* mesh = object.GetComponent<MeshRenderer>()) {
            lamp.mesh = mesh;
            lamp.restEmission = mesh->emission;
            lamp.restColor = mesh->color;
        }
        if (auto* light = object.GetComponent<Light>()) {
            lamp.light = light;
            lamp.restIntensity = light->intensity;
        }
        list->push_back(lamp);
        return; // a lamp's own parts light with it
    }
    for (Transform* child : object.transform().Children())
        Collect(child->gameObject());
}

bool BrakeLampController::Braking() const {
    // A car with a controller is judged by its pedals alone; its wheel list was never filled.
    if (const VehicleController* car = vehicle.Get()) {
        // With the automatic in reverse the brake pedal drives and the throttle brakes.
        const bool automaticReverse = VehicleSettings::Get().useAutomaticGear && car->currentGear < 0;
        const float pedal = automaticReverse ? car->throttleInput : car->brakeInput;
        return pedal > kPressed;
    }
    for (const Ref<WheelCollider>& wheel : wheels)
        if (const WheelCollider* w = wheel.Get(); w != nullptr && w->brakeTorque > kBrakeTorque)
            return true;
    return false;
}

bool BrakeLampController::Reversing() const {
    const VehicleController* car = vehicle.Get();
    // Without a controller there is no gear to read, so the reversing lamps stay at rest.
    return car != nullptr && car->currentGear < 0;
}

void BrakeLampController::LateUpdate() {
    const bool braking = Braking();
    if (braking != brakeShown)
        ShowBrake(braking);
    else if (braking)
        KeepBrakeLampsOn();
    const bool reversing = Reversing();
    if (reversing != reverseShown)
        ShowReverse(reversing);
}

void BrakeLampController::ShowBrake(bool lit) {
    brakeShown = lit;
    const VehicleController* car = vehicle.Get();
    const bool headlights = car != nullptr && car->lowBeamHeadLightsOn;
    for (Lamp& lamp : brakeLamps) {
        Glow(lamp, lit, brakeEmission, brakeLightFactor);
        GameObject* object = lamp.object.Get();
        if (object == nullptr)
            continue;
        // Only a lamp found inactive is marked, so one the headlights already had on is not
        // switched at release. If they come on mid-stop, a marked lamp stays active afterwards.
        if (lit && !object->activeSelf()) {
            object->SetActive(true);
            lamp.switchedOn = true;
        } else if (!lit && lamp.switchedOn) {
            // What the headlights would have it be now.
            object->SetActive(headlights);
            lamp.switchedOn = false;
        }
    }
}

// The headlights switched off mid-stop turn the tail lights off with them.
void BrakeLampController::KeepBrakeLampsOn() {
    for (Lamp& lamp : brakeLamps) {
        GameObject* object = lamp.object.Get();
        if (object != nullptr && !object->activeSelf()) {
            object->SetActive(true);
            // Marked here too, so that releasing the brake hands this lamp back to the low beam's
            // state.
            lamp.switchedOn = true;
        }
    }
}

void BrakeLampController::ShowReverse(bool lit) {
    reverseShown = lit;
    for (Lamp& lamp : reverseLamps)
        Glow(lamp, lit, reverseEmission, 1.0f);
}

void BrakeLampController::Glow(Lamp& lamp, bool lit, float emission, float lightFactor) {
    if (MeshRenderer* mesh = lamp.mesh.Get()) {
        // The larger value wins, so a lamp resting at 3 is not dimmed to 2.5. Working from the
        // stored rest values keeps repeated switching from adding up.
        mesh->emission = lit ? std::max(lamp.restEmission, emission) : lamp.restEmission;
        mesh->color = lit ? FullColour(lamp.restColor) : lamp.restColor;
    }
    if (Light* light = lamp.light.Get())
        light->intensity = lit ? lamp.restIntensity * lightFactor : lamp.restIntensity;
}

} // namespace roamer
