/*
 * Checks the two arrows a car carries to show the way to a target. The fixture builds a car with
 * both arrows hidden and wired to one controller; each test places targets in the scene, starts or
 * stops the pointing and reads the arrows back. Showing and hiding are checked straight after the
 * call, while the aim is checked after a frame has run. OffTarget reduces an arrow's pose to one
 * angle of error.
 */
#include <cmath>

#include <glm/geometric.hpp>

#include "VehicleFixture.h"
#include "vehicle/CarAttachmentsController.h"

namespace roamer::testing {
namespace {

class CarAttachmentsControllerTest : public VehicleTest {
protected:
    CarAttachmentsControllerTest() {
        car = engine->CreateGameObject("Car");
        pointer = car->AddComponent<CarAttachmentsController>();
        outside = Arrow("Arrow", {0, 2, 0});
        inside = Arrow("InCarArrow", {0, 1, 0.5f});
        pointer->directionPointer = outside;
        pointer->inCarDirectionPointer = inside;
    }

    GameObject* Arrow(const std::string& name, glm::vec3 at) {
        GameObject* arrow = Child(*car, name);
        arrow->transform().localPosition = at;
        // Hidden at the start, so an arrow found active later was switched on by StartPointing.
        arrow->SetActive(false);
        return arrow;
    }

    GameObject* Target(glm::vec3 at) {
        GameObject* target = engine->CreateGameObject("Target");
        target->transform().SetPosition(at);
        return target;
    }

    // How far off the line to the target an arrow's forward axis is, in degrees.
    static float OffTarget(const GameObject& arrow, const GameObject& target) {
        const glm::vec3 toward = glm::normalize(target.transform().position() - arrow.transform().position());
        const float cosine = glm::dot(arrow.transform().forward(), toward);
        // Rounding can take the dot product of two unit vectors just past 1, where acos gives NaN;
        // the clamp makes such a perfect aim read 0 degrees.
        return glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
    }

    GameObject* car = nullptr;
    CarAttachmentsController* pointer = nullptr;
    GameObject* outside = nullptr;
    GameObject* inside = nullptr;
};

TEST_F(CarAttachmentsControllerTest, BothArrowsShowAndPointAtTheTargetFromTheNextFrame) {
    GameObject* first = Target({50, 0, 30});
    pointer->StartPointing(first);
    EXPECT_TRUE(outside->activeSelf());
    EXPECT_TRUE(inside->activeSelf());
    Frames(1);
    EXPECT_LT(OffTarget(*outside, *first), 0.01f);
    EXPECT_LT(OffTarget(*inside, *first), 0.01f);

    GameObject* second = Target({-80, 0, -10});
    pointer->StartPointing(second);
    Frames(1);
    EXPECT_LT(OffTarget(*outside, *second), 0.01f) << "a second start simply replaces the target";
    EXPECT_LT(OffTarget(*inside, *second), 0.01f);
}

TEST_F(CarAttachmentsControllerTest, TargetsAlongEveryAxisGiveAProperDirection) {
    // Straight along the roll hint is where a look-at has no side axis.
    const glm::vec3 places[] = {{0, 2, 100}, {0, 2, -100}, {0, 80, 0}, {100, 2, 0}};
    for (const glm::vec3& at : places) {
        SCOPED_TRACE(::testing::Message() << at.x << "," << at.y << "," << at.z);
        GameObject* target = Target(at);
        pointer->StartPointing(target);
        Frames(1);
        const glm::quat q = outside->transform().rotation();
        ASSERT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
        // Near a perfect aim the angle is coarse: the float just below 1 already gives about 0.02
        // degrees, so 0.05 leaves room for a few rounding steps.
        EXPECT_LT(OffTarget(*outside, *target), 0.05f);
    }
}

TEST_F(CarAttachmentsControllerTest, StopHidesBothArrowsAtOnceAndKeepsTheLastTarget) {
    GameObject* target = Target({50, 0, 30});
    pointer->StartPointing(target);
    Frames(1);
    pointer->StopPointing();
    // No frame runs between StopPointing and these checks, so the call itself has to hide the
    // arrows.
    EXPECT_FALSE(outside->activeSelf());
    EXPECT_FALSE(inside->activeSelf());
    EXPECT_FALSE(pointer->IsPointing());
    EXPECT_EQ(pointer->directionToPoint.Get(), target);
}

TEST_F(CarAttachmentsControllerTest, AGoneTargetLeavesTheArrowsAsTheyWere) {
    GameObject* target = Target({50, 0, 30});
    pointer->StartPointing(target);
    Frames(1);
    engine->Destroy(target);
    Frames(1); // gone at the end of this frame
    // The car turns under the arrows; re-aiming at anything would undo it.
    car->transform().SetEulerAngles({0, 45, 0});
    // Taken after the turn and before the next frames: the arrow is a child of the car and has
    // turned with it, so this is the pose that must survive.
    const glm::quat turned = outside->transform().rotation();
    Frames(2);
    EXPECT_LT(DegreesBetween(outside->transform().rotation(), turned), 1e-3f);
    EXPECT_TRUE(outside->activeSelf());
}

} // namespace
} // namespace roamer::testing
