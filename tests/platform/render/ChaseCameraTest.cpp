// The chase camera against solid scenery: it stops in front of a wall behind
// the car, never inside it, and eases back out once the wall is gone.

#include <glm/geometric.hpp>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/CarViewBlocker.h"
#include "support/EngineTest.h"

namespace roamer::testing {
namespace {

const glm::quat kFacingNorth{1.0f, 0.0f, 0.0f, 0.0f}; // forward +Z

class ChaseCameraTest : public EngineTest {
protected:
    ChaseCameraTest() {
        car = engine->CreateGameObject("Car");
        car->AddComponent<Rigidbody>()->isKinematic = true;
        auto* body = car->AddComponent<BoxCollider>();
        body->center = {0.0f, 0.8f, 0.0f};
        body->size = {1.7f, 0.9f, 4.0f};
        // A wall across the road 3 m behind the car's centre.
        wall = engine->CreateGameObject("Wall");
        wall->transform().localPosition = {0.0f, 2.0f, -3.0f};
        wall->AddComponent<BoxCollider>()->size = {20.0f, 4.0f, 0.4f};
        Frame();
    }
    void Follow(ChaseCamera& camera, float seconds) {
        const CarViewBlocker blocker(PhysicsWorld::Get(), car->GetComponent<Rigidbody>());
        for (float t = 0.0f; t < seconds; t += kFrame)
            camera.Follow({0.0f, 0.0f, 0.0f}, kFacingNorth, kFrame, &blocker);
    }

    GameObject* car = nullptr;
    GameObject* wall = nullptr;
};

TEST_F(ChaseCameraTest, PullsInFrontOfAWallAndEasesBackOutWhenItIsGone) {
    for (ChaseCamera::View view : {ChaseCamera::View::ChaseNear, ChaseCamera::View::ChaseFar}) {
        ChaseCamera camera;
        while (camera.CurrentView() != view)
            camera.NextView();
        Follow(camera, 0.5f);
        // The wall's face is at z = -2.8: the camera stays on the car's side of it.
        EXPECT_GT(camera.position.z, -2.8f + 0.2f) << static_cast<int>(view);
        EXPECT_LT(camera.position.z, 0.0f) << "still behind the car";
        // Still looking at the car: forward points from the camera towards it.
        const glm::vec3 forward = camera.rotation * glm::vec3(0, 0, 1);
        EXPECT_GT(forward.z, 0.0f);
    }

    ChaseCamera camera;
    Follow(camera, 0.5f);
    wall->SetActive(false);
    Frame();
    Follow(camera, kFrame);
    EXPECT_LT(camera.position.z, -2.5f) << "starts back out";
    EXPECT_GT(camera.position.z, -4.0f) << "but eases rather than jumps";
    Follow(camera, 4.0f);
    EXPECT_NEAR(camera.position.z, -ChaseCamera::kNearDistance, 0.05f);
    EXPECT_NEAR(camera.position.y, ChaseCamera::kNearHeight, 0.05f);
}

TEST_F(ChaseCameraTest, TheCarItselfNeverBlocksTheViewAndTheInsideViewsRideWithIt) {
    wall->SetActive(false);
    Frame();
    ChaseCamera camera;
    Follow(camera, 0.1f);
    EXPECT_NEAR(camera.position.z, -ChaseCamera::kNearDistance, 1e-3f) << "the ray starts inside the car";

    camera.NextView(); // far
    camera.NextView(); // bonnet
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    camera.Follow({10.0f, 0.0f, 0.0f}, turned, kFrame, nullptr);
    EXPECT_NEAR(
        glm::distance(camera.position, glm::vec3(10.0f, 0.0f, 0.0f) + turned * ChaseCamera::kBonnetEye), 0.0f,
        1e-4f);
    EXPECT_LT(camera.NearClipPlane(), 0.1f);
    camera.NextView(); // cockpit
    EXPECT_EQ(camera.CurrentView(), ChaseCamera::View::Cockpit);
    camera.NextView();
    EXPECT_EQ(camera.CurrentView(), ChaseCamera::View::ChaseNear);
}

} // namespace
} // namespace roamer::testing
