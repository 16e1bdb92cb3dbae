#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace roamer {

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
};

}  // namespace roamer
