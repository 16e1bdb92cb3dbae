#include <algorithm>
#include <ostream>
#include <queue>
#include <set>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "city/CityPlan.h"
#include "city/CityScene.h"

namespace roamer::city {

// Test names and failure messages show a city by its name, not its bytes.
void PrintTo(const CityParams& params, std::ostream* out) {
    *out << params.name;
}

namespace {

// The three game maps and a few odd shapes: the rules must hold for any city.
std::vector<CityParams> Cities() {
    std::vector<CityParams> cities;
    for (const CityMap& map : StandardMaps()) {
        cities.push_back(map.params);
        cities.back().name = map.style.sceneName; // scenes 2 and 3 share a city
    }
    CityParams small;
    small.name = "Small";
    small.blocksX = 3;
    small.blocksZ = 2;
    small.houses = 5;
    small.parkingQuests = 1;
    small.taxiPlaces = 4;
    small.taxiClients = 3;
    small.taxiDestinations = 3;
    cities.push_back(small);
    CityParams narrow = small;
    narrow.name = "NarrowSeed7";
    narrow.blocksX = 2;
    narrow.blocksZ = 6;
    narrow.fuelStation = true;
    narrow.seed = 7;
    cities.push_back(narrow);
    return cities;
}

class CityRules : public ::testing::TestWithParam<CityParams> {
protected:
    CityPlan plan = PlanCity(GetParam());

