#pragma once

namespace roamer {

class Random;

// The draw that places taxi clients and picks their destinations: an index
// from 0 to count - 2, so the last entry of a list is drawn only when it is
// the only one. An empty list has nothing to draw: -1.
int DrawBeforeLast(Random& random, int count);

} // namespace roamer
