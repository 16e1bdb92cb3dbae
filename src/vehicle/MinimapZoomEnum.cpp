/*
 * Turns one minimap zoom step into the next, wrapping from five back to one.
 */
#include "vehicle/MinimapZoomEnum.h"

namespace roamer {

MinimapZoomEnum NextMinimapZoom(MinimapZoomEnum zoom) {
    switch (zoom) {
    case MinimapZoomEnum::one:
        return MinimapZoomEnum::two;
    case MinimapZoomEnum::two:
        return MinimapZoomEnum::three;
    case MinimapZoomEnum::three:
        return MinimapZoomEnum::four;
    case MinimapZoomEnum::four:
        return MinimapZoomEnum::five;
    case MinimapZoomEnum::five:
        return MinimapZoomEnum::one;
    }
    // An enumerator added without its own case lands here and never advances.
    return zoom;
}

} // namespace roamer
