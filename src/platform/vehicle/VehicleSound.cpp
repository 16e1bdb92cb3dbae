#include "platform/vehicle/VehicleSound.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/Vehicles.h"

namespace roamer {
namespace {

constexpr std::string_view kMadeNote = "engine";
// A jolt (change of the body's speed in one step, m/s) below this is the body
// brushing something, not a hit; at kFullThud it is as loud as it gets.
constexpr float kThudThreshold = 0.4f;
constexpr float kFullThud = 14.0f;
constexpr float kThudSpacing = 0.12f; // seconds: one hit is heard once, not per contact step
// Sideways slip means little while the car barely moves (it is steered at a standstill).
constexpr float kSlideSpeed = 5.0f; // km/h

float Unit(float value) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

} // namespace

void VehicleSound::Reflect(Reflector& r) {
    r("engineClip", engineClip)("cylinders", cylinders)("idleVolume", idleVolume);
    r("fullThrottleVolume", fullThrottleVolume)("blowOffVolume", blowOffVolume);
    r("squealVolume", squealVolume)("impactVolume", impactVolume)("tickVolume", tickVolume);
    r("shiftVolume", shiftVolume)("hornVolume", hornVolume);
    r("ambienceClip", ambienceClip)("ambienceVolume", ambienceVolume);
    r("fullVolumeDistance", fullVolumeDistance)("hearingDistance", hearingDistance);
}

void VehicleSound::Start() {
    VehicleController* car = gameObject().GetComponent<VehicleController>();
    if (car == nullptr) {
        Engine::Current().log.Error("VehicleSound on " + gameObject().Path() + ": no VehicleController");
        return;
    }
    controller = car;
    // Blow-offs and gears from before this car was heard (a copied car) are not replayed.
    blowOffsHeard = car->blowOffPlayedCount;
    lastGear = car->currentGear;
    lastIndicator = static_cast<int>(car->indicatorsOn);
    audio = &AudioSystem::Get();
    settings = &VehicleSettings::Get();
    time = &Engine::Current().time;
    // Asked once: a missing clip is reported by the audio system here, and
    // its sound is then left off instead of being looked for every frame.
    squeal = audio->FindClip("squeal");
    thud = audio->FindClip("thud");
    tick = audio->FindClip("tick");
    shift = audio->FindClip("shift");
    horn = audio->FindClip("horn");
    ambience = ambienceClip.empty() ? nullptr : audio->FindClip(ambienceClip);

    madeNote = engineClip == kMadeNote;
    if (madeNote)
        return;
    AudioSource* note = gameObject().GetComponent<AudioSource>();
    if (note == nullptr)
        note = gameObject().AddComponent<AudioSource>();
    note->Stop();
    note->clip = engineClip;
    note->loop = true;
    note->playOnAwake = false;
    source = note;
    engineClipExists = audio->FindClip(engineClip) != nullptr;
}

void VehicleSound::OnDisable() {
    // The voices start again with the next update once the car is back.
    StopAll();
}

void VehicleSound::StopAll() {
    if (AudioSource* note = source.Get())
        note->Stop();
    if (audio != nullptr) {
        audio->Stop(tone);
        for (Loop* loop : {&squealLoop, &hornLoop, &ambienceLoop})
            audio->Stop(loop->voice);
    }
    tone = {};
    squealLoop = hornLoop = ambienceLoop = {};
    noteOn = false;
    now.engine = now.horn = false;
    now.engineVolume = now.slide = 0.0f;
}

void VehicleSound::Update() {
    VehicleController* car = controller.Get();
    if (car == nullptr || audio == nullptr) {
        if (noteOn || !squealLoop.voice.IsNull() || !hornLoop.voice.IsNull() || !ambienceLoop.voice.IsNull())
            StopAll(); // the controller was taken off the car
        return;
    }
    const float gain = GainFromPlayer(*car);
    FollowEngine(*car, gain);
    FollowTyres(*car, gain);
    FollowIndicators(*car, gain);
    FollowGear(*car, gain);
    PlayNewBlowOffs(*car, gain);

    now.horn = car->controls.horn && car->canControl && gain > 0.0f;
    if (now.horn)
        Hold(hornLoop, horn, hornVolume * gain, 1.0f);
    else
        Release(hornLoop);

    if (car == Vehicles::ActivePlayerVehicle())
        Hold(ambienceLoop, ambience, ambienceVolume, 1.0f);
    else
        Release(ambienceLoop);
}

// Fixed steps: each physics step's strongest contact is seen exactly once,
// whatever the frame rate.
void VehicleSound::FixedUpdate() {
    const VehicleController* car = controller.Get();
    const Rigidbody* body = car != nullptr ? car->Body() : nullptr;
    if (body == nullptr || audio == nullptr)
        return;
    sinceThud += time->fixedDeltaTime;
    const float jolt = body->mass > 0.0f ? body->impactImpulse / body->mass : 0.0f;
    const bool newHit = std::isfinite(jolt) && jolt >= kThudThreshold && jolt > 2.0f * lastImpact;
    lastImpact = std::isfinite(jolt) ? jolt : 0.0f;
    if (!newHit || sinceThud < kThudSpacing)
        return;
    sinceThud = 0.0f;
    const float hardness = Unit((jolt - kThudThreshold) / (kFullThud - kThudThreshold));
    // Harder hits are deeper as well as louder.
    now.lastThud = impactVolume * (0.25f + 0.75f * hardness) * GainFromPlayer(*car);
    OneShot(thud, now.lastThud, 1.1f - 0.3f * hardness);
    now.thuds += 1;
}

float VehicleSound::DistanceGain(float distance) const {
    if (!std::isfinite(distance) || !(hearingDistance > fullVolumeDistance))
        return distance <= fullVolumeDistance ? 1.0f : 0.0f;
    return std::clamp((hearingDistance - distance) / (hearingDistance - fullVolumeDistance), 0.0f, 1.0f);
}

float VehicleSound::GainFromPlayer(const VehicleController& car) const {
    const VehicleController* player = Vehicles::ActivePlayerVehicle();
    if (player == nullptr || player == &car)
        return 1.0f;
    return DistanceGain(glm::distance(player->transform().position(), car.transform().position()));
}

float VehicleSound::EngineVolume(float throttle) const {
    const float t = std::isfinite(throttle) ? std::clamp(throttle, 0.0f, 1.0f) : 0.0f;
    return Mixer::SanitiseVolume(idleVolume + (fullThrottleVolume - idleVolume) * t);
}

void VehicleSound::FollowEngine(VehicleController& car, float gain) {
    const bool wanted = car.engineRunning && gain > 0.0f && (madeNote || engineClipExists);
    const float volume = EngineVolume(car.fuelInput) * gain;
    now.engine = wanted;
    now.engineVolume = wanted ? volume : 0.0f;
    if (madeNote) {
        if (!wanted) {
            audio->Stop(tone);
            tone = {};
        } else if (tone.IsNull() || !audio->IsPlaying(tone)) {
            tone = audio->PlayEngine(cylinders, car.engineRPM, car.fuelInput, volume);
        } else {
            audio->SetEngine(tone, car.engineRPM, car.fuelInput, volume);
        }
        noteOn = wanted;
        return;
    }
    AudioSource* note = source.Get();
    if (note == nullptr)
        return;
    if (!wanted) {
        if (noteOn)
            note->Stop();
        noteOn = false;
        return;
    }
    // Set before a Play too, so the note starts at the engine's speed.
    note->pitch = EngineNotePitch(car.engineRPM);
    note->volume = volume;
    if (!noteOn)
        note->Play();
    noteOn = true;
}

float VehicleSound::SlideOf(float forwardSlip, float forwardPeakSlip, float sidewaysSlip,
                            float sidewaysPeakSlip) {
    // Past the peak of its friction curve a tyre slides; by twice and a half
    // the peak slip it screams as loud as it will.
    auto past = [](float slip, float peak) {
        return peak > 0.0f && std::isfinite(slip) ? std::fabs(slip) / peak - 1.0f : 0.0f;
    };
    return Unit(std::max(past(forwardSlip, forwardPeakSlip), past(sidewaysSlip, sidewaysPeakSlip)) / 1.5f);
}

void VehicleSound::FollowTyres(const VehicleController& car, float gain) {
    float strongest = 0.0f, total = 0.0f;
    int grounded = 0;
    const bool moving = std::fabs(car.speed) >= kSlideSpeed;
    WheelHit hit;
    for (const VehicleWheel& wheel : car.wheels) {
        const WheelCollider* collider = wheel.collider.Get();
        if (collider == nullptr || !collider->GetGroundHit(hit))
            continue;
        const float slide =
            SlideOf(hit.forwardSlip, collider->forwardFriction.extremumSlip, moving ? hit.sidewaysSlip : 0.0f,
                    collider->sidewaysFriction.extremumSlip);
        strongest = std::max(strongest, slide);
        total += slide;
        grounded += 1;
    }
    // One wheel spinning is heard, four sliding are louder.
    now.slide = grounded > 0 ? 0.6f * strongest + 0.4f * total / static_cast<float>(grounded) : 0.0f;
    if (now.slide > 0.0f && gain > 0.0f)
        Hold(squealLoop, squeal, squealVolume * now.slide * gain, 0.9f + 0.2f * now.slide);
    else
        Release(squealLoop);
}

// The car's lamps blink on a clock of their own that runs one second (and the
// rest of the frame that passes it), lit for its first half; the relay ticks
// as they light and tocks as they go dark.
void VehicleSound::FollowIndicators(const VehicleController& car, float gain) {
    blinkClock += time->deltaTime;
    const bool lit = blinkClock < 0.5f;
    if (blinkClock >= 1.0f)
        blinkClock = 0.0f;
    const int state = static_cast<int>(car.indicatorsOn);
    const bool on = car.indicatorsOn != IndicatorState::Off;
    // Switching on (or over) shows at once when the clock is in its lit half.
    const bool switched = on && state != lastIndicator && lit;
    if (on && (lit != blinkLit || switched)) {
        OneShot(tick, tickVolume * gain, lit ? 1.0f : 0.75f);
        now.ticks += 1;
    }
    blinkLit = lit;
    lastIndicator = state;
}

void VehicleSound::FollowGear(const VehicleController& car, float gain) {
    if (car.currentGear == lastGear)
        return;
    lastGear = car.currentGear;
    OneShot(shift, shiftVolume * gain, 1.0f);
    now.shifts += 1;
}

// Each rise of the count is one blow-off of the last clip; several in one
// frame (a long frame of fixed steps) are one hiss, not a pile of them.
void VehicleSound::PlayNewBlowOffs(const VehicleController& car, float gain) {
    if (car.blowOffPlayedCount == blowOffsHeard)
        return;
    const bool rose = car.blowOffPlayedCount > blowOffsHeard;
    blowOffsHeard = car.blowOffPlayedCount;
    if (!rose)
        return; // the count was reset: nothing to play
    const std::string_view clip = settings->BlowoffClip(car.lastBlowOffClip);
    if (!clip.empty())
        audio->PlayOneShot(clip, blowOffVolume * gain);
}

void VehicleSound::OneShot(const AudioClip* clip, float volume, float pitch) {
    if (clip != nullptr && volume > 0.0f)
        audio->Play(*clip, volume, pitch, false);
}

void VehicleSound::Hold(Loop& loop, const AudioClip* clip, float volume, float pitch) {
    if (clip == nullptr)
        return;
    loop.fading = false;
    loop.pitch = pitch;
    if (!loop.voice.IsNull() && audio->IsPlaying(loop.voice))
        audio->SetVoice(loop.voice, volume, pitch);
    else
        loop.voice = audio->Play(*clip, volume, pitch, true);
}

// Down to silence this frame, stopped the next: the mixer's glide has taken
// it to nothing by then.
void VehicleSound::Release(Loop& loop) {
    if (loop.voice.IsNull())
        return;
    if (!loop.fading) {
        audio->SetVoice(loop.voice, 0.0f, loop.pitch);
        loop.fading = true;
        return;
    }
    audio->Stop(loop.voice);
    loop = {};
}

} // namespace roamer
