#pragma once

namespace roamer {

// Makes the physics components (colliders, bodies, wheels) nameable in scene
// files; the app calls it once at start.
void RegisterPhysicsComponents();

} // namespace roamer
