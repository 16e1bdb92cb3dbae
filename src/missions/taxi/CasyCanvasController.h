#pragma once

#include "missions/parking/HudTimerLabel.h"
#include "platform/engine/Component.h"

namespace roamer {

class CarDetailController;
class Text;

// The taxi fare's timer on the driving HUD (the object tagged "CasyCanvas").
// It starts a fare on the active player vehicle, counts its time down on
// the HUD's Timer label (shared with the parking quests) and ends it, in
// time from the destination marker or failed when the time runs out.
//
// The countdown falls by a fixed 0.015 a frame, not per second: a time of 60
// lasts 4000 frames, about 67 seconds at 60 frames per second. A paused game
// holds it (CountdownHeld).
class CasyCanvasController : public Component, public HudTimerLabel {
    ROAMER_COMPONENT(CasyCanvasController)

public:
    static constexpr float kStepPerFrame = 0.015f;
    static constexpr const char* kTag = "CasyCanvas";

    Ref<Text> Timer;
    float timeLeft = 0.0f;
    bool cursaTaxiStarted = false;

    void Reflect(Reflector& r) override;
    void Update() override;

    // Starts the offered client's fare; nothing when the car already runs
    // one or the fare cannot begin (no client offered, no destination).
    void StartTaxiJobOnCar();
    void FinishTaxiJobOnCar(bool isFail);

    // HudTimerLabel
    Text* TimerLabel() const override;

    // The fare timer of the HUD, or null.
    static CasyCanvasController* Find();

private:
    static CarDetailController* PlayerCar();
    void StopCountdown();
};

} // namespace roamer
