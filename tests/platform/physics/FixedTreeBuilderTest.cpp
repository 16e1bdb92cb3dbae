// The rebuilt tree of fixed objects holds the same leaves, is as shallow as
// a balanced tree, keeps the box under everything next to the top, and
// rebuilding it takes no new nodes from Bullet's allocator.

#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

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
