/*
 * Runs one traffic light as a small state machine. Update shows the lamp for semafor and copies
 * the colour to the path nodes, where cars react to it; SetSemaforState starts a change, and a
 * delayed callback finishes it. Both ends only write semafor, so lamps and nodes follow at the
 * next Update.
 */
#include "traffic/SemaforController.h"

#include "traffic/PathCarController.h"
#include "traffic/TrafficSupport.h"

namespace roamer {

void SemaforController::Reflect(Reflector& r) {
    r("rosu", rosu)("galben", galben)("verde", verde)("carPaths", carPaths)("semafor", semafor);
    r.Op("SetSemaforState", this, &SemaforController::SetSemaforState);
    r.Op("SetCarPaths", this, &SemaforController::SetCarPaths);
}

void SemaforController::Update() {
    switch (semafor) {
    case SemaforEnum::rosu:
        ShowLamps(true, false, false);
        break;
    case SemaforEnum::galben:
        ShowLamps(false, true, false);
        break;
    case SemaforEnum::verde:
        ShowLamps(false, false, true);
        break;
    default:
        break; // unset: the lamps stay as the scene laid them out
    }
    // Repeated each frame, so the light's colour replaces whatever a listed node has set for
    // itself, such as the red of a dead end.
    SetCarPaths();
}

void SemaforController::ShowLamps(bool red, bool yellow, bool green) {
    // A lamp slot may be empty; the other lamps still switch.
    if (GameObject* lamp = rosu.Get())
        lamp->SetActive(red);
    if (GameObject* lamp = galben.Get())
        lamp->SetActive(yellow);
    if (GameObject* lamp = verde.Get())
        lamp->SetActive(green);
}

void SemaforController::SetCarPaths() {
    for (const Ref<PathCarController>& path : carPaths)
        if (PathCarController* node = path.Get())
            node->semafor = semafor;
}

void SemaforController::SetSemaforState() {
    if (semafor == SemaforEnum::verde)
        TurnYellowThen(SemaforEnum::rosu);
    else if (semafor == SemaforEnum::rosu)
        TurnYellowThen(SemaforEnum::verde);
}

void SemaforController::TurnYellowThen(SemaforEnum next) {
    // Set before the wait starts, so a second request finds yellow and cannot start another wait.
    // From green, the light is yellow for 0.8 s and then red.
    semafor = SemaforEnum::galben;
    // The wait is not cancelled with the light: a light gone by then is left alone.
    WaitOnGameManager(*this, kYellowSeconds, [light = Ref<SemaforController>(this), next] {
        if (SemaforController* still = light.Get())
            still->semafor = next;
    });
}

} // namespace roamer
