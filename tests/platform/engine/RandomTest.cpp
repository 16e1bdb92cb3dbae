/*
 * Checks that Random repeats its sequence for a given seed and keeps to the bounds of its ranges.
 * Seeds are fixed and draws are many, so the checks on coverage and averages do not hang on luck
 * from run to run.
 */
#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Random.h"

namespace roamer {
namespace {

// Mixes the three kinds of draw on one generator, so a difference in any of them shifts the
// comparison. The integers stay below 1000 and convert to float exactly.
std::vector<float> Draws(Random& random) {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(random.Range(-5.0f, 5.0f));
        out.push_back(static_cast<float>(random.Range(0, 1000)));
        out.push_back(random.Value());
    }
    return out;
}

TEST(Random, SameSeedGivesTheSameSequence) {
    Random a(42), b(42), other(43);
    const std::vector<float> first = Draws(a);
    EXPECT_EQ(first, Draws(b));
    EXPECT_NE(first, Draws(other));
    a.Seed(42);
    EXPECT_EQ(Draws(a), first) << "reseeding starts the sequence over";
}

TEST(Random, IntRangeExcludesTheUpperEnd) {
    struct Case {
        int min, max;
    };
    // The last two cases touch the ends of int, where careless arithmetic on the bounds would
    // overflow. The range -3 to 2 holds five values, -3 through 1.
    const Case cases[] = {{0, 1}, {0, 2}, {0, 7}, {-3, 2}, {INT_MAX - 3, INT_MAX}, {INT_MIN, INT_MIN + 3}};
    Random random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min)) << "every value is drawn";
    }
    // The widest range must not overflow its span.
    for (int i = 0; i < 1000; ++i)
        EXPECT_LT(random.Range(INT_MIN, INT_MAX), INT_MAX);
}

// With no value to choose from, min comes back even though it is not below max: 9 to 3 gives 9.
TEST(Random, EmptyIntRangeGivesMin) {
    Random random(7);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(9, 3), 9);
    EXPECT_EQ(random.Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Random, FloatRangeSpansBothEndsAndStaysInside) {
    struct Case {
        float min, max;
    };
    const Case cases[] = {{0.0f, 1.0f}, {-5.0f, 5.0f}, {0.3f, 0.7f}, {100.0f, 100.5f}, {2.0f, 2.0f}};
    Random random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max);
        // Each starts at the opposite end, so the first draw replaces both.
        float low = c.max, high = c.min;
        double sum = 0.0;
        constexpr int kDraws = 20000;
        for (int i = 0; i < kDraws; ++i) {
            const float v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
            low = std::min(low, v);
            high = std::max(high, v);
            sum += v;
        }
        const float span = c.max - c.min;
        // Unlike the int form, the upper end is allowed here. For -5 to 5 the span is 10, so the
        // extremes must come within 0.01 of the ends and the mean within about 0.2 of 0. For 2 to
        // 2 the span is 0 and both extremes must equal 2.
        EXPECT_LE(low - c.min, span * 0.001f);
        EXPECT_LE(c.max - high, span * 0.001f);
        EXPECT_NEAR(sum / kDraws, (c.min + c.max) / 2.0, span * 0.02 + 1e-6);
    }
}

} // namespace
} // namespace roamer
