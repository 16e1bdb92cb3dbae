/*
 * Flips the sport flag, then refreshes the label and finally scales the active vehicle. Without an
 * active vehicle the flag and label still change.
 */
#include "platform/vehicle/DashboardDisplay.h"

#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"

namespace roamer {
namespace {
constexpr float kSportFactor = 1.5f;
}

void DashboardDisplay::Reflect(Reflector& r) {
    r("sportMode", sportMode)("modeLabel", modeLabel);
    r.Op("ToggleSportMode", this, &DashboardDisplay::ToggleSportMode);
}

void DashboardDisplay::ToggleSportMode() {
    sportMode = !sportMode;
    if (Text* label = modeLabel.Get())
        label->SetText(sportMode ? "Sport" : "Cruise");
    VehicleController* vehicle = Vehicles::ActivePlayerVehicle();
    if (vehicle == nullptr)
        return;
    // The factor works on the current values: torque 400 becomes 600, and the next toggle on that
    // vehicle returns it to 400.
    if (sportMode) {
        vehicle->engineTorque *= kSportFactor;
        vehicle->gearShiftingThreshold *= kSportFactor;
    } else {
        vehicle->engineTorque /= kSportFactor;
        vehicle->gearShiftingThreshold /= kSportFactor;
    }
}

} // namespace roamer
