#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// A small reward modal whose buttons pass the amount: collecting plainly or
// staking it on a doubling video, then back to the garage. The doubled pay
// arrives when the video has been watched to its end, after the scene change.
class RewardController : public Component {
    ROAMER_COMPONENT(RewardController)

public:
    void Reflect(Reflector& r) override;

    void CollectReward(int value);
    void CollectRewardx2(int value);

private:
    void BackToGarage();
};

} // namespace roamer
