/*
 * Checks the two halves of the minimap: icons that are held inside the map's edge, and the camera
 * that glides after a target. The edge arithmetic is tried first as a plain function, then through
 * icons hung under marked objects in a scene with a tagged camera and a list of owned houses.
 * Whether a house icon moves at all depends on that list and on the loaded scene, so both are set
 * up before the icon wakes. The camera test counts frames, as the follower covers a share of the
 * remaining way in each one.
 */
#include <cmath>

#include <glm/geometric.hpp>

#include "core/CoreFixture.h"
#include "vehicle/ClampMinimapController.h"
#include "vehicle/SmoothFollowController.h"

namespace roamer::testing {
namespace {

// A house as a map icon sees it.
class MarkedHouse : public MinimapHouse {
    ROAMER_COMPONENT(MarkedHouse)

public:
    std::int32_t id = 0;
    // The id an icon looks up among the player's owned houses.
    std::int32_t MarkedHouseId() const override { return id; }
};

class MinimapTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        StartGame();
    }

    GameObject* MinimapCamera(glm::vec3 at) {
        GameObject* camera = engine->CreateGameObject("Minimap");
        camera->tag = "MinimapCamera";
        camera->transform().SetPosition(at);
        return camera;
    }

    // An icon under the thing it marks, woken once its fields are set.
    ClampMinimapController* Icon(GameObject& marked, glm::vec3 localAt, float size,
                                 const MarkedHouse* house) {
        // The icon is a child of what it marks, so localAt is an offset: (5, 3, 5) under an object
        // at (500, 0, 0) starts at (505, 3, 5).
        GameObject* object = engine->CreateGameObject("Icon", &marked.transform());
        object->SetActive(false);
        object->transform().localPosition = localAt;
        auto* icon = object->AddComponent<ClampMinimapController>();
        icon->MinimapSize = size;
        // A null house makes this an ordinary icon, which follows without looking at the owned
        // houses.
        icon->isHouse = house != nullptr;
        // The field takes a non-const pointer. House() creates these objects non-const, so casting
        // the const away is valid.
        icon->houseController = const_cast<MarkedHouse*>(house);
        object->SetActive(true);
        return icon;
    }

    MarkedHouse* House(int id) {
        auto* house = engine->CreateGameObject("House")->AddComponent<MarkedHouse>();
        house->id = id;
        return house;
    }
};

TEST_F(MinimapTest, AnIconBeyondTheMinimapIsPulledOntoItsEdgeOnTheSameLine) {
    const glm::vec3 centre{10, 0, 10};
    // For the inside case the offset from the centre is (30, 0, 40), which is 50 long and under
    // the size of 100, so the icon keeps its place.
    const struct {
        glm::vec3 icon;
        float size;
        glm::vec3 expected;
    } cases[] = {
        {{310, 0, 10}, 100, {110, 0, 10}},   // 300 away: 100 away on the same line
        {{110, 0, 10}, 100, {110, 0, 10}},   // exactly on the edge: stays
        {{40, 0, 50}, 100, {40, 0, 50}},     // inside: stays
        {{10, 300, 10}, 100, {10, 100, 10}}, // straight above: along the vertical
        {{10, 0, 10}, 100, {10, 0, 10}},     // on the centre
        {{310, 0, 10}, -5, {10, 0, 10}},     // a negative size is none: onto the centre, not past it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.icon.x << "," << c.icon.y << "," << c.icon.z << " r " << c.size);
        const glm::vec3 placed = ClampMinimapController::Clamp(c.icon, centre, c.size);
        EXPECT_NEAR(glm::distance(placed, c.expected), 0.0f, 1e-4f);
    }
}

