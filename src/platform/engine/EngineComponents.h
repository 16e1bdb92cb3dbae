#pragma once

namespace roamer {

// Makes the engine's own components (lights, cameras, particles, meshes,
// animators) nameable in scene files.
void RegisterEngineComponents();

} // namespace roamer
