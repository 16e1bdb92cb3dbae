#pragma once

#include "platform/engine/Component.h"

namespace roamer {

class GameManager;
class Light;

// The European city map (scene 6): puts the player's car at the home house
// with its engine off, makes the minimap follow it, lights the map by the
// hour of the game day and switches the street lamps, moves the car home on
// request and sells fuel.
class EuropeController : public Component {
    ROAMER_COMPONENT(EuropeController)

public:
    static constexpr int kSceneIndex = 6;
    static constexpr int kTankPrice = 15;

    Ref<GameObject> standardSpanPos; // the map's start; the home house's once found
    Ref<Light> dayDirectionalLight;  // the sun; may be absent
    float maxDayIntensity = 0.0f;
    float maxAmbientalIntensity = 0.0f;
    float minAmbientalIntensity = 0.0f; // added to both
    int oraCuIntensitateMaxima = 14;    // hour of the brightest light
    Ref<GameObject> firstTaxiCursa;     // the first-run player's first fare
    Ref<GameObject> firstPointer;       // leads the first-run player to it
    float intensitateAmbientala = 0.0f;
    float intensitateCurentaDay = 0.0f;
    bool lightsCalled = false; // the lamps were switched at this switching hour

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;

    void JumpHome();
    void FillCarTank();
    void CallLights();

    // One frame's light and lamp switching at hour h of the game day.
    // Light climbs from the base to the peak hour and falls after it; at the
    // peak hour itself it stays as it was.
    void LightUpAt(int hour);

private:
    void FindHomeHouse();
    void FollowOnMinimap();
    void ShowFirstRunPointers();
    void HideFirstRunPointerOnceDone(const GameManager& manager);
    void SwitchLampsAt(int hour);

    bool pointerShown = false; // the first-run pointer is up, until the first fare ends
};

} // namespace roamer
