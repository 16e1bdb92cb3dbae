#pragma once

#include <string>

#include "platform/audio/Mixer.h"
#include "platform/engine/Component.h"

namespace roamer {

class AudioClip;
class AudioSource;
class AudioSystem;
class VehicleController;
class VehicleSettings;
struct Time;

// The sound of a drivable car, next to its VehicleController:
//   - the engine: a note made from the engine speed, its cylinders and the
//     load (the effective throttle, fuelInput), louder with the throttle,
//     silent while the engine is off (EngineTone). An engineClip other than
//     "engine" loops that recorded clip instead, pitched by engine speed;
//   - tyres squealing while a grounded wheel slips past its grip, louder the
//     further past;
//   - a thud when the body hits something, louder for a harder hit (the
//     change of speed the contact impulse gave the body);
//   - the indicator relay ticking with the blink (lit: tick, dark: tock) on
//     the same one-second cycle the car's lamps use;
//   - a clunk at every gear change; the turbo's blow-off, a one-shot of the
//     controller's last blow-off clip in every frame in which its
//     blowOffPlayedCount has gone up;
//   - the horn while the driver holds it (controls.horn, on a controllable car);
//   - the city far off (ambienceClip), quietly, around the player's car only.
// Nothing here is read back by the simulation, and no noise of its own comes
// from the engine's random generator, so runs stay the same with sound.
//
// Other cars than the player's are heard by their distance from the player's
// car (the ears ride with it, under the chase camera): at full volume up to
// fullVolumeDistance, fading linearly to silence at hearingDistance; a car out
// of hearing holds no voice at all. With no player car (menus, garage) every
// car is heard as it is.
//
// The controller, the services and the clips are found once, at Start; each
// frame only numbers change and nothing is allocated.
class VehicleSound : public Component {
    ROAMER_COMPONENT(VehicleSound)

public:
    std::string engineClip = "engine"; // "engine": the made note; else a clip looped
    int cylinders = 4;
    float idleVolume = 0.35f;        // the note with the engine running and no throttle
    float fullThrottleVolume = 1.0f; // ... and at full effective throttle
    float blowOffVolume = 0.9f;
    float squealVolume = 0.8f;
    float impactVolume = 1.0f;
    float tickVolume = 0.3f;
    float shiftVolume = 0.35f;
    float hornVolume = 0.6f;
    std::string ambienceClip = "city_ambience"; // empty: none
    float ambienceVolume = 0.12f;
    float fullVolumeDistance = 8.0f; // metres
    float hearingDistance = 120.0f;  // metres

    // What the car sounds like after its last update, for tests and tools.
    struct Heard {
        bool engine = false; // the note plays
        float engineVolume = 0.0f;
        float slide = 0.0f; // 0..1, how far the tyres are past their grip
        bool horn = false;
        int thuds = 0;         // every one so far
        float lastThud = 0.0f; // the last one's volume
        int ticks = 0;
        int shifts = 0;
    };

    void Reflect(Reflector& r) override;
    void Start() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;

    // The note's volume at an effective throttle, held to 0..1.
    float EngineVolume(float throttle) const;
    // How loud a car at this distance from the player's car is heard, 0..1.
    float DistanceGain(float distance) const;
    // How far a wheel with these slips is past its grip, 0 (gripping) .. 1.
    static float SlideOf(float forwardSlip, float forwardPeakSlip, float sidewaysSlip,
                         float sidewaysPeakSlip);
    const Heard& heard() const { return now; }

private:
    // A looping voice that fades out before it stops, so it ends without a click.
    struct Loop {
        VoiceHandle voice;
        float pitch = 1.0f;
        bool fading = false;
    };
    void Hold(Loop& loop, const AudioClip* clip, float volume, float pitch);
    void Release(Loop& loop);
    void StopAll();

    void FollowEngine(VehicleController& car, float gain);
    void FollowTyres(const VehicleController& car, float gain);
    void FollowIndicators(const VehicleController& car, float gain);
    void FollowGear(const VehicleController& car, float gain);
    void PlayNewBlowOffs(const VehicleController& car, float gain);
    void OneShot(const AudioClip* clip, float volume, float pitch);
    float GainFromPlayer(const VehicleController& car) const;

    Ref<VehicleController> controller;
    Ref<AudioSource> source; // the recorded note's, when engineClip names one
    // Services outlive every object, and their clips with them.
    AudioSystem* audio = nullptr;
    VehicleSettings* settings = nullptr;
    const Time* time = nullptr;
    const AudioClip* squeal = nullptr;
    const AudioClip* thud = nullptr;
    const AudioClip* tick = nullptr;
    const AudioClip* shift = nullptr;
    const AudioClip* horn = nullptr;
    const AudioClip* ambience = nullptr;
    bool madeNote = true;
    bool engineClipExists = false;
    VoiceHandle tone;
    Loop squealLoop, hornLoop, ambienceLoop;
    bool noteOn = false;
    int blowOffsHeard = 0;
    int lastGear = 0;
    float blinkClock = 0.0f;
    bool blinkLit = false;
    int lastIndicator = 0;
    float lastImpact = 0.0f; // m/s the body was jolted by in the last physics step
    float sinceThud = 1.0f;
    Heard now;
};

} // namespace roamer
