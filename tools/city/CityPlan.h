#pragma once

// The layout of a city map as plain geometry, before it becomes scene
// objects: a street grid with a ring road, blocks of buildings behind
// pavements, lamps, houses, taxi places, parking quests and a fuel station.
// Everything is on the ground plane: x to the east, z to the north, in
// metres; y is the ground's top (0). Traffic drives on the right.
//
// The plan already knows every lane of every street in both directions with
// its stop line, and the pavement paths, so that traffic, traffic lights and
// pedestrians are one more emission stage over the same plan.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace roamer::city {

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 Center() const { return (min + max) * 0.5f; }
    glm::vec2 Size() const { return max - min; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    // Open overlap: rectangles that only share an edge do not overlap.
    bool Overlaps(const Rect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

// A place on the ground with a heading: yaw in degrees about the vertical,
// 0 facing north (+z), 90 facing east (+x).
struct Spot {
    glm::vec2 position{0.0f};
    float yaw = 0.0f;
};

struct CityParams {
    std::string name;
    int blocksX = 8;
    int blocksZ = 8;
    float blockSize = 56.0f;    // the built lot of a block, square
    float laneWidth = 4.0f;     // one lane each way
    float pavementWidth = 3.0f; // between the kerb and the lot
    float margin = 30.0f;       // ground beyond the ring road
    float lampSpacing = 34.0f;  // along each pavement
    float minHeight = 8.0f;     // building heights
    float maxHeight = 24.0f;
    int houses = 6;
    int taxiClients = 6;
    int taxiPlaces = 10;
    int taxiDestinations = 9;
    int parkingQuests = 4;
    bool fuelStation = false;
    std::uint32_t seed = 1;

    float RoadWidth() const { return 2.0f * laneWidth; }
    // From one street's centre line to the next.
    float Pitch() const { return blockSize + 2.0f * pavementWidth + RoadWidth(); }
};

// One direction of one street segment, from the exit of one intersection to
// the stop line of the next.
struct Lane {
    glm::vec2 start{0.0f};    // where the lane leaves the previous intersection
    glm::vec2 stopLine{0.0f}; // where a car waits for the next intersection
    glm::vec2 direction{0.0f};
    int toIntersection = -1; // index into CityPlan::intersections
};

// A street between two neighbouring intersections.
struct StreetSegment {
    Rect asphalt;
    bool alongX = true; // runs east-west
    Lane lanes[2];      // [0] towards +x or +z, [1] the other way
};

struct Intersection {
    Rect area;
    int ix = 0; // grid line numbers
    int iz = 0;
    int approaches = 0; // streets meeting here: 2 (corner), 3 or 4
};

struct Building {
    Rect footprint;
    float height = 10.0f;
    int palette = 0; // colour choice
};

struct Block {
    int bx = 0;
    int bz = 0;
    Rect cell; // kerb to kerb: pavement and lot
    Rect lot;
    std::vector<Building> buildings;
    // Lay-bys cut into the pavement down to the road, each the size of a
    // parked car with room round it: where a car waits, out of the lanes.
    std::vector<Rect> bays;
    bool fuelStation = false;
};

struct House {
    int id = 0;
    int price = 0;
    Building building;
    Rect door;  // the trigger volume in front of the house, over the pavement
    Rect bay;   // the house's lay-by beside the door
    Spot spawn; // in the lay-by, facing along the street
    int block = -1;
};

struct Lamp {
    Spot spot; // on the pavement, facing the road
};

struct ParkingQuest {
    int number = 0;
    float time = 60.0f;
    int offer = 50;
    Rect bay;                        // a lay-by beside a street, off its lanes
    Rect start;                      // the start point's trigger volume: the lay-by and the kerb's edge
    Spot target;                     // the pointer's target, the middle of the spot
    std::vector<Spot> parkingPoints; // the four corners of one car's bay
};

struct FuelStation {
    Rect forecourt;
    Spot pump;
    Rect canopy;
};

// A zebra crossing lies across each street where it meets a traffic light,
// set back from the crossing behind the first car waiting at the light, so
// that car never stands on it: this far from the crossing's edge, this deep.
inline constexpr float kZebraSetBack = 6.0f;
inline constexpr float kZebraDepth = 3.0f;

// A pavement walk around one block, corner to corner, for pedestrians.
struct PavementPath {
    std::vector<glm::vec2> points;
};

struct CityPlan {
    CityParams params;
    Rect ground;
    Rect drivable;             // outer kerbs of the ring road
    std::vector<float> linesX; // centre lines of the north-south streets
    std::vector<float> linesZ; // centre lines of the east-west streets
    std::vector<StreetSegment> streets;
    std::vector<Intersection> intersections;
    std::vector<Block> blocks;
    std::vector<House> houses;
    std::vector<Lamp> lamps;
    std::vector<Spot> taxiPlaces;
    std::vector<Spot> taxiDestinations;
    std::vector<ParkingQuest> quests;
    std::optional<FuelStation> fuelStation;
    std::vector<PavementPath> pavementPaths;
    // Street trees on the kerb line of the pavements without lamps, clear of
    // corners and zebras, lay-bys and the way out of them, doors, clients
    // and lamps.
    std::vector<glm::vec2> trees;
    Spot standardSpawn; // where the car starts without a home house
    Spot firstFare;     // the first-run taxi client (European map)

    int IntersectionAt(int ix, int iz) const { return iz * static_cast<int>(linesX.size()) + ix; }
};

// Throws std::invalid_argument for parameters that cannot make a city (fewer
// than 2 x 2 blocks, a lot too small for a house, more clients than places).
CityPlan PlanCity(const CityParams& params);

// Every building of the plan, houses included.
std::vector<Rect> AllFootprints(const CityPlan& plan);

} // namespace roamer::city
