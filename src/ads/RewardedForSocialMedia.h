#pragma once

#include "platform/engine/Reflection.h"

namespace roamer {

// The kind of a social link; the profile's RewardedForID remembers the kinds
// already paid for.
enum class RewardedForSocialMedia {
    Instagram = 0,
    Facebook = 1,
    Youtube = 2,
    Vellumtide = 3, // the maker's own channel
};

} // namespace roamer

ROAMER_ENUM(roamer::RewardedForSocialMedia, {"Instagram", 0}, {"Facebook", 1}, {"Youtube", 2},
            {"Vellumtide", 3})
