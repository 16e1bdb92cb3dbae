#pragma once

namespace roamer {

// Lets scene files name the on-screen driving controls; the app calls it once at start.
void RegisterInputComponents();

} // namespace roamer
