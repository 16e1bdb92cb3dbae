#pragma once

namespace roamer {

// Makes the taxi fare components nameable in scene files.
void RegisterTaxiComponents();

} // namespace roamer
