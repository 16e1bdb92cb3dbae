#pragma once

#include <cstddef>
#include <string_view>

#include "platform/engine/Component.h"

namespace roamer {

class Text;

// The test-drive scene: the car chosen in the garage is driven from the spawn
// point until the time runs out, then the game goes back to the scene that
// started the drive (the garage or the car dealer).
//
// The time falls by a fixed 0.025 per frame, not per second: the 60 units
// last 2400 frames, 40 seconds at 60 frames per second.
class TestDriveController : public Component {
    ROAMER_COMPONENT(TestDriveController)

public:
    static constexpr float kStepPerFrame = 0.025f;

    Ref<GameObject> spawnObj; // where the car starts, and facing which way
    float timeLeft = 60.0f;
    Ref<Text> timer;

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;

    void FinishLevel();

    // "Testdrive time left: " + the first two characters of the time in its
    // shortest form + "'s". Written every frame, without allocating.
    static void ShowTimer(Text& label, float time);

private:
    void SpawnSelectedCar();

    bool finished = false;
};

} // namespace roamer
