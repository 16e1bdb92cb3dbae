#pragma once

namespace roamer {

// Makes the game core's components nameable in scene files.
void RegisterCoreComponents();

} // namespace roamer
