#pragma once

namespace roamer {

// What a finished unlock or half-price video asks of the garage. The garage's
// component (the one on the object tagged "GarageController") implements it;
// the AdsManager finds it on that object when the video's result arrives, so
// the rewards reach whichever car the garage displays at that moment. Both
// act on that car; the garage owns the rules (prices, ownership numbers).
//
// Kept to these two calls so the advertising code needs nothing else of the
// garage, and the garage nothing of the advertising service.
class GarageVideoRewards {
public:
    virtual ~GarageVideoRewards() = default;

    virtual void UnlockVehicle() = 0;
    virtual void BuyVehicleAd() = 0;
};

} // namespace roamer
