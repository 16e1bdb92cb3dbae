#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/InstanceRef.h"

namespace roamer {

// The wallet. The balance itself lives in the game manager's profile; every
// change is saved at once. Every award is doubled: IncrementCredits(v) adds 2v.
// Arithmetic saturates at the 32-bit limits instead of wrapping, so a huge
// award can never turn a balance negative.
class PointsManager : public Component {
    ROAMER_COMPONENT(PointsManager)

public:
    static inline InstanceRef<PointsManager> instance;

    std::int32_t boostCreditPower = 0;
    std::int32_t credits = 0; // copy of the balance, refreshed every frame

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void IncrementCredits(int value);
    void DecrementCredits(int value);
    int GetTotalCredits() const;
    int GetBoostCreditPower() const { return boostCreditPower; }
    void SaveCreditsToPlayer();

    // a + b in 32 bits, saturated.
    static std::int32_t SaturatingAdd(std::int64_t a, std::int64_t b);
};

} // namespace roamer
