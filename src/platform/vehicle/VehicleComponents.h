#pragma once

namespace roamer {

// Makes the vehicle package's components (car controller, dashboard display,
// car sound) nameable in scene files; the app calls it once at start.
void RegisterVehicleComponents();

} // namespace roamer
