#include "missions/parking/Countdown.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

namespace roamer {
namespace {

constexpr std::string_view kPrefix = "Time Left: ";
constexpr std::string_view kSuffix = "'s";
constexpr std::size_t kShownChars = 3;

// Large enough for any float's shortest text.
constexpr std::size_t kFloatChars = 32;

std::size_t WriteFloat(float value, char* out) {
    const auto result = std::to_chars(out, out + kFloatChars, value);
    return static_cast<std::size_t>(result.ptr - out);
}

} // namespace

bool CountdownHeld() {
    return Engine::Current().time.timeScale <= 0.0f;
}

std::string DefaultFloatText(float value) {
    char digits[kFloatChars];
    return std::string(digits, WriteFloat(value, digits));
}

void ShowTimeLeft(Text& label, float timeLeft) {
    char digits[kFloatChars];
    const std::size_t shown = std::min(kShownChars, WriteFloat(timeLeft, digits));
    char text[kPrefix.size() + kShownChars + kSuffix.size()];
    char* end = std::copy(kPrefix.begin(), kPrefix.end(), text);
    end = std::copy(digits, digits + shown, end);
    end = std::copy(kSuffix.begin(), kSuffix.end(), end);
    label.text.assign(text, static_cast<std::size_t>(end - text));
}

} // namespace roamer
