#pragma once

// A way through the streets for a car that drives itself (the scenario
// runner's `drive`, the demo): the traffic path nodes are the street graph,
// each node's listOfOptions its one-way links. The route enters the graph
// near the car, follows the links to a node near the target, then leaves the
// graph for the target itself. Where the scene has no nodes, or no link
// leads there, the route is the straight line to the target.
//
// Planning allocates and runs once per drive, never per frame; following the
// route (Aim) does neither.

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

namespace roamer {

class Engine;

// The street graph as plain points and one-way links, so that routes can be
// planned (and tested) apart from any scene.
struct StreetGraph {
    struct Node {
        glm::vec3 position{0.0f};
        std::vector<std::size_t> next; // the nodes a car may drive on to
    };
    std::vector<Node> nodes;

    // Every active path node of the loaded scenes, linked as their options
    // link them (options that are gone or inactive are left out).
    static StreetGraph FromScene(const Engine& engine);
};

class StreetRoute {
public:
    // How far around the nearest node (to the car, to the target) other
    // nodes still count as a way into or out of the graph: less than a block,
    // so the route never enters the streets through the buildings.
    static constexpr float kEntrySlack = 15.0f;
    // What turning round costs, in units of driving, for a node behind the car.
    static constexpr float kTurnAroundCost = 30.0f;
    // Bends gentler than this (degrees) and points closer than kMinSpacing to
    // the previous one are driven through without aiming at them.
    static constexpr float kStraightBend = 15.0f;
    static constexpr float kMinSpacing = 6.0f;
    // A car this close to a bend (ground distance) aims at the next point.
    static constexpr float kPassRadius = 4.0f;

    // The route for a car at `from` whose nose points along `heading` (zero:
    // no preference) to `target`.
    static StreetRoute Plan(const StreetGraph& graph, glm::vec3 from, glm::vec3 heading, glm::vec3 target);

    // The points to drive through; the last is the target.
    const std::vector<glm::vec3>& Waypoints() const { return points; }
    // False for the straight line (no graph, or no way through it).
    bool ThroughStreets() const { return throughStreets; }
    // The length of the way along the ground, from the car through every point.
    float Length() const { return length; }

    // The point to aim at for a car at `position`, moving on past the points
    // it has reached or driven beyond.
    glm::vec3 Aim(glm::vec3 position);
    std::size_t CurrentIndex() const { return current; }
    bool OnLastLeg() const { return current + 1 >= points.size(); }
    // The target moved (a marker placed anew): the last point follows it.
    void MoveTarget(glm::vec3 target);

private:
    std::vector<glm::vec3> points;
    glm::vec3 start{0.0f};
    std::size_t current = 0;
    float length = 0.0f;
    bool throughStreets = false;
};

} // namespace roamer
