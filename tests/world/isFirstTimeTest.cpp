/*
 * Checks one step in a chain of pointers: moving on shows the next object and destroys the
 * previous one. SetUp puts the component on the middle object, with the next one still hidden.
 * Destruction waits for the end of the frame, so a frame is run before first is tested.
 */
#include "world/isFirstTime.h"
#include "WorldFixture.h"

namespace roamer::testing {
namespace {

class isFirstTimeTest : public WorldTest {
protected:
    // Three pointers in a chain; the middle one is the step the player is on.
    void SetUp() override {
        WorldTest::SetUp();
        first = Object("First");
        second = Object("Second");
        third = Object("Third", false);
        pointer = second->AddComponent<isFirstTime>();
        pointer->previous = first;
        pointer->next = third;
    }

    // A Ref, because tests ask whether this object still exists after it was destroyed.
    Ref<GameObject> first;
    GameObject* second = nullptr;
    GameObject* third = nullptr;
    isFirstTime* pointer = nullptr;
};

TEST_F(isFirstTimeTest, ActivateNextShowsTheNextAndRemovesThePrevious) {
    pointer->ActivateNext();
    EXPECT_TRUE(third->activeSelf());
    Frames(1);
    EXPECT_FALSE(first) << "destroyed at the end of the frame";
    EXPECT_TRUE(second->activeSelf()) << "the pointer itself stays until the next one removes it";
}

TEST_F(isFirstTimeTest, AHiddenPointerIgnoresActivateNext) {
    second->SetActive(false);
    pointer->ActivateNext();
    Frames(1);
    EXPECT_FALSE(third->activeSelf());
    EXPECT_TRUE(first);

    // Hidden with its parent counts as hidden too.
    second->SetActive(true);
    // Second is active itself and only its parent is hidden, so looking at its own flag alone
    // would let the call through.
    GameObject* parent = Object("Parent");
    second->transform().SetParent(&parent->transform(), false);
    parent->SetActive(false);
    pointer->ActivateNext();
    Frames(1);
    EXPECT_FALSE(third->activeSelf());
    EXPECT_TRUE(first);
}

TEST_F(isFirstTimeTest, TheLastPointerOfAChainOnlyRemovesThePrevious) {
    pointer->next = Ref<GameObject>();
    pointer->ActivateNext();
    Frames(1);
    EXPECT_FALSE(first);
}

TEST_F(isFirstTimeTest, DestroyPreviousWorksWhereverThePointerIsAndTwice) {
    // Unlike ActivateNext, DestroyPrevious works from a hidden pointer, and it leaves the next
    // object hidden.
    second->SetActive(false);
    pointer->DestroyPrevious();
    Frames(1);
    EXPECT_FALSE(first);
    pointer->DestroyPrevious(); // already gone: nothing to do
    Frames(1);
    EXPECT_FALSE(third->activeSelf());
}

} // namespace
} // namespace roamer::testing
