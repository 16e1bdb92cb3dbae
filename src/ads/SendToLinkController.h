#pragma once

#include <string>
#include <vector>

#include "ads/RewardedForSocialMedia.h"
#include "platform/engine/Component.h"

namespace roamer {

class GameObject;

// A link control: opens its address in the system browser and, when it is a
// rewarding one, pays credits for its kind of link and switches its screen to
// the rewarded state. The profile's RewardedForID remembers the kinds paid.
//
// OpenLink does not look at RewardedForID before paying; the reward is paid
// once only because the layout puts the control itself among hideForRewarded.
class SendToLinkController : public Component {
    ROAMER_COMPONENT(SendToLinkController)

public:
    std::string url;
    bool isReward = false;
    int value = 0; // passed to the wallet, which adds twice as much
    RewardedForSocialMedia type = RewardedForSocialMedia::Instagram;
    std::vector<Ref<GameObject>> hideForRewarded;
    std::vector<Ref<GameObject>> showIfRewarded;

    void Reflect(Reflector& r) override;
    void Start() override;

    void OpenLink();
    // Brings the objects in line with the profile: the rewarded state once the
    // kind is in RewardedForID, else the layout as it stands.
    void Check();
};

} // namespace roamer
