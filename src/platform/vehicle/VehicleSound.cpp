#include "platform/vehicle/VehicleSound.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
#include "platform/engine/GameObject.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/Vehicles.h"

namespace roamer {

void VehicleSound::Reflect(Reflector& r) {
    r("engineClip", engineClip)("idleVolume", idleVolume);
    r("fullThrottleVolume", fullThrottleVolume)("blowOffVolume", blowOffVolume);
    r("fullVolumeDistance", fullVolumeDistance)("hearingDistance", hearingDistance);
}

void VehicleSound::Start() {
    VehicleController* car = gameObject().GetComponent<VehicleController>();
    if (car == nullptr) {
        Engine::Current().log.Error("VehicleSound on " + gameObject().Path() + ": no VehicleController");
        return;
    }
    controller = car;
    // Blow-offs from before this car was heard (a copied car) are not replayed.
    blowOffsHeard = car->blowOffPlayedCount;

    AudioSource* note = gameObject().GetComponent<AudioSource>();
    if (note == nullptr)
        note = gameObject().AddComponent<AudioSource>();
    note->Stop();
    note->clip = engineClip;
    note->loop = true;
    note->playOnAwake = false;
    source = note;
    audio = &AudioSystem::Get();
    settings = &VehicleSettings::Get();
    // Asked once: a missing clip is reported by the audio system here, and
    // the note is then left off instead of being looked for every frame.
    engineClipExists = audio->FindClip(engineClip) != nullptr;
}

void VehicleSound::OnDisable() {
    // The source stops itself when the car goes inactive; the note starts
    // again with the next update once the car is back.
    if (AudioSource* note = source.Get())
        note->Stop();
    noteOn = false;
}

void VehicleSound::Update() {
    VehicleController* car = controller.Get();
    if (car == nullptr || audio == nullptr) {
        if (AudioSource* note = source.Get(); note != nullptr && noteOn)
            note->Stop(); // the controller was taken off the car
        noteOn = false;
        return;
    }
    const float gain = GainFromPlayer(*car);
    if (AudioSource* note = source.Get())
        FollowEngine(*car, *note, gain);
    PlayNewBlowOffs(*car, gain);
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

void VehicleSound::FollowEngine(VehicleController& car, AudioSource& note, float gain) {
    const bool wanted = car.engineRunning && engineClipExists;
    if (!wanted) {
        if (noteOn)
            note.Stop();
        noteOn = false;
        return;
    }
    // Set before a Play too, so the note starts at the engine's speed.
    note.pitch = EngineNotePitch(car.engineRPM);
    note.volume = EngineVolume(car.fuelInput) * gain;
    if (!noteOn)
        note.Play();
    noteOn = true;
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

} // namespace roamer
