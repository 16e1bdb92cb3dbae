#pragma once

namespace roamer {

// Makes the garage's components nameable in scene files.
void RegisterGarageComponents();

} // namespace roamer
