#include "core/FloatText.h"

#include <algorithm>

#include "platform/engine/FloatChars.h"
#include "platform/ui/Text.h"

namespace roamer {
namespace {

// Large enough for any float's shortest text.
constexpr std::size_t kFloatChars = 32;

std::size_t WriteFloat(float value, char* out) {
    const auto result = FloatToChars(out, out + kFloatChars, value);
    return static_cast<std::size_t>(result.ptr - out);
}

} // namespace

std::string ShortestFloatText(float value) {
    char digits[kFloatChars];
    return {digits, WriteFloat(value, digits)};
}

void ShowClippedFloat(Text& label, std::string_view prefix, float value, std::size_t shown,
                      std::string_view suffix) {
    char digits[kFloatChars];
    const std::size_t length = std::min(shown, WriteFloat(value, digits));
    // Assigning in place keeps the label's buffer once it has grown to fit.
    label.text.assign(prefix).append(digits, length).append(suffix);
}

} // namespace roamer
