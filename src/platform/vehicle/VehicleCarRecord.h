#pragma once

namespace roamer {

// The game's per-car record as the vehicle package reads it: the blow-off
// switch and clip of the turbo, and where the rev limiter gives the throttle
// back. The game's car record component implements it; the package finds it
// among the components of the car's object, so the package never includes a
// game header.
class VehicleCarRecord {
public:
    virtual ~VehicleCarRecord() = default;
    virtual bool WithoutTurboBov() const = 0;
    virtual int TurboBov() const = 0;
    virtual float RevLimiterSpeed() const = 0;
};

} // namespace roamer
