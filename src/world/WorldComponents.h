#pragma once

namespace roamer {

// Makes the city-world components nameable in scene files.
void RegisterWorldComponents();

} // namespace roamer
