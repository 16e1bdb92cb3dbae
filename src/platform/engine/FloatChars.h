#pragma once

#include <charconv>

namespace roamer {

// Floating-point numbers to text and back as std::to_chars and std::from_chars
// do (the shortest text that reads back as the same float; printf's %.Ng; no
// locale). The browser's C++ library (Emscripten 3.1.6) has neither for
// floating point, so there the same text is made from fmt's shortest digits.
std::to_chars_result FloatToChars(char* first, char* last, float value);
// chars_format::general with `precision` significant digits.
std::to_chars_result GeneralToChars(char* first, char* last, double value, int precision);
std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value);

// The fmt-based path, built everywhere so that it is tested against the
// standard library's on the desktop.
std::to_chars_result PortableFloatToChars(char* first, char* last, float value);
std::to_chars_result PortableGeneralToChars(char* first, char* last, double value, int precision);
std::from_chars_result PortableDoubleFromChars(const char* first, const char* last, double& value);

} // namespace roamer
