// Pedestrians: the spawner's draws and copies, the walk from point to point,
// and the release timer counted in frames.

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "TrafficFixture.h"
#include "traffic/PietonController.h"
#include "traffic/PietonSpawnerController.h"
#include "traffic/TraficController.h"

namespace roamer::testing {
namespace {

class PedestrianTest : public TrafficTest {
protected:
    // A spawner with `templates` pedestrian templates and `poses` spawn
    // positions (1 m apart along X), and a three-point path; set up by its Start.
    PietonSpawnerController* Spawner(int templates, int poses) {
        GameObject* o = engine->CreateGameObject("Spawner");
        o->tag = "PietonSpawner";
        auto* spawner = o->AddComponent<PietonSpawnerController>();
        spawner->pathsGO = engine->CreateGameObject("Path");
        spawner->posGO = engine->CreateGameObject("Poses");
        for (int i = 0; i < 3; ++i)
            traffic_scene::Child(*engine, *spawner->pathsGO, "P" + std::to_string(i), {0, 0, 5.0f * (i + 1)});
        for (int i = 0; i < poses; ++i)
            traffic_scene::Child(*engine, *spawner->posGO, "Pose" + std::to_string(i), {1.0f * i, 0, 0});
        for (int i = 0; i < templates; ++i)
            spawner->pietoni.emplace_back(Template("Pieton" + std::to_string(i)));
        Frames(1);
        return spawner;
    }
    GameObject* Template(const std::string& name) {
        GameObject* o = engine->scenes.TemplateLibrary().Adopt(std::make_unique<GameObject>(name));
        o->transform().localPosition = {0, 0, 0.25f};
        o->AddComponent<PietonController>();
        return o;
    }
    // Every released pedestrian, by the spawn position it stands under.
    std::vector<GameObject*> Released(const PietonSpawnerController* spawner) const {
        std::vector<GameObject*> all;
        for (const Transform* pose : spawner->posGO->transform().Children())
            for (const Transform* child : pose->Children())
                all.push_back(&child->gameObject());
        return all;
    }
    // A pedestrian standing at `start`, walking the given points.
    PietonController* Walker(glm::vec3 start, std::vector<glm::vec3> points, float speed) {
        auto* pieton = engine->CreateGameObject("Walker")->AddComponent<PietonController>();
        pieton->transform().localPosition = start;
        for (std::size_t i = 0; i < points.size(); ++i)
            pieton->path->emplace_back(Object("Point" + std::to_string(i), points[i]));
        pieton->movementSpeed = speed;
        return pieton;
    }
    GameObject* Object(const std::string& name, glm::vec3 position) {
        GameObject* o = engine->CreateGameObject(name);
        o->transform().localPosition = position;
        return o;
    }
};

// The draws run from 0 to count - 2: the last template and the last spawn
// position are never used when there are two or more; a list of one always
// gives its only entry.
TEST_F(PedestrianTest, ReleaseNeverDrawsTheLastTemplateOrPosition) {
    struct Case {
        int templates, poses;
        std::set<std::string> names;
        std::set<std::string> places;
    };
    const std::array<Case, 3> cases{{
        {3, 3, {"Pieton0(Clone)", "Pieton1(Clone)"}, {"Pose0", "Pose1"}},
        {1, 2, {"Pieton0(Clone)"}, {"Pose0"}},
        {2, 1, {"Pieton0(Clone)"}, {"Pose0"}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.templates << " templates, " << c.poses << " poses");
        StartEngine();
        PietonSpawnerController* spawner = Spawner(c.templates, c.poses);
        for (int i = 0; i < 60; ++i)
            spawner->ReleasePieton();
        std::set<std::string> names, places;
        for (const GameObject* pieton : Released(spawner)) {
            names.insert(pieton->name);
            places.insert(pieton->transform().parent()->gameObject().name);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(places, c.places);
    }
}

// A copy stands under its spawn position at the template's own local
// placement, walks the spawner's own path list, at mean +- 0.1.
TEST_F(PedestrianTest, CopyTakesTheSpawnersPathAndASpeedAroundTheMean) {
    PietonSpawnerController* spawner = Spawner(1, 1);
    ASSERT_EQ(spawner->path->size(), 3u);
    EXPECT_EQ(spawner->path->at(2)->name, "P2") << "points in child order";
    std::set<float> speeds;
    for (int i = 0; i < 40; ++i)
        spawner->ReleasePieton();
    for (const GameObject* pieton : Released(spawner)) {
        const auto* walker = pieton->GetComponent<PietonController>();
        EXPECT_EQ(walker->path, spawner->path) << "the one shared list";
        EXPECT_GE(walker->movementSpeed, 0.6f);
        EXPECT_LE(walker->movementSpeed, 0.8f);
        EXPECT_EQ(pieton->transform().localPosition, glm::vec3(0, 0, 0.25f));
        speeds.insert(walker->movementSpeed);
    }
    EXPECT_GT(speeds.size(), 30u) << "two pedestrians usually walk at different speeds";
}

// Without templates or spawn positions, or with their objects gone, a
// release does nothing.
TEST_F(PedestrianTest, SpawnerMissingItsDataReleasesNothing) {
    PietonSpawnerController* noTemplates = Spawner(0, 2);
    noTemplates->ReleasePieton();
    EXPECT_TRUE(Released(noTemplates).empty());

    PietonSpawnerController* noPoses = Spawner(1, 0);
    noPoses->ReleasePieton();
    EXPECT_TRUE(engine->scenes.GetActiveScene().Roots().size() > 0);

    PietonSpawnerController* goneTemplate = Spawner(1, 1);
    engine->DestroyImmediately(*goneTemplate->pietoni[0].Get());
    goneTemplate->ReleasePieton();
    EXPECT_TRUE(Released(goneTemplate).empty());

    GameObject* lone = engine->CreateGameObject("NoParents");
    auto* bare = lone->AddComponent<PietonSpawnerController>();
    bare->pietoni.emplace_back(Template("T"));
    Frames(1);
    EXPECT_TRUE(bare->path->empty());
    EXPECT_TRUE(bare->poses.empty());
    bare->ReleasePieton();
}

// A step that would carry the pedestrian past a point stops exactly on it;
// the next frame only takes the following point; it walks on from the frame
// after, facing its way, and goes at the last point.
TEST_F(PedestrianTest, WalkerStopsExactlyOnEachPointThenTurnsToTheNext) {
    PietonController* walker = Walker({0, 0, 0}, {{1, 0, 0}, {1, 0, 2}}, 3.0f);
    const ObjectHandle handle = walker->gameObject().Handle();
    const std::array<glm::vec3, 6> expected{{
        {0.3f, 0, 0},
        {0.6f, 0, 0},
        {0.9f, 0, 0},
        {1.0f, 0, 0}, // would be 1.2: stops on the point
        {1.0f, 0, 0}, // takes the next point only
        {1.0f, 0, 0.3f},
    }};
    for (const glm::vec3& at : expected) {
        Frames(1, 0.1f);
        const glm::vec3 p = walker->transform().position();
        EXPECT_NEAR(glm::distance(p, at), 0.0f, 1e-5f) << p.x << " " << p.z;
    }
    EXPECT_EQ(walker->index, 1);
    EXPECT_GT(walker->transform().forward().z, 0.999f);
    Frames(6, 0.1f); // reaches (1, 0, 2) exactly at the sixth
    EXPECT_EQ(walker->transform().position(), glm::vec3(1, 0, 2));
    ASSERT_NE(engine->registry.Find(handle), nullptr);
    Frames(1, 0.1f);
    EXPECT_EQ(engine->registry.Find(handle), nullptr) << "removed at its last point";
}

// Far from the origin, under a turned spawn position, the position read back
// after landing on a point differs from it by more than the equality test
// allows; the pedestrian still walks its whole path.
TEST_F(PedestrianTest, WalkerFarFromTheOriginUnderATurnedParentFinishesItsPath) {
    GameObject* pose = Object("Pose", {3000.0f, 0.0f, -2500.0f});
    pose->transform().localRotation = traffic_scene::Yaw(37.0f);
    PietonController* walker = Walker({}, {{3001.3f, 0, -2500.7f}, {3004.1f, 0, -2497.9f}}, 1.4f);
    walker->transform().SetParent(&pose->transform(), false);
    const ObjectHandle handle = walker->gameObject().Handle();
    Frames(400);
    EXPECT_EQ(engine->registry.Find(handle), nullptr);
}

// A pedestrian stands upright wherever its points are: one lower than its
// feet, one higher, under a turned parent far from the origin (where the
// point read back after landing is a hair off). It faces its way over the
// ground. Looking at the points themselves, it leaned some 30 degrees.
TEST_F(PedestrianTest, WalkerStandsUprightFacingItsWayOverTheGround) {
    GameObject* pose = Object("Pose", {3000.0f, 0.12f, -2500.0f});
    pose->transform().localRotation = traffic_scene::Yaw(37.0f);
    PietonController* walker =
        Walker({}, {{3001.0f, 0.0f, -2500.0f}, {3001.0f, 0.6f, -2499.0f}, {3003.0f, 0.6f, -2499.0f}}, 0.7f);
    walker->transform().SetParent(&pose->transform(), false);
    const ObjectHandle handle = walker->gameObject().Handle();
    float worstLean = 0.0f;
    for (int frame = 0; frame < 400 && engine->registry.Find(handle) != nullptr; ++frame) {
        const glm::vec3 from = walker->transform().position();
        Frames(1);
        if (engine->registry.Find(handle) == nullptr)
            break;
        const glm::vec3 up = walker->transform().rotation() * glm::vec3(0, 1, 0);
        worstLean = std::max(worstLean, glm::degrees(std::acos(std::min(1.0f, up.y))));
        const glm::vec3 way = walker->transform().position() - from;
        if (glm::length(glm::vec2(way.x, way.z)) > 1e-3f) {
            const glm::vec3 forward = walker->transform().forward();
            EXPECT_NEAR(glm::dot(glm::normalize(glm::vec2(way.x, way.z)), glm::vec2(forward.x, forward.z)),
                        1.0f, 1e-4f)
                << "frame " << frame;
        }
    }
    EXPECT_LT(worstLean, 0.01f);
    EXPECT_EQ(engine->registry.Find(handle), nullptr) << "walked its whole path";
}

// A pedestrian without a path stands still; one whose first point is gone
// heads for the world origin.
TEST_F(PedestrianTest, WalkerWithoutAPathStandsAndAMissingFirstPointLeadsToTheOrigin) {
    PietonController* still = Walker({5, 0, 5}, {}, 1.0f);
    still->path = nullptr;
    PietonController* empty = Walker({6, 0, 6}, {}, 1.0f);
    PietonController* lost = Walker({0, 0, 10}, {{0, 0, 20}, {0, 0, 30}}, 1.0f);
    engine->DestroyImmediately(*(*lost->path)[0].Get());
    Frames(60);
    EXPECT_EQ(still->transform().position(), glm::vec3(5, 0, 5));
    EXPECT_EQ(empty->transform().position(), glm::vec3(6, 0, 6));
    EXPECT_EQ(lost->nextPos, glm::vec3(0.0f));
    EXPECT_NEAR(lost->transform().position().z, 9.0f, 0.01f);
}

// The first release comes after 1001 frames and the next 2000 frames later,
// whatever the frame time; every spawner releases one each time.
TEST_F(PedestrianTest, ReleaseTimerCountsFrames) {
    for (float seconds : {1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(seconds);
        StartEngine();
        PietonSpawnerController* first = Spawner(1, 1);
        PietonSpawnerController* second = Spawner(1, 1);
        first->pietoniMoveSpeed = 0.1f; // slow enough to stay on the path for the whole test
        engine->CreateGameObject("Timer")->AddComponent<TraficController>();
        Frames(1000, seconds);
        EXPECT_TRUE(Released(first).empty());
        Frames(1, seconds);
        EXPECT_EQ(Released(first).size(), 1u);
        EXPECT_EQ(Released(second).size(), 1u);
        Frames(1999, seconds);
        EXPECT_EQ(Released(first).size(), 1u);
        Frames(1, seconds);
        EXPECT_EQ(Released(first).size(), 2u);
    }
}

} // namespace
} // namespace roamer::testing
