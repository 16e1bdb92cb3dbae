#pragma once

namespace roamer {

// The game's per-car record as the vehicle package reads it: the blow-off
// switch and clip of the turbo, where the rev limiter gives the throttle
// back, and which owned car it is. The game's car record component implements it; the package finds it
// among the components of the car's object, so the package never includes a
// game header.
class VehicleCarRecord {
public:
    virtual ~VehicleCarRecord() = default;
    virtual bool WithoutTurboBov() const = 0;
    virtual int TurboBov() const = 0;
    virtual float RevLimiterSpeed() const = 0;
    // The number of the player's ownership record this car stands for (0 for
    // a car the player does not own), so the game can find that record again
    // from the car the player drives.
    virtual int OwnedId() const = 0;
};

} // namespace roamer
