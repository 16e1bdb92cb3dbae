#pragma once

namespace roamer {

// Lets scene files name the UI components; the app calls it once at start.
void RegisterUiComponents();

} // namespace roamer
