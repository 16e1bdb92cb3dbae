#pragma once

namespace roamer {

// Lets scene files name the audio components; the app calls it once at start.
void RegisterAudioComponents();

} // namespace roamer
