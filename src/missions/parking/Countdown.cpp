/*
 * Tells from the engine's time scale whether countdowns must stand still, and leaves the cutting
 * and joining of the label text to ShowClippedFloat.
 */
#include "missions/parking/Countdown.h"

#include "core/FloatText.h"
#include "platform/engine/Engine.h"

namespace roamer {
namespace {

constexpr std::string_view kPrefix = "Time Left: ";
constexpr std::string_view kSuffix = "'s";
constexpr std::size_t kShownChars = 3;

} // namespace

bool CountdownHeld() {
    return Engine::Current().time.timeScale <= 0.0f;
}

void ShowTimeLeft(Text& label, float timeLeft) {
    ShowClippedFloat(label, kPrefix, timeLeft, kShownChars, kSuffix);
}

} // namespace roamer
