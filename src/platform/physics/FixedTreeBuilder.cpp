#include "platform/physics/FixedTreeBuilder.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace roamer {

namespace {

// A leaf this much of its group's longest side or more, along that side, is
// kept next to the top of the group instead of being sorted in with the rest.
constexpr btScalar kLargeShare = 0.5;

btScalar Along(const btDbvtVolume& v, int axis) {
    return v.Maxs()[axis] - v.Mins()[axis];
}

// A box's place along an axis for sorting: a box with no place (NaN, from
// a broken pose) goes last, so the order stays an order.
btScalar SortKey(btScalar v) {
    return std::isnan(v) ? std::numeric_limits<btScalar>::infinity() : v;
}

int LongestAxis(const btVector3& extent) {
    return extent.x() >= extent.y() && extent.x() >= extent.z() ? 0 : (extent.y() >= extent.z() ? 1 : 2);
}

// A leaf whose object has no contact response: a trigger.
bool IsTrigger(const btDbvtNode& leaf) {
    const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf.data);
    const auto* object =
        proxy != nullptr ? static_cast<const btCollisionObject*>(proxy->m_clientObject) : nullptr;
    return object != nullptr &&
           (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

} // namespace

bool FixedTreeBuilder::Intact(const btDbvt& tree) const {
    if (tree.m_root != builtRoot)
        return false;
    if (solids == nullptr || triggers == nullptr)
        return true; // one side only: the root is that side
    // A leaf taken out from right under a side's top replaces that top by its sibling.
    return builtRoot->childs[0] == solids && builtRoot->childs[1] == triggers;
}

const btDbvtNode* FixedTreeBuilder::SolidPart(const btDbvt& tree) const {
    return Intact(tree) ? solids : tree.m_root;
}

void FixedTreeBuilder::Rebuild(btDbvt& tree) {
    leaves.clear();
    inner.clear();
    builtRoot = solids = triggers = nullptr;
    if (tree.m_root == nullptr)
        return;
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty()) {
        btDbvtNode* node = stack.back();
        stack.pop_back();
        if (node->isleaf()) {
            leaves.push_back(node);
            continue;
        }
        inner.push_back(node);
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
    }
    // Solid objects first, triggers after; each side built on its own.
    const int count = static_cast<int>(leaves.size());
    const int firstTrigger =
        static_cast<int>(std::partition(leaves.begin(), leaves.end(),
                                        [](const btDbvtNode* leaf) { return !IsTrigger(*leaf); }) -
                         leaves.begin());
    if (firstTrigger == 0 || firstTrigger == count) {
        tree.m_root = Build(0, count, nullptr);
        (firstTrigger == 0 ? triggers : solids) = tree.m_root;
    } else {
        btDbvtNode* top = TakeInner(nullptr);
        solids = Build(0, firstTrigger, top);
        triggers = Build(firstTrigger, count, top);
        tree.m_root = Join(top, solids, triggers);
    }
    builtRoot = tree.m_root;
}

btDbvtNode* FixedTreeBuilder::Build(int first, int last, btDbvtNode* parent) {
    if (last - first == 1) {
        leaves[first]->parent = parent;
        return leaves[first];
    }
    btDbvtVolume bounds = leaves[first]->volume;
    btVector3 low = leaves[first]->volume.Center(), high = low;
    for (int i = first + 1; i < last; ++i) {
        Merge(bounds, leaves[i]->volume, bounds);
        low.setMin(leaves[i]->volume.Center());
        high.setMax(leaves[i]->volume.Center());
    }
    // Very large boxes first, on a side of their own.
    const int boundsAxis = LongestAxis(bounds.Lengths());
    const btScalar large = kLargeShare * Along(bounds, boundsAxis);
    auto isLarge = [&](const btDbvtNode* leaf) { return Along(leaf->volume, boundsAxis) >= large; };
    const int split = static_cast<int>(
        std::partition(leaves.begin() + first, leaves.begin() + last, isLarge) - leaves.begin());
    int middle = split;
    if (split == first || split == last) {
        // None or all large: halves by the middle of the centres along their longest spread.
        const int axis = LongestAxis(high - low);
        middle = first + (last - first) / 2;
        std::nth_element(leaves.begin() + first, leaves.begin() + middle, leaves.begin() + last,
                         [axis](const btDbvtNode* a, const btDbvtNode* b) {
                             return SortKey(a->volume.Center()[axis]) < SortKey(b->volume.Center()[axis]);
                         });
    }
    btDbvtNode* node = TakeInner(parent);
    btDbvtNode* a = Build(first, middle, node);
    return Join(node, a, Build(middle, last, node));
}

btDbvtNode* FixedTreeBuilder::TakeInner(btDbvtNode* parent) {
    // A full binary tree has one inner node fewer than leaves: there is always one left.
    btDbvtNode* node = inner.back();
    inner.pop_back();
    node->parent = parent;
    return node;
}

btDbvtNode* FixedTreeBuilder::Join(btDbvtNode* node, btDbvtNode* a, btDbvtNode* b) {
    node->childs[0] = a;
    node->childs[1] = b;
    Merge(a->volume, b->volume, node->volume);
    return node;
}

} // namespace roamer
