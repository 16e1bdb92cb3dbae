#pragma once

#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace roamer {

class Collider;
class VehicleController;

// The package's scene-wide operations: spawning a car from a template, the
// active player vehicle, and the customization checks.
struct Vehicles {
    // Copies the template's car at a position and rotation. As the player
    // vehicle it becomes the active player vehicle (and its object is tagged
    // "Player"); controllable and engine running as asked.
    static VehicleController* Spawn(const VehicleController& original, glm::vec3 position, glm::quat rotation,
                                    bool asPlayerVehicle, bool controllable, bool engineRunning);
    // The car the player drives, or null; empty again once that car is destroyed.
    static VehicleController* ActivePlayerVehicle();
    static void SetActivePlayerVehicle(VehicleController* vehicle);
    // The vehicle check: true when the car exists; for a missing car the
    // package writes its own error to the log and answers false.
    static bool CheckVehicle(const VehicleController* vehicle);
    // Clears the sleeping state so the car updates its wheels again.
    static void WakeUp(VehicleController* vehicle);

    // Placing a car for a scenario: at rest (no speed, wheels still), in the
    // physics world there at once. Its controls are left as they are.
    static void PlaceAtRest(VehicleController& vehicle, glm::vec3 position, glm::quat rotation);
    // At rest where its body overlaps a trigger volume: its origin (a car's
    // origin is at road level) on the ground under the volume's centre, facing
    // as it did, so the next physics step reports the entry. False when the
    // body does not reach into the volume there.
    static bool EnterVolume(VehicleController& vehicle, const Collider& volume);
    // At rest clear of every trigger volume it touched at the last physics
    // step, and of any other at the spot it goes to: the nearest free spot to
    // its sides, front or back, within 100 units. False when there is none.
    // Volumes for which `travelsWithCar` says yes (one that follows the car
    // wherever it goes) can never be left and are not counted.
    static bool LeaveVolumes(VehicleController& vehicle,
                             const std::function<bool(const Collider&)>& travelsWithCar = {});
};

} // namespace roamer
