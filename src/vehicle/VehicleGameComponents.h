#pragma once

namespace roamer {

// Makes the player vehicle's game components nameable in scene files.
void RegisterVehicleGameComponents();

} // namespace roamer
