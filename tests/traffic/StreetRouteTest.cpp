// Routes through the street graph for a car that drives itself: the shortest
// way along the one-way links, entered and left near the car and the target,
// the straight line where the graph gives no way, and following the route.

#include <string>
#include <utility>
#include <vector>

#include "TrafficFixture.h"
#include "traffic/StreetRoute.h"

namespace roamer::testing {
namespace {

glm::vec3 At(float x, float z) {
    return {x, 0.0f, z};
}

// A graph from points on the ground (x, z) and one-way links between them.
StreetGraph Graph(const std::vector<std::pair<float, float>>& points,
                  const std::vector<std::pair<std::size_t, std::size_t>>& links) {
    StreetGraph graph;
    for (const auto& [x, z] : points)
        graph.nodes.push_back({At(x, z), {}});
    for (const auto& [from, to] : links)
        graph.nodes[from].next.push_back(to);
    return graph;
}

std::vector<std::pair<std::size_t, std::size_t>>
BothWays(std::vector<std::pair<std::size_t, std::size_t>> links) {
    const std::size_t count = links.size();
    for (std::size_t i = 0; i < count; ++i)
        links.emplace_back(links[i].second, links[i].first);
    return links;
}

// Six nodes on a ring of radius 50, node k at 60k degrees from +x towards +z.
std::vector<std::pair<float, float>> Ring() {
    std::vector<std::pair<float, float>> points;
    for (int k = 0; k < 6; ++k) {
        const float a = glm::radians(60.0f * static_cast<float>(k));
        points.emplace_back(50.0f * std::cos(a), 50.0f * std::sin(a));
    }
    return points;
}

const std::vector<std::pair<std::size_t, std::size_t>> kRingOneWay{{0, 1}, {1, 2}, {2, 3},
                                                                   {3, 4}, {4, 5}, {5, 0}};

// Just outside ring node k, so that node is the way out of the graph.
glm::vec3 OutsideRingNode(int k) {
    const float a = glm::radians(60.0f * static_cast<float>(k));
    return At(60.0f * std::cos(a), 60.0f * std::sin(a));
}

// Two ways from a street to a point north of it: east then north, or west
// then north, equally long; which one a car takes depends on where its nose
// points, since the other way starts by turning round.
//   R(-20,40) -> S(0,40) <- U(20,40)
//   ^                        ^
//   P(-20,0) <----------> Q(20,0)
StreetGraph Fork() {
    return Graph({{-20, 0}, {20, 0}, {-20, 40}, {0, 40}, {20, 40}},
                 {{0, 1}, {1, 0}, {0, 2}, {2, 3}, {1, 4}, {4, 3}});
}

struct PlanCase {
    std::string name;
    StreetGraph graph;
    glm::vec3 from;
    glm::vec3 heading;
    glm::vec3 target;
    std::vector<glm::vec3> waypoints; // what the car aims at, the target last
    bool throughStreets;
};

TEST(StreetRoute, PlansTheShortestWayAlongTheLinksOrTheStraightLine) {
    const std::vector<glm::vec3> ring = [] {
        std::vector<glm::vec3> nodes;
        for (const auto& [x, z] : Ring())
            nodes.push_back(At(x, z));
        return nodes;
    }();
    const glm::vec3 north{0.0f, 0.0f, 1.0f};
    const glm::vec3 none{0.0f};
    const std::vector<PlanCase> cases{
        {"no graph: straight to the target", StreetGraph{}, At(0, 0), north, At(30, 40), {At(30, 40)}, false},
        {"two-way ring: the short side",
         Graph(Ring(), BothWays(kRingOneWay)),
         ring[0],
         none,
         OutsideRingNode(2),
         {ring[1], ring[2], OutsideRingNode(2)},
         true},
        {"two-way ring: the short side the other way",
         Graph(Ring(), BothWays(kRingOneWay)),
         ring[0],
         none,
         OutsideRingNode(4),
         {ring[5], ring[4], OutsideRingNode(4)},
         true},
        {"one-way ring: the long way round, never against a link",
         Graph(Ring(), kRingOneWay),
         ring[2],
         none,
         OutsideRingNode(0),
         {ring[3], ring[4], ring[5], ring[0], OutsideRingNode(0)},
         true},
        {"no link leads to the target's node: straight",
         [] {
             std::vector<std::pair<float, float>> points = Ring();
             points.emplace_back(200.0f, 0.0f); // a node that only leads away
             std::vector<std::pair<std::size_t, std::size_t>> links = kRingOneWay;
             links.emplace_back(6, 0);
             return Graph(points, links);
         }(),
         ring[3],
         none,
         At(205, 0),
         {At(205, 0)},
         false},
        {"nose east: east then north",
         Fork(),
         At(0, 0),
         {1, 0, 0},
         At(0, 44),
         {At(20, 0), At(20, 40), At(0, 40), At(0, 44)},
         true},
        {"nose west: west then north",
         Fork(),
         At(0, 0),
         {-1, 0, 0},
         At(0, 44),
         {At(-20, 0), At(-20, 40), At(0, 40), At(0, 44)},
         true},
        {"nodes along a straight are driven through, a node the car is past is skipped",
         Graph({{0, 0}, {0, 30}, {0, 60}, {0, 90}, {40, 90}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}),
         At(1, 10),
         north,
         At(45, 90),
         {At(0, 90), At(45, 90)},
         true},
        {"nodes standing on one spot along a straight are driven through",
         Graph({{0, 0}, {0, 30}, {0, 30}, {0, 60}, {40, 60}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}),
         At(0, -10),
         north,
         At(45, 60),
         {At(0, 60), At(45, 60)},
         true},
        {"a last node on the target itself is not aimed at",
         Graph({{0, 0}, {0, 50}, {40, 50}}, {{0, 1}, {1, 2}}),
         At(0, -10),
         north,
         At(40, 50),
         {At(0, 50), At(40, 50)},
         true},
        {"a target short of the last node is driven to from the node before",
         Graph({{0, 0}, {0, 50}, {50, 50}}, {{0, 1}, {1, 2}}),
         At(0, -10),
         north,
         At(45, 52),
         {At(0, 50), At(45, 52)},
         true},
        {"a target on the way to the first node: straight",
         Graph({{0, 40}, {0, 80}}, {{0, 1}}),
         At(0, 0),
         north,
         At(2, 15),
         {At(2, 15)},
         true},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const StreetRoute route = StreetRoute::Plan(c.graph, c.from, c.heading, c.target);
        EXPECT_EQ(route.ThroughStreets(), c.throughStreets);
        ASSERT_EQ(route.Waypoints().size(), c.waypoints.size());
        for (std::size_t i = 0; i < c.waypoints.size(); ++i) {
            EXPECT_NEAR(route.Waypoints()[i].x, c.waypoints[i].x, 1e-3f) << "waypoint " << i;
            EXPECT_NEAR(route.Waypoints()[i].z, c.waypoints[i].z, 1e-3f) << "waypoint " << i;
        }
    }
}

// The length is the way the car drives: from where it stands through every point.
TEST(StreetRoute, LengthRunsFromTheCarThroughEveryPoint) {
    const StreetRoute route =
        StreetRoute::Plan(Graph({{0, 50}, {50, 50}}, {{0, 1}}), At(0, 0), {0, 0, 1}, At(50, 100));
    ASSERT_EQ(route.Waypoints().size(), 3u);
    EXPECT_NEAR(route.Length(), 150.0f, 1e-3f);
}

// The car aims at a bend until it is within reach of it or has driven
// beyond it, then at the next; it never aims past the target.
TEST(StreetRoute, AimMovesOnAtEachBendReachedOrOvershot) {
    const StreetGraph graph = Graph({{0, 50}, {50, 50}}, {{0, 1}});
    StreetRoute route = StreetRoute::Plan(graph, At(0, 0), {0, 0, 1}, At(50, 100));
    ASSERT_EQ(route.Waypoints().size(), 3u);
    EXPECT_EQ(route.Aim(At(0, 20)), At(0, 50));
    EXPECT_EQ(route.Aim(At(-4, 46.5f)), At(0, 50)); // beside the bend, not yet within reach
    EXPECT_EQ(route.Aim(At(1, 47)), At(50, 50));    // within reach
    EXPECT_FALSE(route.OnLastLeg());
    EXPECT_EQ(route.Aim(At(55, 58)), At(50, 100)); // overshot the second bend
    EXPECT_TRUE(route.OnLastLeg());
    EXPECT_EQ(route.Aim(At(50, 140)), At(50, 100)); // beyond the target: still the target

    route.MoveTarget(At(60, 100));
    EXPECT_EQ(route.Aim(At(50, 90)), At(60, 100));
}

class StreetGraphTest : public TrafficTest {};

// The scene's graph: every active node with the options that are still
// there and active; options of a node that is gone are left out.
TEST_F(StreetGraphTest, FromSceneTakesActiveNodesAndTheirLiveOptions) {
    PathCarController* a = traffic_scene::Node(*engine, At(0, 0), 0.0f, "A");
    PathCarController* b = traffic_scene::Node(*engine, At(0, 30), 0.0f, "B");
    PathCarController* hidden = traffic_scene::Node(*engine, At(30, 0), 0.0f, "Hidden");
    PathCarController* gone = traffic_scene::Node(*engine, At(-30, 0), 0.0f, "Gone");
    traffic_scene::Link(*a, *b);
    traffic_scene::Link(*a, *hidden);
    traffic_scene::Link(*a, *gone);
    traffic_scene::Link(*b, *a);
    hidden->gameObject().SetActive(false);
    engine->DestroyImmediately(gone->gameObject());

    const StreetGraph graph = StreetGraph::FromScene(*engine);
    ASSERT_EQ(graph.nodes.size(), 2u);
    EXPECT_EQ(graph.nodes[0].position, At(0, 0));
    EXPECT_EQ(graph.nodes[0].next, std::vector<std::size_t>{1});
    EXPECT_EQ(graph.nodes[1].position, At(0, 30));
    EXPECT_EQ(graph.nodes[1].next, std::vector<std::size_t>{0});
}

} // namespace
} // namespace roamer::testing
