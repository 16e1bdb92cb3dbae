// The rebuilt tree of fixed objects holds the same leaves, is as shallow as
// a balanced tree, keeps the box under everything next to the top, and
// rebuilding it takes no new nodes from Bullet's allocator.

#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "platform/physics/BulletAllocator.h"
#include "platform/physics/FixedTreeBuilder.h"

namespace roamer {
namespace {

// Every node's box holds its children's and each child names it as parent;
// collects the leaves.
void Check(const btDbvtNode* node, const btDbvtNode* parent, std::set<const btDbvtNode*>& leaves) {
    ASSERT_EQ(node->parent, parent);
    if (node->isleaf()) {
        leaves.insert(node);
        return;
    }
    for (const btDbvtNode* child : node->childs) {
        EXPECT_TRUE(node->volume.Contain(child->volume));
        Check(child, node, leaves);
    }
}

TEST(FixedTreeBuilderTest, StreetLaidOutBoxByBoxBecomesABalancedTree) {
    btDbvt tree;
    std::set<const btDbvtNode*> placed;
    // The ground first, then 1,000 boxes along a street, each as it was laid.
    const btDbvtNode* ground =
        tree.insert(btDbvtVolume::FromMM(btVector3(-600, -1, -600), btVector3(600, 0, 600)), nullptr);
    placed.insert(ground);
    for (int i = 0; i < 1000; ++i) {
        const btVector3 at(-500.0 + i, 0.0, (i % 7) * 3.0);
        placed.insert(tree.insert(btDbvtVolume::FromCR(at, 0.5), nullptr));
    }

    FixedTreeBuilder builder;
    const std::size_t heap = BulletAllocator::HeapAllocations();
    builder.Rebuild(tree);
    EXPECT_EQ(BulletAllocator::HeapAllocations(), heap);
    std::set<const btDbvtNode*> leaves;
    Check(tree.m_root, nullptr, leaves);
    EXPECT_EQ(leaves, placed);
    EXPECT_EQ(tree.m_leaves, 1001);
    // 1,000 boxes need 10 levels; the ground takes one more above them.
    EXPECT_LE(btDbvt::maxdepth(tree.m_root), 12);
    EXPECT_TRUE(tree.m_root->childs[0] == ground || tree.m_root->childs[1] == ground);

    builder.Rebuild(tree); // again: the same tree
    leaves.clear();
    Check(tree.m_root, nullptr, leaves);
    EXPECT_EQ(leaves, placed);
    tree.clear();
}

// A box with a broken (NaN) place among good ones: every leaf is kept.
TEST(FixedTreeBuilderTest, BoxWithNoPlaceIsKeptWithTheRest) {
    btDbvt tree;
    std::set<const btDbvtNode*> placed;
    const btScalar nan = std::numeric_limits<btScalar>::quiet_NaN();
    for (int i = 0; i < 300; ++i) {
        const btVector3 at = i % 50 == 7 ? btVector3(nan, 0, nan) : btVector3(i * 2.0, 0, 0);
        placed.insert(tree.insert(btDbvtVolume::FromCR(at, 0.5), nullptr));
    }
    FixedTreeBuilder builder;
    builder.Rebuild(tree);
    std::set<const btDbvtNode*> leaves;
    std::vector<const btDbvtNode*> stack{tree.m_root};
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        if (node->isleaf())
            leaves.insert(node);
        else
            stack.insert(stack.end(), {node->childs[0], node->childs[1]});
    }
    EXPECT_EQ(leaves, placed);
    tree.clear();
}

// The leaves under a node.
std::set<const btDbvtNode*> LeavesUnder(const btDbvtNode* top) {
    std::set<const btDbvtNode*> leaves;
    if (top != nullptr)
        Check(top, top->parent, leaves);
    return leaves;
}

// Fixed objects of a street as the broadphase holds them: each leaf points
// at a proxy, and the proxy at its object, a trigger or a solid.
struct Street {
    explicit Street(int count) : objects(count), proxies(count) {
        for (int i = 0; i < count; ++i) {
            proxies[i].m_clientObject = &objects[i];
            const bool trigger = i % 3 != 0; // the ground (0) and every third box are solid
            objects[i].setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                         (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            const btDbvtVolume box =
                i == 0 ? btDbvtVolume::FromMM(btVector3(-600, -1, -600), btVector3(600, 0, 600))
                       : btDbvtVolume::FromCR(btVector3(-300.0 + 2.0 * i, 0.5, 0.0), 0.5);
            btDbvtNode* leaf = tree.insert(box, &proxies[i]);
            (trigger ? triggers : solids).insert(leaf);
            leaves.push_back(leaf);
        }
    }
    ~Street() { tree.clear(); }

    std::vector<btCollisionObject> objects;
    std::vector<btBroadphaseProxy> proxies;
    btDbvt tree;
    std::vector<btDbvtNode*> leaves; // in the order placed
    std::set<const btDbvtNode*> solids, triggers;
};

// Walks for solid objects start at a side holding every solid leaf and no
// trigger, while the tree's top is as rebuilt; once taking leaves out broke
// the top apart, they walk the whole tree again.
TEST(FixedTreeBuilderTest, SolidObjectsAndTriggersLieOnTheirOwnSides) {
    Street street(300);
    FixedTreeBuilder builder;
    builder.Rebuild(street.tree);
    std::set<const btDbvtNode*> all;
    Check(street.tree.m_root, nullptr, all);
    EXPECT_EQ(all.size(), 300u);
    ASSERT_TRUE(builder.Intact(street.tree));
    EXPECT_EQ(LeavesUnder(builder.SolidPart(street.tree)), street.solids);

    // A trigger and a solid box taken out from deep inside: the sides stand.
    street.tree.remove(street.leaves[5]);
    street.solids.erase(street.leaves[6]);
    street.tree.remove(street.leaves[6]);
    ASSERT_TRUE(builder.Intact(street.tree));
    EXPECT_EQ(LeavesUnder(builder.SolidPart(street.tree)), street.solids);

    // Every solid box taken out but the ground: the solid side's top goes,
    // and the walk covers the whole tree.
    for (std::size_t i = 3; i < street.leaves.size(); i += 3)
        if (i != 6)
            street.tree.remove(street.leaves[i]);
    EXPECT_FALSE(builder.Intact(street.tree));
    EXPECT_EQ(builder.SolidPart(street.tree), street.tree.m_root);

    // Rebuilt: the ground alone on the solid side; without it, nothing solid.
    builder.Rebuild(street.tree);
    EXPECT_EQ(builder.SolidPart(street.tree), street.leaves[0]);
    street.tree.remove(street.leaves[0]);
    EXPECT_FALSE(builder.Intact(street.tree));
    builder.Rebuild(street.tree);
    EXPECT_TRUE(builder.Intact(street.tree));
    EXPECT_EQ(builder.SolidPart(street.tree), nullptr);
}

TEST(FixedTreeBuilderTest, EmptyAndSingleLeafTreesStayAsTheyAre) {
    FixedTreeBuilder builder;
    btDbvt tree;
    builder.Rebuild(tree);
    EXPECT_EQ(tree.m_root, nullptr);
    const btDbvtNode* only = tree.insert(btDbvtVolume::FromCR(btVector3(1, 2, 3), 1.0), nullptr);
    builder.Rebuild(tree);
    EXPECT_EQ(tree.m_root, only);
    EXPECT_EQ(only->parent, nullptr);
    tree.clear();
}

} // namespace
} // namespace roamer
