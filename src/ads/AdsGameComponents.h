#pragma once

namespace roamer {

// Makes the rewarded-video and social-link components nameable in scene files.
void RegisterAdsGameComponents();

} // namespace roamer
