#include "traffic/StreetRoute.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <unordered_map>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "platform/engine/Engine.h"
#include "traffic/PathCarController.h"

namespace roamer {
namespace {

constexpr float kNever = std::numeric_limits<float>::infinity();
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// How far beside a leg the car (or the target, at the roadside) may be and
// still count as standing on it.
constexpr float kBesideLeg = 6.0f;

// Cars drive on the ground: heights (a kerb, a marker's base) never count.
glm::vec2 Flat(glm::vec3 p) {
    return {p.x, p.z};
}

float GroundDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(Flat(a) - Flat(b));
}

// True when p lies along the leg from a to b, between its ends and close
// beside it: a car there is already on the way to b, a target there is
// reached before b.
bool OnLeg(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec2 leg = Flat(b) - Flat(a);
    const float length2 = glm::dot(leg, leg);
    if (length2 <= 0.0f)
        return false;
    const glm::vec2 offset = Flat(p) - Flat(a);
    const float t = glm::dot(offset, leg) / length2;
    if (t <= 0.0f || t >= 1.0f)
        return false;
    return glm::length(offset - t * leg) < kBesideLeg;
}

// The nodes within kEntrySlack of the nearest one to `point`, with what
// reaching (or leaving from) each costs; the others cost kNever.
std::vector<float> Candidates(const StreetGraph& graph, glm::vec3 point, glm::vec3 heading) {
    std::vector<float> cost(graph.nodes.size(), kNever);
    float nearest = kNever;
    for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
        cost[i] = GroundDistance(graph.nodes[i].position, point);
        nearest = std::min(nearest, cost[i]);
    }
    const glm::vec2 nose = Flat(heading);
    for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
        if (cost[i] > nearest + StreetRoute::kEntrySlack) {
            cost[i] = kNever;
            continue;
        }
        if (glm::dot(Flat(graph.nodes[i].position) - Flat(point), nose) < 0.0f)
            cost[i] += StreetRoute::kTurnAroundCost;
    }
    return cost;
}

// A* from the entry candidates to the best exit (its link cost plus the
// straight way on to the target). The straight distance to the target never
// overestimates what is left, so the first complete way found is the
// shortest. Returns the nodes in driving order, or nothing.
std::vector<std::size_t> ShortestWay(const StreetGraph& graph, const std::vector<float>& entry,
                                     const std::vector<float>& exit, glm::vec3 target) {
    const std::size_t n = graph.nodes.size();
    std::vector<float> reached(n, kNever);
    std::vector<std::size_t> previous(n, kNone);
    using Open = std::pair<float, std::size_t>; // estimated total, node
    std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
    const auto estimate = [&](std::size_t i) {
        return reached[i] + GroundDistance(graph.nodes[i].position, target);
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (entry[i] == kNever)
            continue;
        reached[i] = entry[i];
        open.emplace(estimate(i), i);
    }
    float best = kNever;
    std::size_t last = kNone;
    while (!open.empty()) {
        const auto [f, i] = open.top();
        open.pop();
        if (f >= best)
            break;
        if (f > estimate(i))
            continue; // a shorter way to i came later
        if (exit[i] != kNever && reached[i] + exit[i] < best) {
            best = reached[i] + exit[i];
            last = i;
        }
        for (const std::size_t j : graph.nodes[i].next) {
            const float through =
                reached[i] + GroundDistance(graph.nodes[i].position, graph.nodes[j].position);
            if (through >= reached[j])
                continue;
            reached[j] = through;
            previous[j] = i;
            open.emplace(estimate(j), j);
        }
    }
    std::vector<std::size_t> way;
    for (std::size_t i = last; i != kNone; i = previous[i])
        way.push_back(i);
    std::reverse(way.begin(), way.end());
    return way;
}

// Leaves out what the car need not aim at: the points it already stands
// beyond, a last node the target comes before, and points along a straight
// or too close to the previous one (aiming at each would slow the car
// there). The target always stays.
std::vector<glm::vec3> Tidy(std::vector<glm::vec3> points, glm::vec3 from) {
    std::size_t first = 0;
    while (first + 1 < points.size() && OnLeg(from, points[first], points[first + 1]))
        ++first;
    points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(first));
    while (points.size() >= 2) {
        const std::size_t lastNode = points.size() - 2;
        const glm::vec3 before = lastNode == 0 ? from : points[lastNode - 1];
        if (!OnLeg(points.back(), before, points[lastNode]))
            break;
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(lastNode));
    }

    const float straight = std::cos(glm::radians(StreetRoute::kStraightBend));
    std::vector<glm::vec3> kept;
    glm::vec3 previous = from;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const glm::vec2 in = Flat(points[i]) - Flat(previous);
        if (glm::length(in) < StreetRoute::kMinSpacing)
            continue;
        // The way on, to the first point far enough to show a direction
        // (nodes may stand on one spot); at the target, nothing to aim at first.
        std::size_t next = i + 1;
        while (next + 1 < points.size() && GroundDistance(points[next], points[i]) < StreetRoute::kMinSpacing)
            ++next;
        const glm::vec2 out = Flat(points[next]) - Flat(points[i]);
        if (glm::length(out) <= 0.0f || glm::dot(glm::normalize(in), glm::normalize(out)) > straight)
            continue;
        kept.push_back(points[i]);
        previous = points[i];
    }
    kept.push_back(points.back());
    return kept;
}

} // namespace

StreetGraph StreetGraph::FromScene(const Engine& engine) {
    const std::vector<PathCarController*> found = engine.FindObjectsOfType<PathCarController>(false);
    std::unordered_map<const PathCarController*, std::size_t> index;
    StreetGraph graph;
    graph.nodes.reserve(found.size());
    for (const PathCarController* node : found) {
        index.emplace(node, graph.nodes.size());
        graph.nodes.push_back({node->transform().position(), {}});
    }
    for (std::size_t i = 0; i < found.size(); ++i)
        for (const Ref<PathCarController>& option : found[i]->listOfOptions)
            if (const auto it = index.find(option.Get()); it != index.end())
                graph.nodes[i].next.push_back(it->second);
    return graph;
}

StreetRoute StreetRoute::Plan(const StreetGraph& graph, glm::vec3 from, glm::vec3 heading, glm::vec3 target) {
    StreetRoute route;
    route.start = from;
    std::vector<std::size_t> way;
    if (!graph.nodes.empty())
        way = ShortestWay(graph, Candidates(graph, from, heading), Candidates(graph, target, glm::vec3(0.0f)),
                          target);
    route.throughStreets = !way.empty();
    for (const std::size_t i : way)
        route.points.push_back(graph.nodes[i].position);
    route.points.push_back(target);
    route.points = Tidy(std::move(route.points), from);
    glm::vec3 previous = from;
    for (const glm::vec3& point : route.points) {
        route.length += GroundDistance(previous, point);
        previous = point;
    }
    return route;
}

glm::vec3 StreetRoute::Aim(glm::vec3 position) {
    while (!OnLastLeg()) {
        const glm::vec3 point = points[current];
        const glm::vec3 previous = current == 0 ? start : points[current - 1];
        const bool reached = GroundDistance(position, point) < kPassRadius;
        // Beyond the bend, seen along the way that led to it: overshot, so on to the next.
        const bool beyond = glm::dot(Flat(position) - Flat(point), Flat(point) - Flat(previous)) > 0.0f;
        if (!reached && !beyond)
            break;
        ++current;
    }
    return points[current];
}

void StreetRoute::MoveTarget(glm::vec3 target) {
    points.back() = target;
}

} // namespace roamer
