#pragma once

#include <vector>

struct btDbvt;
struct btDbvtNode;

namespace roamer {

// Rebuilds Bullet's tree of fixed objects (scenery, trigger volumes) for the
// queries that walk it every step: each car's probe and its wheels' search
// for the ground. Bullet grows that tree one leaf at a time as objects come
// to rest, and a map laid out street by street grows it into long chains;
// its own repairs leave it about three times deeper than it need be, and
// one box under the whole map (the ground) makes every node above it span
// everything. The rebuilt tree keeps such very large boxes next to the top
// and splits the rest at the median along its longest side, so it is as
// shallow as a tree can be. The leaves stay the same nodes (Bullet's
// proxies point at them) and the inner nodes are reused: rebuilding a tree
// no larger than any before allocates nothing.
class FixedTreeBuilder {
public:
    void Rebuild(btDbvt& tree);

private:
    btDbvtNode* Build(int first, int last, btDbvtNode* parent);

    std::vector<btDbvtNode*> leaves;
    std::vector<btDbvtNode*> inner; // the tree's inner nodes, taken back one by one
    std::vector<btDbvtNode*> stack;
};

} // namespace roamer