TEST_F(MinimapTest, OnlyTheHomeHouseIconOfThisMapFollowsAndClamps) {
    // The scene index decides which house records count, so scene 6 is loaded and the game started
    // again before the records are written.
    engine->scenes.LoadScene(6);
    StartGame();
    // Each record holds a house id, a scene index and the home flag. House 1 is home here, house 3
    // is owned here but not home, house 4 is home only on scene 2, and house 7 has no record.
    Manager().GetPlayerData()->OwnedHouses =
        MakeList<HomeHouses>({{1, 2, true}, {1, 6, true}, {3, 6, false}, {4, 2, true}});
    MinimapCamera({0, 60, 0});
    const struct {
        const char* name;
        int houseId; // 0: not a house
        bool follows;
    } cases[] = {
        {"not a house", 0, true},          {"home house here", 1, true}, {"owned, not home", 3, false},
        {"home on another map", 4, false}, {"not owned", 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* marked = engine->CreateGameObject("Marked");
        marked->transform().SetPosition({500, 0, 0});
        ClampMinimapController* icon =
            Icon(*marked, {5, 3, 5}, 100, c.houseId != 0 ? House(c.houseId) : nullptr);
        Frames(1);
        EXPECT_EQ(icon->IsHomeHouse(), c.follows);
        const glm::vec3 at = icon->transform().position();
        // Over the marked thing at the icon's own height, (500, 3, 0), then
        // onto the edge around the point 10 below the camera.
        const glm::vec3 centre{0, 50, 0};
        // The offset is (500, -47, 0), about 502.2 long; cut to 100 it puts the icon near (99.6,
        // 40.6, 0).
        const glm::vec3 edge = centre + glm::normalize(glm::vec3(500, 3, 0) - centre) * 100.0f;
        if (c.follows)
            EXPECT_NEAR(glm::distance(at, edge), 0.0f, 1e-3f);
        else
            EXPECT_EQ(at, glm::vec3(505, 3, 5)) << "neither moved nor clamped";
    }
}

TEST_F(MinimapTest, AHouseIconWithoutItsHouseStaysPut) {
    GameObject* marked = engine->CreateGameObject("Marked");
    ClampMinimapController* icon = Icon(*marked, {300, 0, 0}, 10, nullptr);
    icon->isHouse = true; // marked as a house, but the house is missing
    // Icon() has already woken the object with isHouse false, so it is switched off and on to go
    // through activation with the new flag.
    icon->gameObject().SetActive(false);
    icon->gameObject().SetActive(true);
    // The map's centre lies 10 below the camera, here at the origin. With a size of 10 a clamp
    // would bring the icon from x = 300 to x = 10, so staying put is a real result.
    MinimapCamera({0, 10, 0});
    Frames(1);
    EXPECT_FALSE(icon->IsHomeHouse());
    EXPECT_EQ(icon->transform().position(), glm::vec3(300, 0, 0));
}

TEST_F(MinimapTest, TheMinimapCameraEasesTowardsItsTargetAndTurnsWithIt) {
    GameObject* car = engine->CreateGameObject("Car");
    car->transform().SetPosition({100, 0, 40});
    car->transform().SetEulerAngles({0, 30, 0});
    GameObject* camera = MinimapCamera({0, 0, 0});
    auto* follow = camera->AddComponent<SmoothFollowController>();
    Frames(1);
    EXPECT_EQ(camera->transform().position(), glm::vec3(0)) << "no target: the camera stays";

    follow->Target = car;
    follow->speed = 6.0f; // t = 6 / 60 = 0.1 a frame
    Frames(1);
    const glm::vec3 at = camera->transform().position();
    // The camera aims for a point 50 above the car, (100, 50, 40), and a tenth of the way there
    // from the origin is (10, 5, 4).
    EXPECT_NEAR(glm::distance(at, glm::vec3(10, 5, 4)), 0.0f, 1e-3f);
    const glm::vec3 down = camera->transform().forward();
    EXPECT_NEAR(down.y, -1.0f, 1e-4f) << "looks straight down";
    const glm::vec3 top = camera->transform().up();
    // The turn is not eased: after one frame the full 30 degrees are there while the position is
    // only a tenth of the way.
    EXPECT_NEAR(glm::degrees(std::atan2(top.x, top.z)), 30.0f, 1e-3f) << "the map's top is the car's heading";

    // Unclamped, t would be 600 / 60 = 10 and would carry x from 10 to 910.
    follow->speed = 600.0f; // t clamped to 1: there at once, never past
    Frames(1);
    EXPECT_NEAR(glm::distance(camera->transform().position(), glm::vec3(100, 50, 40)), 0.0f, 1e-3f);
}

} // namespace
} // namespace roamer::testing
