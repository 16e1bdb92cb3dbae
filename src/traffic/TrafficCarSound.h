#pragma once

#include "platform/audio/Mixer.h"
#include "platform/engine/Component.h"

namespace roamer {

class AudioSystem;
class NearestSounds;
class Rigidbody;
class TraficCarController;

// The engine of a traffic car, heard from the player's car. A traffic car
// has no engine of its own to read (its driver puts torque on the wheels),
// so its engine speed is made up from its road speed through a gearbox of
// even steps: idle at a standstill, rising to shiftRpm across each gear's
// gearSpeed km/h and dropping back at the change; rpmScale tunes a kind's
// note (a van's slow diesel, a small car's busy one). It pulls (load 1)
// while its driver drives and coasts while it brakes.
//
// It is quieter than the player's car (volume) and heard as the player's
// own sounds hear other cars: at full volume up to fullVolumeDistance,
// fading linearly to silence at hearingDistance. Only the nearest few
// traffic cars sound at once (NearestSounds); the others, a car out of
// hearing, and every car while no player car is on the map hold no voice.
// Without a sound device the audio system plays silently, as for every
// sound. Nothing is read back by the simulation, and each frame only numbers
// change: nothing is allocated. It runs late in the frame: an Update beside
// every driver's would split the drivers' run on the Update list, which the
// engine shares out over its threads only while it is unbroken.
class TrafficCarSound : public Component {
    ROAMER_COMPONENT(TrafficCarSound)

public:
    int cylinders = 4;
    float rpmScale = 1.0f;
    float idleRpm = 850.0f;
    float shiftRpm = 3200.0f;
    float gearSpeed = 22.0f;         // km/h per gear
    float volume = 0.45f;            // 0..1, near and pulling
    float fullVolumeDistance = 6.0f; // metres
    float hearingDistance = 70.0f;   // metres

    void Reflect(Reflector& r) override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    // The made-up engine speed at a road speed (km/h, either way).
    float RpmAt(float speedKmh) const;
    // 0..1 at a distance from the player's car.
    float DistanceGain(float distance) const;

    bool heard() const { return !voice.IsNull() && !fading; }
    float heardVolume() const { return heard() ? lastVolume : 0.0f; }

private:
    void Silence();

    AudioSystem* audio = nullptr; // services outlive every object
    NearestSounds* nearest = nullptr;
    Ref<Rigidbody> body;
    Ref<TraficCarController> driver;
    VoiceHandle voice;
    bool fading = false;
    float lastVolume = 0.0f;
};

} // namespace roamer