    bool OnAsphalt(glm::vec2 p) const {
        return std::ranges::any_of(plan.streets,
                                   [&](const StreetSegment& s) { return s.asphalt.Contains(p); }) ||
               std::ranges::any_of(plan.intersections,
                                   [&](const Intersection& i) { return i.area.Contains(p); });
    }
    bool OnPavement(glm::vec2 p) const {
        return std::ranges::any_of(plan.blocks,
                                   [&](const Block& b) { return b.cell.Contains(p) && !b.lot.Contains(p); });
    }
    // A car of 2 x 4.6 m standing at a spot, as a rectangle (headings are axis-aligned here).
    static Rect CarAt(const Spot& s) {
        const bool alongX = std::abs(std::sin(glm::radians(s.yaw))) > 0.5f;
        const glm::vec2 half = alongX ? glm::vec2(2.3f, 1.0f) : glm::vec2(1.0f, 2.3f);
        return {s.position - half, s.position + half};
    }
};

TEST_P(CityRules, BuildingsStayInsideTheirLotsAndNeverOverlap) {
    const std::vector<Rect> all = AllFootprints(plan);
    ASSERT_GT(all.size(), 4u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Rect& a = all[i];
        EXPECT_TRUE(std::ranges::any_of(
            plan.blocks, [&](const Block& b) { return b.lot.Contains(a.min) && b.lot.Contains(a.max); }))
            << "building " << i << " leaves its lot";
        for (const StreetSegment& s : plan.streets)
            EXPECT_FALSE(a.Overlaps(s.asphalt)) << "building " << i << " stands on a street";
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(a.Overlaps(all[j])) << "buildings " << i << " and " << j << " overlap";
    }
}

TEST_P(CityRules, EveryStreetHasARightHandLaneEachWayEndingInsideIt) {
    for (const StreetSegment& s : plan.streets) {
        const Lane& a = s.lanes[0];
        const Lane& b = s.lanes[1];
        EXPECT_EQ(a.direction, -b.direction);
        for (const Lane& lane : s.lanes) {
            EXPECT_TRUE(s.asphalt.Contains(lane.start) && s.asphalt.Contains(lane.stopLine));
            EXPECT_GT(glm::dot(lane.stopLine - lane.start, lane.direction), 0.0f) << "a lane runs backwards";
            // To the right of the centre line, seen in the direction of travel.
            const glm::vec2 offset = lane.start - s.asphalt.Center();
            EXPECT_GT(offset.x * lane.direction.y - offset.y * lane.direction.x, 0.0f)
                << "traffic keeps right";
            const Intersection& next = plan.intersections[static_cast<std::size_t>(lane.toIntersection)];
            EXPECT_NEAR(glm::length(next.area.Center() - lane.stopLine),
                        plan.params.laneWidth * std::sqrt(1.25f), 1e-3f)
                << "the stop line is at the edge of the crossing it leads to";
        }
    }
}

// Directed lanes between crossings: every crossing can reach every other,
// so no part of the map is cut off and every house can be driven to.
TEST_P(CityRules, EveryCrossingAndHouseCanBeReachedFromHome) {
    std::vector<std::vector<int>> next(plan.intersections.size());
    for (const StreetSegment& s : plan.streets) {
        next[static_cast<std::size_t>(s.lanes[1].toIntersection)].push_back(s.lanes[0].toIntersection);
        next[static_cast<std::size_t>(s.lanes[0].toIntersection)].push_back(s.lanes[1].toIntersection);
    }
    std::vector<bool> seen(plan.intersections.size(), false);
    std::queue<int> open;
    open.push(0);
    seen[0] = true;
    while (!open.empty()) {
        const int at = open.front();
        open.pop();
        for (int to : next[static_cast<std::size_t>(at)])
            if (!seen[static_cast<std::size_t>(to)]) {
                seen[static_cast<std::size_t>(to)] = true;
                open.push(to);
            }
    }
    EXPECT_TRUE(std::ranges::all_of(seen, [](bool s) { return s; }));
}

// Where a car waits (at home, at a quest's start, at the map's start) it
// stands in a lay-by that opens onto a street, wholly off every lane: a car
// parked in a lane was pushed down the street by the traffic.
TEST_P(CityRules, CarsWaitInLayBysOffTheLanes) {
    const auto inLayBy = [&](const Rect& car) {
        return std::ranges::any_of(plan.blocks, [&](const Block& b) {
            return std::ranges::any_of(b.bays, [&](const Rect& bay) {
                const bool opensOntoStreet = bay.min.x == b.cell.min.x || bay.max.x == b.cell.max.x ||
                                             bay.min.y == b.cell.min.y || bay.max.y == b.cell.max.y;
                return opensOntoStreet && bay.Contains(car.min) && bay.Contains(car.max);
            });
        });
    };
    const auto offLanes = [&](const Rect& car) {
        return std::ranges::none_of(plan.streets,
                                    [&](const StreetSegment& s) { return s.asphalt.Overlaps(car); }) &&
               std::ranges::none_of(plan.intersections,
                                    [&](const Intersection& i) { return i.area.Overlaps(car); });
    };
    for (const House& h : plan.houses) {
        SCOPED_TRACE("house " + std::to_string(h.id));
        EXPECT_TRUE(inLayBy(CarAt(h.spawn)));
        EXPECT_TRUE(offLanes(CarAt(h.spawn)));
        EXPECT_FALSE(h.bay.Overlaps(h.door));
    }
    EXPECT_TRUE(inLayBy(CarAt(plan.standardSpawn)) && offLanes(CarAt(plan.standardSpawn)));
    for (const ParkingQuest& q : plan.quests) {
        SCOPED_TRACE("quest " + std::to_string(q.number));
        EXPECT_TRUE(inLayBy(q.bay));
        EXPECT_TRUE(offLanes(q.bay));
        // The start volume is the lay-by and the kerb's edge, so a car that
        // pulls in is inside it and one driving past in the lane is not.
        EXPECT_TRUE(q.start.Contains(q.bay.min) && q.start.Contains(q.bay.max));
        EXPECT_TRUE(std::ranges::any_of(plan.streets, [&](const StreetSegment& s) {
            return s.asphalt.Overlaps(q.start);
        })) << "the start volume reaches the road";
    }
    // Two lay-bys never share a kerb.
    std::vector<Rect> all;
    for (const Block& b : plan.blocks)
        all.insert(all.end(), b.bays.begin(), b.bays.end());
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(all[i].Overlaps(all[j])) << "lay-bys " << i << " and " << j;
}

// Pedestrians glide and do not collide: their walks must keep out of the
// lay-bys, where cars stand.
TEST_P(CityRules, PavementWalksPassBehindLayBys) {
    for (const PavementPath& walk : plan.pavementPaths)
        for (std::size_t k = 0; k + 1 < walk.points.size(); ++k)
            for (int t = 0; t <= 20; ++t) {
                const glm::vec2 p = walk.points[k] + (walk.points[k + 1] - walk.points[k]) * (t / 20.0f);
                for (const Block& b : plan.blocks)
                    for (const Rect& bay : b.bays)
                        ASSERT_FALSE(bay.Contains(p)) << "a walk through a lay-by at " << p.x << ", " << p.y;
            }
}

TEST_P(CityRules, HousesAreNumberedFromOneAndTheirCarsStartOutsideTheirDoors) {
    ASSERT_GE(plan.houses.size(), 5u);
    std::set<int> ids;
    int price = 0;
    for (const House& h : plan.houses) {
        ids.insert(h.id);
        EXPECT_GT(h.price, price) << "prices rise with the id";
        price = h.price;
        // A car put down at the spawn must not be inside the door's volume,
        // or the house modal would open the moment the map starts.
        EXPECT_FALSE(CarAt(h.spawn).Overlaps(h.door)) << "house " << h.id;
        EXPECT_TRUE(OnAsphalt(h.door.Center() - glm::vec2(0.0f, 0.5f * h.door.Size().y - 0.1f)))
            << "house " << h.id << ": the door volume must reach the road";
        EXPECT_FALSE(h.door.Overlaps(h.building.footprint));
    }
    EXPECT_EQ(ids.size(), plan.houses.size());
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_GE(plan.houses.front().price, 2000);
    EXPECT_FALSE(CarAt(plan.standardSpawn).Overlaps(plan.houses.front().door));
}

TEST_P(CityRules, TaxiClientsHaveSpareKerbPlacesAndDestinationsLieOnLanes) {
    EXPECT_GT(plan.taxiPlaces.size(), static_cast<std::size_t>(plan.params.taxiClients));
    EXPECT_EQ(plan.taxiDestinations.size(), static_cast<std::size_t>(plan.params.taxiDestinations));
    for (const Spot& place : plan.taxiPlaces)
        EXPECT_TRUE(OnPavement(place.position));
    for (const Spot& d : plan.taxiDestinations)
        EXPECT_TRUE(OnAsphalt(d.position));
    std::vector<glm::vec2> all;
    for (const auto* list : {&plan.taxiPlaces, &plan.taxiDestinations})
        for (const Spot& s : *list)
            all.push_back(s.position);
    all.push_back(plan.firstFare.position);
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_GT(glm::length(all[i] - all[j]), 5.0f) << "two taxi spots share a kerb";
}

TEST_P(CityRules, ParkingBaysAreFreeGroundInsideALot) {
    ASSERT_EQ(plan.quests.size(), static_cast<std::size_t>(plan.params.parkingQuests));
    const std::vector<Rect> buildings = AllFootprints(plan);
    for (const ParkingQuest& q : plan.quests) {
        // One car's bay, its four points under a parked car's corners.
        const Rect bay = CarAt(q.target);
        EXPECT_TRUE(std::ranges::any_of(plan.blocks,
                                        [&](const Block& b) { return b.lot.Contains(q.target.position); }));
        for (const Rect& r : buildings)
            EXPECT_FALSE(bay.Overlaps(r)) << "quest " << q.number << ": a bay under a building";
        ASSERT_EQ(q.parkingPoints.size(), 4u);
        for (const Spot& p : q.parkingPoints)
            EXPECT_TRUE(bay.Contains(p.position)) << "quest " << q.number << ": a point outside its bay";
    }
}

constexpr float kClearAheadOfLayBy = 20.0f;

TEST_P(CityRules, LampsStandOnPavementsClearOfDoorsAndOfTheWayOutOfLayBys) {
    EXPECT_FALSE(plan.lamps.empty());
    for (const Lamp& lamp : plan.lamps) {
        EXPECT_TRUE(OnPavement(lamp.spot.position));
        for (const House& h : plan.houses)
            EXPECT_FALSE(h.door.Contains(lamp.spot.position)) << "a lamp in front of house " << h.id;
        for (const Block& b : plan.blocks)
            for (const Rect& bay : b.bays) {
                EXPECT_FALSE(bay.Contains(lamp.spot.position)) << "a lamp in a lay-by";
                // A car pulling out of a lay-by straight ahead rolls over the
                // pavement beyond its end: a new player at home does just that.
                const glm::vec2 size = bay.Size();
                const bool alongX = size.x >= size.y;
                const glm::vec2 p = lamp.spot.position;
                const bool inLine =
                    alongX ? p.y >= bay.min.y && p.y <= bay.max.y : p.x >= bay.min.x && p.x <= bay.max.x;
                const float beyond = alongX ? std::max(bay.min.x - p.x, p.x - bay.max.x)
                                            : std::max(bay.min.y - p.y, p.y - bay.max.y);
                EXPECT_FALSE(inLine && beyond < kClearAheadOfLayBy)
                    << "a lamp " << beyond << " m straight ahead of a lay-by";
            }
    }
    EXPECT_EQ(plan.fuelStation.has_value(), plan.params.fuelStation);
}

INSTANTIATE_TEST_SUITE_P(Maps, CityRules, ::testing::ValuesIn(Cities()),
                         [](const auto& info) { return info.param.name; });

TEST(CityPlanTest, TheEuropeanMapIsAtLeastEightByEightWithAFuelStation) {
    const std::vector<CityMap> maps = StandardMaps();
    ASSERT_EQ(maps.size(), 3u);
    const auto europe = std::ranges::find_if(maps, [](const CityMap& m) { return m.style.sceneIndex == 6; });
    ASSERT_NE(europe, maps.end());
    EXPECT_TRUE(europe->style.europe);
    EXPECT_GE(europe->params.blocksX, 8);
    EXPECT_GE(europe->params.blocksZ, 8);
    EXPECT_TRUE(europe->params.fuelStation);
    // Scene 3 is scene 2 by night: the same city.
    EXPECT_EQ(maps[0].params.seed, maps[1].params.seed);
    EXPECT_TRUE(maps[1].style.night);
}

// A car turning right at a crossing cuts over the corner of the kerb, so
// poles (street lamps, which are solid, and traffic lights) stand well back
// from every corner; a light at the corner ended four right turns of five.
TEST(CityPlanTest, PolesStandClearOfTheKerbCornersWhereCarsTurn) {
    constexpr float kClearOfCorner = 3.0f;
    for (const CityMap& map : StandardMaps()) {
        SCOPED_TRACE(map.style.sceneName);
        const CityPlan plan = PlanCity(map.params);
        const Json roots = BuildScene(plan, map.style);
        std::vector<std::pair<std::string, glm::vec2>> poles;
        for (const Json& root : roots) {
            const std::string name = root.value("name", std::string());
            for (const Json& child : root.value("children", Json::array())) {
                const bool lamp = child.value("tag", std::string()) == "Lampa";
                const bool light = name == "TrafficLights";
                if ((lamp || light) && child.contains("position"))
                    poles.emplace_back(
                        child.value("name", std::string()),
                        glm::vec2(child["position"][0].get<float>(), child["position"][2].get<float>()));
            }
        }
        ASSERT_GT(poles.size(), 100u);
        for (const Block& b : plan.blocks) {
            const glm::vec2 corners[] = {
                b.cell.min, b.cell.max, {b.cell.min.x, b.cell.max.y}, {b.cell.max.x, b.cell.min.y}};
            for (const auto& [name, at] : poles)
                for (const glm::vec2 corner : corners)
                    EXPECT_GE(glm::length(at - corner), kClearOfCorner) << name << " at a kerb's corner";
        }
    }
}

TEST(CityPlanTest, TheSameSeedGivesTheSameCityAndAnotherSeedAnother) {
    CityParams p;
    const CityPlan a = PlanCity(p);
    const CityPlan b = PlanCity(p);
    p.seed = 99;
    const CityPlan c = PlanCity(p);
    const auto heights = [](const CityPlan& plan) {
        std::vector<float> h;
        for (const Block& block : plan.blocks)
            for (const Building& building : block.buildings)
                h.push_back(building.height);
        return h;
    };
    EXPECT_EQ(heights(a), heights(b));
    EXPECT_NE(heights(a), heights(c));
}

TEST(CityPlanTest, ParametersThatCannotMakeACityAreRefused) {
    struct Case {
        const char* what;
        void (*change)(CityParams&);
    };
    const Case cases[] = {
        {"one row of blocks", [](CityParams& p) { p.blocksZ = 1; }},
        {"as many clients as places", [](CityParams& p) { p.taxiClients = p.taxiPlaces; }},
        {"more houses than blocks",
         [](CityParams& p) {
             p.blocksX = p.blocksZ = 2;
             p.houses = 5;
         }},
        {"blocks too small for a house", [](CityParams& p) { p.blockSize = 20.0f; }},
        {"pavements too narrow for a lay-by", [](CityParams& p) { p.pavementWidth = 2.5f; }},
        {"more taxi spots than kerbs",
         [](CityParams& p) {
             p.blocksX = p.blocksZ = 2;
             p.houses = 1;
             p.parkingQuests = 1;
             p.taxiClients = 2;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CityParams p;
        c.change(p);
        EXPECT_THROW(PlanCity(p), std::invalid_argument);
    }
}

} // namespace
} // namespace roamer::city
