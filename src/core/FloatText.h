#pragma once

// Floats as the game's labels show them. A float's text is its shortest form
// that reads back as the same float (200 reads "200", 1.5 reads "1.5",
// 59.985 reads "59.985"); the countdown labels show only its first few
// characters ("59." of 59.985).

#include <cstddef>
#include <string>
#include <string_view>

namespace roamer {

class Text;

std::string ShortestFloatText(float value);

// prefix, the first `shown` characters of the value's text (all of it when
// shorter), then suffix. Written every frame by the countdowns, so it reuses
// the label's buffer instead of allocating.
void ShowClippedFloat(Text& label, std::string_view prefix, float value, std::size_t shown,
                      std::string_view suffix);

} // namespace roamer
