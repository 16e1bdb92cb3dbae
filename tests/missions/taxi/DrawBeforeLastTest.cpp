#include <set>

#include <gtest/gtest.h>

#include "missions/taxi/DrawBeforeLast.h"
#include "platform/engine/Random.h"

namespace roamer::testing {
namespace {

// The draw behind both the client placement and the destination: never the
// last entry while more than one is left, and nothing at all from an empty list.
TEST(DrawBeforeLastTest, DrawsEveryEntryButTheLastUnlessItIsTheOnlyOne) {
    const struct {
        int count;
        std::set<int> drawn;
    } cases[] = {
        {-1, {-1}}, {0, {-1}}, {1, {0}}, {2, {0}}, {3, {0, 1}}, {5, {0, 1, 2, 3}},
    };
    Random random(7);
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i)
            seen.insert(DrawBeforeLast(random, c.count));
        EXPECT_EQ(seen, c.drawn) << c.count << " entries";
    }
}

} // namespace
} // namespace roamer::testing
