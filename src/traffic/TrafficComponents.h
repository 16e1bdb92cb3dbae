#pragma once

namespace roamer {

// Makes the traffic and pedestrian components nameable in scene files.
void RegisterTrafficComponents();

} // namespace roamer
