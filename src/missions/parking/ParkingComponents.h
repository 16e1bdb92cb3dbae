#pragma once

namespace roamer {

// Makes the parking quest components nameable in scene files.
void RegisterParkingComponents();

} // namespace roamer
