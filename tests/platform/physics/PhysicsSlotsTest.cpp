// The physics world's slot tables: a handle to a freed slot finds nothing,
// even once the slot serves another collider; components lose their handles
// when they leave the world, and their Bullet objects go with their slots.

#include "platform/physics/PhysicsSlots.h"
#include "PhysicsFixture.h"

namespace roamer::testing {
namespace {

using physics_detail::SlotTable;

struct Counted {
    int value = 0;
};

TEST(SlotTableTest, HandlesToFreedSlotsFindNothingAfterReuse) {
    SlotTable<Counted> table;
    EXPECT_EQ(table.Get(PhysicsHandle{}), nullptr);
    EXPECT_EQ(table.Get(PhysicsHandle{7, 1}), nullptr); // no such slot

    const PhysicsHandle a = table.Add();
    const PhysicsHandle b = table.Add();
    table.Get(a)->value = 1;
    table.Get(b)->value = 2;
    table.Remove(a);
    EXPECT_EQ(table.Get(a), nullptr);
    table.Remove(a); // twice: nothing more happens
    EXPECT_EQ(table.InUse(), 1u);

    const PhysicsHandle c = table.Add(); // a's slot again, under a new generation
    EXPECT_EQ(c.index, a.index);
    EXPECT_NE(c.generation, a.generation);
    ASSERT_NE(table.Get(c), nullptr);
    EXPECT_EQ(table.Get(c)->value, 0) << "a reused slot starts afresh";
    EXPECT_EQ(table.Get(a), nullptr);
    EXPECT_EQ(table.Get(b)->value, 2);
}

TEST_F(PhysicsTest, ComponentsLeavingTheWorldLoseTheirSlotsAndBulletObjects) {
    BoxCollider* wall = Box("Wall", {0, 0, 0}, {1, 1, 1});
    Rigidbody* ball = Ball("Ball", {5, 0, 0});
    Steps(1);
    PhysicsWorld& world = PhysicsWorld::Get();
    const PhysicsHandle wallSlot = wall->Slot();
    const PhysicsHandle ballSlot = ball->Slot();
    ASSERT_TRUE(wallSlot);
    ASSERT_NE(world.NativeOf(ballSlot), nullptr);
    glm::vec3 lo, hi;
    ASSERT_TRUE(world.WorldBounds(wallSlot, lo, hi));

    wall->gameObject().SetActive(false);
    ball->gameObject().SetActive(false);
    EXPECT_FALSE(wall->IsInWorld());
    EXPECT_FALSE(ball->IsInWorld());
    EXPECT_FALSE(world.WorldBounds(wallSlot, lo, hi));
    EXPECT_EQ(world.NativeOf(ballSlot), nullptr);
    EXPECT_TRUE(world.PartsOf(ballSlot).empty());

    // Back in the world: new slots, which the old handles do not name.
    wall->gameObject().SetActive(true);
    ball->gameObject().SetActive(true);
    EXPECT_NE(wall->Slot(), wallSlot);
    EXPECT_NE(ball->Slot(), ballSlot);
    EXPECT_FALSE(world.WorldBounds(wallSlot, lo, hi));
    EXPECT_TRUE(wall->GetWorldBounds(lo, hi));
    EXPECT_EQ(world.NativeOf(ballSlot), nullptr);
    EXPECT_NE(world.NativeOf(ball->Slot()), nullptr);
    EXPECT_EQ(ball->Parts().size(), 1u);
}

} // namespace
} // namespace roamer::testing
