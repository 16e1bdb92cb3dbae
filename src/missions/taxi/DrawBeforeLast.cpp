#include "missions/taxi/DrawBeforeLast.h"

#include "platform/engine/Random.h"

namespace roamer {

int DrawBeforeLast(Random& random, int count) {
    if (count <= 0)
        return -1;
    if (count == 1)
        return 0;
    return random.Range(0, count - 1); // the upper end is excluded
}

} // namespace roamer
