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
//
// Triggers (path nodes, lights' stop lines, quest and house volumes) are a
// large share of a city's fixed objects, and the queries walked most often
// pass through them: wheels and probes look for solid things only. The
// rebuilt tree keeps them on one side of the top, the solid objects on the
// other, and a walk for solids starts at the solid side.
class FixedTreeBuilder {
public:
    void Rebuild(btDbvt& tree);

    // Whether the top of the tree is still as the last rebuild left it.
    // Leaves taken out since keep it so unless their parent was one of the
    // top nodes; a leaf put in does not (Bullet may place it on either side),
    // which the caller knows from Bullet's broadphase, not from the tree.
    bool Intact(const btDbvt& tree) const;

    // Where a walk for solid objects only starts, given that no leaf was put
    // in since the last rebuild: the solid side while the top is intact, the
    // whole tree otherwise, nothing when the tree holds triggers only.
    const btDbvtNode* SolidPart(const btDbvt& tree) const;

private:
    btDbvtNode* Build(int first, int last, btDbvtNode* parent);
    btDbvtNode* TakeInner(btDbvtNode* parent);
    static btDbvtNode* Join(btDbvtNode* node, btDbvtNode* a, btDbvtNode* b);

    std::vector<btDbvtNode*> leaves;
    std::vector<btDbvtNode*> inner; // the tree's inner nodes, taken back one by one
    std::vector<btDbvtNode*> stack;
    // The top as rebuilt: the root and its solid and trigger sides (either
    // side null when there is none, and then the root is the other side).
    btDbvtNode* builtRoot = nullptr;
    btDbvtNode* solids = nullptr;
    btDbvtNode* triggers = nullptr;
};

} // namespace roamer
