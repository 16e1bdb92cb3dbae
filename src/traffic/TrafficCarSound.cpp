#include "traffic/TrafficCarSound.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/NearestSounds.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"
#include "traffic/TraficCarController.h"

namespace roamer {
namespace {
constexpr float kKmhPerMs = 3.6f;
constexpr int kTopGear = 5;
// After a change the engine lands this far up the next gear's band, not back at idle.
constexpr float kAfterShift = 0.4f;
} // namespace

void TrafficCarSound::Reflect(Reflector& r) {
    r("cylinders", cylinders)("rpmScale", rpmScale)("idleRpm", idleRpm)("shiftRpm", shiftRpm);
    r("gearSpeed", gearSpeed)("volume", volume);
    r("fullVolumeDistance", fullVolumeDistance)("hearingDistance", hearingDistance);
}

void TrafficCarSound::Start() {
    audio = &AudioSystem::Get();
    nearest = &NearestSounds::Get();
    body = gameObject().GetComponent<Rigidbody>();
    driver = gameObject().GetComponent<TraficCarController>();
}

void TrafficCarSound::OnDisable() {
    // A car switched off by the activation volume falls silent at once.
    if (audio != nullptr)
        audio->Stop(voice);
    voice = {};
    fading = false;
}

float TrafficCarSound::RpmAt(float speedKmh) const {
    const float speed = std::isfinite(speedKmh) ? std::fabs(speedKmh) : 0.0f;
    const float band = gearSpeed > 0.1f ? gearSpeed : 0.1f;
    const float gears = speed / band;
    const float gear = std::min(std::floor(gears), static_cast<float>(kTopGear - 1));
    const float within = std::min(gears - gear, 1.5f); // top gear revs on past its band
    const float from = gear < 1.0f ? 0.0f : kAfterShift;
    const float rpm = idleRpm + (shiftRpm - idleRpm) * (from + (1.0f - from) * within);
    return std::max(rpm, 0.0f) * (std::isfinite(rpmScale) && rpmScale > 0.0f ? rpmScale : 1.0f);
}

float TrafficCarSound::DistanceGain(float distance) const {
    if (!std::isfinite(distance))
        return 0.0f;
    if (!(hearingDistance > fullVolumeDistance))
        return distance <= fullVolumeDistance ? 1.0f : 0.0f;
    return std::clamp((hearingDistance - distance) / (hearingDistance - fullVolumeDistance), 0.0f, 1.0f);
}

void TrafficCarSound::Silence() {
    if (voice.IsNull())
        return;
    // Down to nothing this frame (the mixer glides there), stopped the next.
    if (!fading) {
        audio->SetVoice(voice, 0.0f, 1.0f);
        fading = true;
        return;
    }
    audio->Stop(voice);
    voice = {};
    fading = false;
}

void TrafficCarSound::LateUpdate() {
    if (audio == nullptr)
        return;
    const VehicleController* player = Vehicles::ActivePlayerVehicle();
    const float distance = player != nullptr
                               ? glm::distance(player->transform().position(), transform().position())
                               : std::numeric_limits<float>::infinity();
    const float gain = DistanceGain(distance);
    // Out of hearing is no offer: a far car never pushes a near one out.
    const bool chosen = gain > 0.0f && nearest->Offer(this, distance);
    if (!chosen) {
        Silence();
        return;
    }
    const Rigidbody* rigidbody = body.Get();
    const float speed = rigidbody != nullptr ? glm::length(rigidbody->velocity) * kKmhPerMs : 0.0f;
    const TraficCarController* car = driver.Get();
    const float load = car != nullptr ? std::clamp(car->input, 0.0f, 1.0f) : 0.0f;
    const float rpm = RpmAt(speed);
    // Pulling is louder than coasting, as in any car.
    lastVolume = Mixer::SanitiseVolume(volume * gain * (0.6f + 0.4f * load));
    if (voice.IsNull() || !audio->IsPlaying(voice)) {
        voice = audio->PlayEngine(cylinders, rpm, load, lastVolume);
    } else {
        audio->SetEngine(voice, rpm, load, lastVolume);
    }
    fading = false;
}

} // namespace roamer
