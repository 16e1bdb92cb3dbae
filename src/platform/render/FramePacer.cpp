#include "platform/render/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace roamer {

int FramePacer::Advance(double realSeconds) {
    if (std::isfinite(realSeconds) && realSeconds > 0.0)
        behind += realSeconds;
    const double due = std::floor(behind / step + kTolerance);
    if (due > kMaxSteps) {
        // Keep the phase within a step so the drawn pose stays where it was.
        behind = std::fmod(behind, step);
        return kMaxSteps;
    }
    const int steps = static_cast<int>(std::max(due, 0.0));
    behind -= steps * step;
    return steps;
}

float FramePacer::Alpha() const {
    return static_cast<float>(std::clamp(behind / step, 0.0, 1.0));
}

} // namespace roamer
