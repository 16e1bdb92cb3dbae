#include "platform/engine/FloatChars.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace roamer {
namespace {

// Writes everything or nothing and adds no terminator; the returned pointer marks the end of the
// text.
std::to_chars_result Put(char* first, char* last, std::string_view text) {
    if (static_cast<std::size_t>(last - first) < text.size())
        return {last, std::errc::value_too_large};
    std::copy(text.begin(), text.end(), first);
    return {first + text.size(), std::errc{}};
}

// The shortest digits of `value` (no leading or trailing zeros) and where the
// decimal point goes: value = 0.DIGITS x 10^point.
struct Digits {
    bool negative = false;
    std::string digits;
    int point = 0;
};

// Expects a finite value. For 0.00125 the joined digits are "000125" with the point after 1;
// dropping three leading zeros gives "125" and point -2, that is 0.125 x 10^-2.
Digits ShortestDigits(float value) {
    // fmt writes the shortest round-trip digits, fixed or with an exponent.
    const std::string text = fmt::format("{}", value);
    Digits d;
    std::size_t at = 0;
    if (text[at] == '-') {
        d.negative = true;
        ++at;
    }
    const std::size_t e = text.find('e', at);
    const std::string mantissa = text.substr(at, e == std::string::npos ? std::string::npos : e - at);
    const int exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
    const std::size_t dot = mantissa.find('.');
    const std::string whole = mantissa.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string{} : mantissa.substr(dot + 1);
    std::string all = whole + fraction;
    // An exponent just moves the point: "1.5e+20" gives 1 + 20 = 21, and 0.15 x 10^21 is the same
    // number.
    int point = static_cast<int>(whole.size()) + exponent;
    const std::size_t lead = all.find_first_not_of('0');
    // Zero leaves the digits empty, which the caller must test before it takes a first digit.
    if (lead == std::string::npos)
        return d; // zero
    all.erase(0, lead);
    point -= static_cast<int>(lead);
    // Trailing zeros can go without touching the point, since it is counted from the front.
    all.erase(all.find_last_not_of('0') + 1);
    d.digits = all;
    d.point = point;
    return d;
}

} // namespace

std::to_chars_result PortableFloatToChars(char* first, char* last, float value) {
    if (!std::isfinite(value))
        return Put(first, last,
                   std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                   : value < 0       ? "-inf"
                                     : "inf");
    const Digits d = ShortestDigits(value);
    // Taken from the sign bit, not a comparison, so negative zero comes out as "-0".
    const std::string sign = std::signbit(value) ? "-" : "";
    if (d.digits.empty())
        return Put(first, last, sign + "0");
    const int n = static_cast<int>(d.digits.size());
    std::string fixed;
    // Three cases by where the point falls: "125" with point -2 becomes 0.00125, "1" with point 4
    // becomes 1000, and "12345" with point 3 becomes 123.45.
    if (d.point <= 0)
        fixed = "0." + std::string(static_cast<std::size_t>(-d.point), '0') + d.digits;
    else if (d.point >= n)
        // A whole number: the standard writes all of its digits exactly
        // (123456792, not the 123456790 that reads back as the same float).
        fixed = fmt::format("{:.0f}", std::fabs(value));
    else
        fixed = d.digits.substr(0, static_cast<std::size_t>(d.point)) + "." +
                d.digits.substr(static_cast<std::size_t>(d.point));
    std::string scientific = d.digits.substr(0, 1);
    if (n > 1)
        scientific += "." + d.digits.substr(1);
    // One less than the point, because scientific form has one digit before the dot. So 100000 is
    // "1e+05", shorter than its six fixed digits, while 1000 stays fixed against the five
    // characters of "1e+03".
    const int exponent = d.point - 1;
    scientific += fmt::format("e{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
    // The shorter; fixed when both are as long.
    return Put(first, last, sign + (scientific.size() < fixed.size() ? scientific : fixed));
}

std::to_chars_result PortableGeneralToChars(char* first, char* last, double value, int precision) {
    char buffer[64];
    // With at most 40 significant digits, the sign, point, leading zeros and exponent still fit in
    // the 64 bytes, so n is the length really written.
    const int n = std::snprintf(buffer, sizeof buffer, "%.*g", std::clamp(precision, 1, 40), value);
    if (n < 0)
        return {last, std::errc::value_too_large};
    return Put(first, last, std::string_view(buffer, static_cast<std::size_t>(n)));
}

std::from_chars_result PortableDoubleFromChars(const char* first, const char* last, double& value) {
    // strtod needs a terminated string, which the caller's range need not be. Offsets in the copy
    // match offsets from first.
    std::string text(first, last);
    const std::size_t digitsAt = !text.empty() && text[0] == '-' ? 1 : 0;
    // What strtod takes and from_chars does not: leading spaces, a plus sign,
    // and hexadecimal after "0x" (from_chars reads just the 0 there).
    if (digitsAt >= text.size() || std::isspace(static_cast<unsigned char>(text[digitsAt])) ||
        text[digitsAt] == '+')
        return {first, std::errc::invalid_argument};
    // Cut back to the zero, so "0x1F" reads as 0 with one character used, or two after a minus
    // sign.
    if (text.size() > digitsAt + 1 && text[digitsAt] == '0' &&
        (text[digitsAt + 1] == 'x' || text[digitsAt + 1] == 'X'))
        text.resize(digitsAt + 1);
    errno = 0;
    char* end = nullptr;
    const double read = std::strtod(text.c_str(), &end);
    const auto used = static_cast<std::size_t>(end - text.c_str());
    if (used == 0)
        return {first, std::errc::invalid_argument};
    // strtod may also set ERANGE for a tiny result that is still not zero; such a value is kept.
    // Only overflow to infinity or underflow to zero is refused, and value is then left unchanged.
    if (errno == ERANGE && (std::isinf(read) || read == 0.0))
        return {first + used, std::errc::result_out_of_range};
    value = read;
    return {first + used, std::errc{}};
}

#ifdef __EMSCRIPTEN__

std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return PortableFloatToChars(first, last, value);
}
std::to_chars_result GeneralToChars(char* first, char* last, double value, int precision) {
    return PortableGeneralToChars(first, last, value, precision);
}
std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
    return PortableDoubleFromChars(first, last, value);
}

#else

std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result GeneralToChars(char* first, char* last, double value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::general, precision);
}
std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

#endif

} // namespace roamer
