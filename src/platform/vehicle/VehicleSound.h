#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace roamer {

class AudioSource;
class AudioSystem;
class VehicleController;
class VehicleSettings;

// The sound of a drivable car, next to its VehicleController: a looping
// engine note whose pitch follows the engine speed and whose volume rises
// with the effective throttle (fuelInput), silent while the engine is off;
// and the turbo's blow-off, a one-shot of the controller's last blow-off clip
// in every frame in which its blowOffPlayedCount has gone up.
//
// Other cars than the player's are heard by their distance from the player's
// car (the ears ride with it, under the chase camera): at full volume up to
// fullVolumeDistance, fading linearly to silence at hearingDistance. With no
// player car (menus, garage) every car is heard as it is.
//
// The note plays on the object's AudioSource, which this component adds when
// the car has none and sets up as the engine's (clip, loop, not on awake).
// The controller, the source and the services are found once, at Start; each
// frame only numbers change.
class VehicleSound : public Component {
    ROAMER_COMPONENT(VehicleSound)

public:
    std::string engineClip = "engine";
    float idleVolume = 0.35f;        // the note with the engine running and no throttle
    float fullThrottleVolume = 1.0f; // ... and at full effective throttle
    float blowOffVolume = 0.9f;
    float fullVolumeDistance = 8.0f; // metres
    float hearingDistance = 120.0f;  // metres

    void Reflect(Reflector& r) override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

    // The note's volume at an effective throttle, held to 0..1.
    float EngineVolume(float throttle) const;
    // How loud a car at this distance from the player's car is heard, 0..1.
    float DistanceGain(float distance) const;

private:
    void FollowEngine(VehicleController& car, AudioSource& source, float gain);
    void PlayNewBlowOffs(const VehicleController& car, float gain);
    float GainFromPlayer(const VehicleController& car) const;

    Ref<VehicleController> controller;
    Ref<AudioSource> source;
    // Services outlive every object.
    AudioSystem* audio = nullptr;
    VehicleSettings* settings = nullptr;
    bool engineClipExists = false;
    bool noteOn = false;
    int blowOffsHeard = 0;
};

} // namespace roamer
