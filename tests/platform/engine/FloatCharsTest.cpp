// The browser's number text: made without the standard library's
// floating-point to_chars (which its C++ library lacks), it must read exactly
// as the desktop's, or a label, a saved setting or a script's output would
// differ between the two.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/FloatChars.h"

namespace roamer::testing {
namespace {

// to_chars writes no terminating zero, so the string is built from the start and the returned end
// pointer.
std::string Standard(float value) {
    char text[64];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// The check on the error code does not stop the test, so a failed conversion is reported here and
// again as a mismatch by the caller.
std::string Portable(float value) {
    char text[64];
    const std::to_chars_result r = PortableFloatToChars(text, text + sizeof text, value);
    EXPECT_EQ(r.ec, std::errc{});
    return {text, r.ptr};
}

// The shortest form picks plain or exponent notation by length, and plain wins a tie: 0.001 stays
// "0.001" against "1e-03", while 1e-4 becomes "1e-04". Many of the edge values sit near that
// switch; the others are the limits of the type, negative zero and the values that are not finite.
TEST(FloatCharsTest, ShortestTextMatchesTheStandardLibrary) {
    const float edges[] = {0.0f,
                           -0.0f,
                           0.1f,
                           1.0f,
                           100.0f,
                           1e6f,
                           1234567.0f,
                           1e7f,
                           123456789.0f,
                           0.001f,
                           1e-5f,
                           12.5f,
                           -3.75f,
                           1e16f,
                           1e-4f,
                           9.5367432e-7f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    // Comparing text and not numbers lets NaN match itself and keeps -0 apart from 0.
    for (const float value : edges)
        EXPECT_EQ(Portable(value), Standard(value)) << "bits " << std::bit_cast<std::uint32_t>(value);

    // Any float at all, and the everyday ones: prices, speeds, positions.
    std::mt19937 random(7);
    // The fixed seed repeats the same values on each run. The first mismatch ends the test, and
    // its bit pattern is printed because a rounded decimal might not identify the float.
    for (int i = 0; i < 20000; ++i) {
        // Raw bits reach subnormals, infinities and NaNs as well as ordinary numbers.
        const float any = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // Steps of a hundredth from -10000.00 to 9999.99, before rounding to float.
        const float everyday = static_cast<float>(random() % 2000000) / 100.0f - 10000.0f;
        ASSERT_EQ(Portable(any), Standard(any)) << "bits " << std::bit_cast<std::uint32_t>(any);
        ASSERT_EQ(Portable(everyday), Standard(everyday)) << everyday;
    }
}

// "1234.5" needs six characters and the buffer has three. As with the standard function, the
// returned pointer is then the end of the buffer.
TEST(FloatCharsTest, TooSmallABufferIsSaidSo) {
    char text[3];
    const std::to_chars_result r = PortableFloatToChars(text, text + sizeof text, 1234.5f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, text + sizeof text);
}

// Fifteen significant digits hide the binary remainder of values such as 1229.4. The larger values
// need an exponent: 123456789012345678 reads as 1.23456789012346e+17.
TEST(FloatCharsTest, GeneralFormatMatchesTheStandardLibrary) {
    for (const double value : {1229.4, 1728.0, 0.0, -2.5, 1e20, 123456789012345678.0, 1.0 / 3.0, 1e-7}) {
        char standard[64];
        char portable[64];
        const auto s = std::to_chars(standard, standard + 64, value, std::chars_format::general, 15);
        const auto p = PortableGeneralToChars(portable, portable + 64, value, 15);
        EXPECT_EQ(std::string(portable, p.ptr), std::string(standard, s.ptr)) << value;
    }
}

// Refusals must match too: neither a leading space nor a plus sign is skipped. Reading may also
// stop early, so "1.5x" ends after three characters and "0x10" after the first zero.
TEST(FloatCharsTest, ReadingBackMatchesTheStandardLibrary) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"plain", "12.5"},       {"negative", "-0.001"},
        {"exponent", "3.4e+38"}, {"trailing text", "1.5x"},
        {"leading space", " 1"}, {"plus sign", "+1"},
        {"empty", ""},           {"only a sign", "-"},
        {"hexadecimal", "0x10"}, {"too large", "1e999"},
        {"no digits", "abc"},    {"shortest float text", "1.1754944e-38"},
    };
    for (const Case& c : cases) {
        // Both results start from the same odd value, because from_chars leaves its output alone
        // on failure; the last check thus also shows that the portable reader does not write when
        // it fails.
        double standard = -7.0;
        double portable = -7.0;
        const auto s = std::from_chars(c.text.data(), c.text.data() + c.text.size(), standard);
        const auto p = PortableDoubleFromChars(c.text.data(), c.text.data() + c.text.size(), portable);
        EXPECT_EQ(p.ec, s.ec) << c.what;
        EXPECT_EQ(p.ptr - c.text.data(), s.ptr - c.text.data()) << c.what;
        EXPECT_EQ(portable, standard) << c.what;
    }
}

} // namespace
} // namespace roamer::testing
