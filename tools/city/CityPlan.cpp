#include "city/CityPlan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <stdexcept>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace roamer::city {
namespace {

constexpr float kAlley = 4.0f;       // between the buildings of one block
constexpr float kHouseWidth = 12.0f; // along the street
constexpr float kHouseDepth = 10.0f;
constexpr float kHouseYard = 4.0f; // front garden between pavement and house
// Along the street: a car that pulls up at 20 km/h and brakes as a driver
// does (a second to react, then gently, over some 5 m) still has its middle
// in the volume when it stops, so the offer stays open.
constexpr float kDoorWidth = 10.0f;
constexpr float kDoorIntoRoad = 0.5f; // so a car hugging the kerb reaches it
constexpr float kBayWidth = 3.2f;
constexpr float kBayDepth = 5.5f;
// A quest bay's four parking points, from its middle: under a parked car's
// corners, well inside the shortest and narrowest car (3.6 x 1.6 m).
constexpr float kPointAcross = 0.5f;
constexpr float kPointAlong = 1.3f;
constexpr float kKerbInset = 0.7f; // a lamp or a client stands this far from the kerb
// Lay-bys: a house's holds its car with room to pull in and out; a parking
// quest's start is one too, as long as the house door is wide.
constexpr float kHouseLayByLength = 7.0f;
constexpr float kQuestLayByLength = 10.0f;
constexpr float kLayByGap = 0.5f;          // between a house's door and its lay-by
constexpr float kLayByMaxDepth = 2.4f;     // a car's width with room either side
constexpr float kLayByBackPavement = 0.6f; // pavement left behind a lay-by
constexpr float kMinLayByDepth = 2.2f;
constexpr float kWalkPastLayBy = 0.3f; // pedestrians pass behind a lay-by this far from its edge

// Sub-lots of a block, 2 x 2 around its alleys.
enum SubLot { kSouthWest, kSouthEast, kNorthWest, kNorthEast };

// The same stream on every machine: std:: distributions are not portable,
// the engine behind them is.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine(seed) {}
    float Uniform(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(engine() >> 8) / static_cast<float>(1u << 24);
    }
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(engine() % static_cast<std::uint32_t>(n)); }
    template <class T> void Shuffle(std::vector<T>& items) {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i)
            std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(Below(i + 1))]);
    }

private:
    std::mt19937 engine;
};

// Right-hand traffic: a lane lies to the right of its street's centre line.
glm::vec2 RightOf(glm::vec2 direction) {
    return {direction.y, -direction.x};
}

float YawOf(glm::vec2 direction) {
    return std::atan2(direction.x, direction.y) * 180.0f / 3.14159265f;
}

Rect Square(glm::vec2 centre, float half) {
    return {centre - glm::vec2(half), centre + glm::vec2(half)};
}

Rect Grown(const Rect& r, float by) {
    return {r.min - glm::vec2(by), r.max + glm::vec2(by)};
}

float LayByDepth(const CityParams& p) {
    return std::min(kLayByMaxDepth, p.pavementWidth - kLayByBackPavement);
}

// The rectangle from a kerb point, `length` along the kerb and `depth` away
// from the road (`away` a unit axis).
Rect FromKerb(glm::vec2 kerbMiddle, glm::vec2 along, glm::vec2 away, float length, float depth) {
    const glm::vec2 a = kerbMiddle - along * (0.5f * length);
    const glm::vec2 b = kerbMiddle + along * (0.5f * length) + away * depth;
    return {glm::min(a, b), glm::max(a, b)};
}

void Validate(const CityParams& p) {
    if (p.blocksX < 2 || p.blocksZ < 2)
        throw std::invalid_argument("a city needs at least 2 x 2 blocks");
    if (p.blockSize < 2.0f * (kHouseDepth + kHouseYard) + kAlley || p.laneWidth < 2.5f ||
        LayByDepth(p) < kMinLayByDepth)
        throw std::invalid_argument("blocks, lanes or pavements too small");
    if (p.taxiPlaces < p.taxiClients + 1)
        throw std::invalid_argument("a city needs more taxi places than clients");
    const int blocks = p.blocksX * p.blocksZ;
    if (p.houses + p.parkingQuests + (p.fuelStation ? 1 : 0) > blocks)
        throw std::invalid_argument("more houses, parking spots and stations than blocks");
    // One kerb spot per block side facing a north-south street, the first-run fare's included.
    if (p.taxiPlaces + p.taxiDestinations + 1 > (p.blocksX + 1) * p.blocksZ)
        throw std::invalid_argument("more taxi places and destinations than kerbs");
}

class Planner {
public:
    explicit Planner(const CityParams& params) : dice(params.seed) { plan.params = params; }

    CityPlan Run() {
        Grid();
        Streets();
        Blocks();
        AssignSpecialBlocks();
        Houses();
        Quests();
        Buildings();
        Lamps();
        TaxiSpots();
        PavementPaths();
        Trees();
        return std::move(plan);
    }

private:
    const CityParams& P() const { return plan.params; }
    float HalfRoad() const { return P().laneWidth; }

    void Grid() {
        const float pitch = P().Pitch();
        for (int i = 0; i <= P().blocksX; ++i)
            plan.linesX.push_back((static_cast<float>(i) - 0.5f * static_cast<float>(P().blocksX)) * pitch);
        for (int i = 0; i <= P().blocksZ; ++i)
            plan.linesZ.push_back((static_cast<float>(i) - 0.5f * static_cast<float>(P().blocksZ)) * pitch);
        plan.drivable = {{plan.linesX.front() - HalfRoad(), plan.linesZ.front() - HalfRoad()},
                         {plan.linesX.back() + HalfRoad(), plan.linesZ.back() + HalfRoad()}};
        plan.ground = {plan.drivable.min - glm::vec2(P().margin), plan.drivable.max + glm::vec2(P().margin)};
        const int nx = static_cast<int>(plan.linesX.size());
        const int nz = static_cast<int>(plan.linesZ.size());
        for (int iz = 0; iz < nz; ++iz)
            for (int ix = 0; ix < nx; ++ix) {
                Intersection crossing;
                crossing.ix = ix;
                crossing.iz = iz;
                crossing.area = Square({plan.linesX[ix], plan.linesZ[iz]}, HalfRoad());
                crossing.approaches = (ix > 0) + (ix < nx - 1) + (iz > 0) + (iz < nz - 1);
                plan.intersections.push_back(crossing);
            }
    }

    // One segment between neighbouring crossings; lanes[0] runs towards +axis.
    StreetSegment Segment(glm::vec2 from, glm::vec2 to, int fromCrossing, int toCrossing) {
        StreetSegment s;
        s.alongX = from.y == to.y;
        const glm::vec2 along = glm::normalize(to - from);
        const glm::vec2 across = RightOf(along) * HalfRoad();
        const glm::vec2 a = from + along * HalfRoad();
        const glm::vec2 b = to - along * HalfRoad();
        s.asphalt = {glm::min(a, b) - glm::abs(across), glm::max(a, b) + glm::abs(across)};
        const glm::vec2 offset = RightOf(along) * (0.5f * P().laneWidth);
        s.lanes[0] = {a + offset, b + offset, along, toCrossing};
        s.lanes[1] = {b - offset, a - offset, -along, fromCrossing};
        return s;
    }

    void Streets() {
        const int nx = static_cast<int>(plan.linesX.size());
        const int nz = static_cast<int>(plan.linesZ.size());
        for (int iz = 0; iz < nz; ++iz)
            for (int ix = 0; ix + 1 < nx; ++ix)
                plan.streets.push_back(Segment({plan.linesX[ix], plan.linesZ[iz]},
                                               {plan.linesX[ix + 1], plan.linesZ[iz]},
                                               plan.IntersectionAt(ix, iz), plan.IntersectionAt(ix + 1, iz)));
        for (int ix = 0; ix < nx; ++ix)
            for (int iz = 0; iz + 1 < nz; ++iz)
                plan.streets.push_back(Segment({plan.linesX[ix], plan.linesZ[iz]},
                                               {plan.linesX[ix], plan.linesZ[iz + 1]},
                                               plan.IntersectionAt(ix, iz), plan.IntersectionAt(ix, iz + 1)));
    }

    void Blocks() {
        for (int bz = 0; bz < P().blocksZ; ++bz)
            for (int bx = 0; bx < P().blocksX; ++bx) {
                Block b;
                b.bx = bx;
                b.bz = bz;
                b.cell = {{plan.linesX[bx] + HalfRoad(), plan.linesZ[bz] + HalfRoad()},
                          {plan.linesX[bx + 1] - HalfRoad(), plan.linesZ[bz + 1] - HalfRoad()}};
                b.lot = {b.cell.min + glm::vec2(P().pavementWidth),
                         b.cell.max - glm::vec2(P().pavementWidth)};
                plan.blocks.push_back(b);
            }
    }

    Rect SubLotRect(const Block& b, SubLot which) const {
        const glm::vec2 half = (b.lot.Size() - glm::vec2(kAlley)) * 0.5f;
        const bool east = which == kSouthEast || which == kNorthEast;
        const bool north = which == kNorthWest || which == kNorthEast;
        const glm::vec2 min{east ? b.lot.max.x - half.x : b.lot.min.x,
                            north ? b.lot.max.y - half.y : b.lot.min.y};
        return {min, min + half};
    }

    // Block order for special uses: the one nearest the centre first (home,
    // then the fuel station), the rest shuffled so the map varies by seed.
    void AssignSpecialBlocks() {
        std::vector<int> order(plan.blocks.size());
        std::iota(order.begin(), order.end(), 0);
        const auto distance = [this](int i) {
            return glm::length(plan.blocks[static_cast<std::size_t>(i)].cell.Center() -
                               glm::vec2(-1.0f, -1.0f));
        };
        std::ranges::sort(order, [&](int a, int b) { return distance(a) < distance(b); });
        std::vector<int> rest(order.begin() + 2, order.end());
        dice.Shuffle(rest);
        special = {order[0]};
        if (P().fuelStation) {
            fuelBlock = order[1];
            plan.blocks[static_cast<std::size_t>(fuelBlock)].fuelStation = true;
        } else {
            rest.push_back(order[1]);
        }
        special.insert(special.end(), rest.begin(), rest.end());
    }

    void Houses() {
        static constexpr int kPrices[] = {2500, 4000, 6500, 9000, 12000, 18000, 25000, 40000};
        for (int i = 0; i < P().houses; ++i) {
            const int blockIndex = special[static_cast<std::size_t>(i)];
            const Block& b = plan.blocks[static_cast<std::size_t>(blockIndex)];
            const SubLot side = dice.Below(2) == 0 ? kSouthWest : kSouthEast;
            const Rect sub = SubLotRect(b, side);
            House h;
            h.id = i + 1;
            h.price = kPrices[std::min<std::size_t>(static_cast<std::size_t>(i), std::size(kPrices) - 1)];
            h.block = blockIndex;
            const float cx = sub.Center().x;
            h.building.footprint = {{cx - 0.5f * kHouseWidth, b.lot.min.y + kHouseYard},
                                    {cx + 0.5f * kHouseWidth, b.lot.min.y + kHouseYard + kHouseDepth}};
            h.building.height = 6.0f;
            h.building.palette = 100 + i; // houses have their own colours
            h.door = {{cx - 0.5f * kDoorWidth, b.cell.min.y - kDoorIntoRoad},
                      {cx + 0.5f * kDoorWidth, b.lot.min.y + kHouseYard}};
            // The lay-by lies beside the door on the side of the block's
            // middle, away from the corner where cars turn. Traffic on the
            // street south of the block passes it on the westbound lane.
            const float towardMiddle = side == kSouthWest ? 1.0f : -1.0f;
            const float layByMiddle =
                cx + towardMiddle * (0.5f * kDoorWidth + kLayByGap + 0.5f * kHouseLayByLength);
            h.bay = FromKerb({layByMiddle, b.cell.min.y}, {1.0f, 0.0f}, {0.0f, 1.0f}, kHouseLayByLength,
                             LayByDepth(P()));
            h.spawn = {h.bay.Center(), YawOf({-1.0f, 0.0f})};
            plan.blocks[static_cast<std::size_t>(blockIndex)].bays.push_back(h.bay);
            plan.houses.push_back(h);
            used[blockIndex].push_back(side);
        }
        // Without a home the car starts where the first house's would.
        plan.standardSpawn = plan.houses.empty() ? Spot{} : plan.houses.front().spawn;
    }

    // Whether a lay-by would crowd a door, another lay-by or a taxi client's
    // kerb (the middle of every block's west and east sides, where a
    // client's volume reaches 5 m either way).
    bool KerbTaken(const Rect& layBy) const {
        const Rect room = Grown(layBy, 1.0f);
        for (const House& h : plan.houses)
            if (room.Overlaps(h.door))
                return true;
        for (const Block& b : plan.blocks) {
            for (const Rect& other : b.bays)
                if (room.Overlaps(other))
                    return true;
            const float z = b.cell.Center().y;
            for (float x : {b.cell.min.x, b.cell.max.x})
                if (room.Overlaps(Rect{{x - 3.0f, z - 6.0f}, {x + 3.0f, z + 6.0f}}))
                    return true;
        }
        return false;
    }

    // A quest's start: a lay-by on the kerb to the right of one of the
    // street's lanes (the one heading towards the quest's spot where it
    // can), where a block is (not beyond the ring road), near the middle of
    // the street; the next street when this one has no room.
    void QuestStart(std::size_t street, ParkingQuest& q) {
        const float depth = LayByDepth(P());
        for (std::size_t tried = 0; tried < plan.streets.size(); ++tried) {
            const StreetSegment& s = plan.streets[(street + tried) % plan.streets.size()];
            // Facing the spot when it pulls out, the car need not turn round in the street.
            const int first =
                glm::dot(s.lanes[0].direction, q.target.position - s.asphalt.Center()) >= 0.0f ? 0 : 1;
            for (const float along : {0.5f, 0.25f, 0.75f})
                for (const int lane : {first, 1 - first}) {
                    const Spot at = LaneSpot(s, lane, along);
                    const glm::vec2 direction = s.lanes[lane].direction;
                    const glm::vec2 away = RightOf(direction);
                    const glm::vec2 kerb = at.position + away * (0.5f * P().laneWidth);
                    const auto block = std::ranges::find_if(
                        plan.blocks, [&](const Block& b) { return b.cell.Contains(kerb + away * 0.5f); });
                    if (block == plan.blocks.end())
                        continue;
                    const Rect layBy = FromKerb(kerb, direction, away, kQuestLayByLength, depth);
                    if (KerbTaken(layBy))
                        continue;
                    q.bay = layBy;
                    q.start = FromKerb(kerb - away * kDoorIntoRoad, direction, away, kQuestLayByLength,
                                       depth + kDoorIntoRoad);
                    block->bays.push_back(layBy);
                    return;
                }
        }
        throw std::invalid_argument("no kerb left for a parking quest's start");
    }

    // A lane point of a street segment, some way along it.
    Spot LaneSpot(const StreetSegment& s, int lane, float along) const {
        const Lane& l = s.lanes[lane];
        return {l.start + (l.stopLine - l.start) * along, YawOf(l.direction)};
    }

    void Quests() {
        for (int i = 0; i < P().parkingQuests; ++i) {
            const int blockIndex = special[static_cast<std::size_t>(P().houses + i)];
            const Block& b = plan.blocks[static_cast<std::size_t>(blockIndex)];
            const SubLot side = dice.Below(2) == 0 ? kNorthWest : kNorthEast;
            const Rect sub = SubLotRect(b, side);
            ParkingQuest q;
            q.number = i + 1;
            q.time = 60.0f + 15.0f * static_cast<float>(i % 3);
            q.offer = 40 + 10 * i;
            // One car's bay with a point under each corner of a car parked in
            // it: parked squarely, a car covers all four and earns the whole
            // offer its start modal shows (four times the pay a point); half
            // in, two.
            const float z = b.lot.max.y - 0.5f * kBayDepth;
            const float x = sub.Center().x;
            for (const float along : {-kPointAlong, kPointAlong})
                for (const float across : {-kPointAcross, kPointAcross})
                    q.parkingPoints.push_back({{x + across, z + along}, 180.0f});
            q.target = {{x, z}, 180.0f};
            // The start point lies on a street some blocks away, so the quest is a drive.
            QuestStart(static_cast<std::size_t>((blockIndex * 7 + 3 * i + 5) %
                                                static_cast<int>(plan.streets.size())),
                       q);
            plan.quests.push_back(q);
            used[blockIndex].push_back(side);
        }
    }

    void Buildings() {
        for (std::size_t i = 0; i < plan.blocks.size(); ++i) {
            Block& b = plan.blocks[i];
            if (b.fuelStation) {
                FuelStation(b);
                continue;
            }
            for (SubLot side : {kSouthWest, kSouthEast, kNorthWest, kNorthEast}) {
                const auto& taken = used[static_cast<int>(i)];
                if (std::ranges::find(taken, side) != taken.end())
                    continue;
                Building building;
                building.footprint = SubLotRect(b, side);
                building.height = dice.Uniform(P().minHeight, P().maxHeight);
                building.palette = dice.Below(6);
                b.buildings.push_back(building);
            }
        }
    }

    void FuelStation(const Block& b) {
        city::FuelStation f;
        f.forecourt = b.lot;
        const glm::vec2 c = b.lot.Center();
        f.canopy = {c - glm::vec2(9.0f, 6.0f), c + glm::vec2(9.0f, 6.0f)};
        f.pump = {c, 90.0f};
        plan.fuelStation = f;
    }

    bool BlocksLamp(glm::vec2 p) const {
        for (const House& h : plan.houses)
            if (Grown(h.door, 1.5f).Contains(p))
                return true;
        for (const Block& b : plan.blocks)
            for (const Rect& layBy : b.bays)
                if (PullingOut(layBy).Contains(p))
                    return true;
        return false;
    }

    // A car leaving a lay-by straight ahead, either way, rolls on over the
    // pavement for a few car lengths before the driver has steered back into
    // the lane (a new player's first press of the throttle at home does just
    // that): no pole stands there.
    static Rect PullingOut(const Rect& layBy) {
        constexpr float kAside = 1.5f;
        constexpr float kAhead = 20.0f;
        const glm::vec2 size = layBy.Size();
        const glm::vec2 grow = size.x >= size.y ? glm::vec2(kAhead, kAside) : glm::vec2(kAside, kAhead);
        return {layBy.min - grow, layBy.max + grow};
    }

    // Lamps on one pavement of each street: the south and west side of every
    // block, and the north and east sides of the last row and column.
    void Lamps() {
        for (const Block& b : plan.blocks) {
            const bool lastRow = b.bz == P().blocksZ - 1;
            const bool lastColumn = b.bx == P().blocksX - 1;
            const Rect& c = b.cell;
            LampsAlong({c.min.x, c.min.y + kKerbInset}, {c.max.x, c.min.y + kKerbInset}, 180.0f);
            LampsAlong({c.min.x + kKerbInset, c.min.y}, {c.min.x + kKerbInset, c.max.y}, -90.0f);
            if (lastRow)
                LampsAlong({c.min.x, c.max.y - kKerbInset}, {c.max.x, c.max.y - kKerbInset}, 0.0f);
            if (lastColumn)
                LampsAlong({c.max.x - kKerbInset, c.min.y}, {c.max.x - kKerbInset, c.max.y}, 90.0f);
        }
    }

    void LampsAlong(glm::vec2 from, glm::vec2 to, float yaw) {
        const float length = glm::length(to - from);
        const int n = std::max(1, static_cast<int>(std::lround(length / P().lampSpacing)));
        for (int k = 0; k < n; ++k) {
            // Off the side's middle, which taxi clients use.
            const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
            const glm::vec2 p = from + (to - from) * (std::abs(t - 0.5f) < 0.05f ? 0.3f : t);
            if (!BlocksLamp(p))
                plan.lamps.push_back({{p, yaw}});
        }
    }

    // Kerb spots in the middle of the west and east sides of every block: a
    // place on the pavement for a client, and the lane point beside it.
    void TaxiSpots() {
        struct Kerb {
            Spot place;
            Spot lane;
        };
        std::vector<Kerb> kerbs;
        for (const Block& b : plan.blocks) {
            const float z = b.cell.Center().y;
            const float westLane = b.cell.min.x - HalfRoad() + 0.5f * P().laneWidth; // northbound
            const float eastLane = b.cell.max.x + HalfRoad() - 0.5f * P().laneWidth; // southbound
            kerbs.push_back({{{b.cell.min.x + kKerbInset, z}, -90.0f}, {{westLane, z}, 0.0f}});
            kerbs.push_back({{{b.cell.max.x - kKerbInset, z}, 90.0f}, {{eastLane, z}, 180.0f}});
        }
        // Two neighbouring blocks share a street: keep one kerb of each pair of sides facing each other.
        dice.Shuffle(kerbs);
        std::vector<Kerb> kept;
        for (const Kerb& k : kerbs) {
            const bool near = std::ranges::any_of(kept, [&](const Kerb& o) {
                return glm::length(o.place.position - k.place.position) < 3.0f * HalfRoad();
            });
            if (!near)
                kept.push_back(k);
        }
        // The first-run fare waits a short drive from home.
        const glm::vec2 home = plan.houses.empty() ? glm::vec2(0.0f) : plan.houses.front().spawn.position;
        const auto firstDistance = [&](const Kerb& k) {
            const float d = glm::length(k.place.position - home);
            return d < 40.0f ? d + 1e6f : d;
        };
        const auto first = std::ranges::min_element(kept, {}, firstDistance);
        plan.firstFare = first->place;
        kept.erase(first);
        std::size_t next = 0;
        for (int i = 0; i < P().taxiPlaces && next < kept.size(); ++i)
            plan.taxiPlaces.push_back(kept[next++].place);
        for (int i = 0; i < P().taxiDestinations && next < kept.size(); ++i)
            plan.taxiDestinations.push_back(kept[next++].lane);
    }

    // Round each block on the middle of its pavement, stepping in behind
    // every lay-by so no one walks through a parked car.
    void PavementPaths() {
        const float inset = 0.5f * P().pavementWidth;
        for (const Block& b : plan.blocks) {
            const Rect r{b.cell.min + glm::vec2(inset), b.cell.max - glm::vec2(inset)};
            const glm::vec2 corners[] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
            PavementPath walk;
            for (int k = 0; k < 4; ++k) {
                const glm::vec2 from = corners[k];
                const glm::vec2 to = corners[(k + 1) % 4];
                walk.points.push_back(from);
                WalkBehindLayBys(b, from, to, walk.points);
            }
            walk.points.push_back(corners[0]);
            plan.pavementPaths.push_back(std::move(walk));
        }
    }

    void WalkBehindLayBys(const Block& b, glm::vec2 from, glm::vec2 to,
                          std::vector<glm::vec2>& points) const {
        const glm::vec2 along = glm::normalize(to - from);
        const glm::vec2 inward = -RightOf(along); // walked anticlockwise: the lot is on the left
        struct Step {
            float start, end, depth;
        };
        std::vector<Step> steps;
        for (const Rect& layBy : b.bays) {
            // Lay-bys on this side reach in from its kerb past the walk.
            const glm::vec2 centre = layBy.Center() - from;
            if (std::abs(glm::dot(centre, inward)) > 0.5f * P().pavementWidth)
                continue;
            const float half = 0.5f * std::abs(glm::dot(layBy.Size(), along));
            const float reach = 0.5f * std::abs(glm::dot(layBy.Size(), inward)) + glm::dot(centre, inward);
            const float middle = glm::dot(centre, along);
            steps.push_back(
                {middle - half - kWalkPastLayBy, middle + half + kWalkPastLayBy, reach + kWalkPastLayBy});
        }
        std::ranges::sort(steps, {}, &Step::start);
        for (const Step& step : steps)
            for (const glm::vec2 p :
                 {from + along * step.start, from + along * step.start + inward * step.depth,
                  from + along * step.end + inward * step.depth, from + along * step.end})
                points.push_back(p);
    }

    // On the north and east pavements of every block, facing the lamps
    // across the street. Planted last and without the dice, so the rest of
    // a map stays as it was.
    void Trees() {
        constexpr float kFromCorner = kZebraSetBack + kZebraDepth + 3.0f;
        constexpr float kSpacing = 20.0f;
        for (const Block& b : plan.blocks) {
            if (b.fuelStation)
                continue; // its forecourt opens onto the street
            const Rect& c = b.cell;
            TreesAlong(b, {c.min.x + kFromCorner, c.max.y - kKerbInset},
                       {c.max.x - kFromCorner, c.max.y - kKerbInset}, kSpacing);
            TreesAlong(b, {c.max.x - kKerbInset, c.min.y + kFromCorner},
                       {c.max.x - kKerbInset, c.max.y - kFromCorner}, kSpacing);
        }
    }

    void TreesAlong(const Block& b, glm::vec2 from, glm::vec2 to, float spacing) {
        const float length = glm::length(to - from);
        const int n = std::max(1, static_cast<int>(std::floor(length / spacing)) + 1);
        for (int k = 0; k < n; ++k) {
            const glm::vec2 p =
                n == 1 ? 0.5f * (from + to) : from + (to - from) * (static_cast<float>(k) / (n - 1));
            if (!BlocksTree(b, p))
                plan.trees.push_back(p);
        }
    }

    bool BlocksTree(const Block& b, glm::vec2 p) const {
        constexpr float kFromLamp = 4.0f;
        constexpr float kFromClient = 5.5f; // a client waiting at the kerb stays in sight
        if (BlocksLamp(p))
            return true;
        for (const Rect& layBy : b.bays)
            if (Grown(PullingOut(layBy), 1.0f).Contains(p))
                return true;
        for (const Lamp& lamp : plan.lamps)
            if (glm::length(lamp.spot.position - p) < kFromLamp)
                return true;
        std::vector<glm::vec2> clients{plan.firstFare.position};
        for (const Spot& s : plan.taxiPlaces)
            clients.push_back(s.position);
        for (const Spot& s : plan.taxiDestinations)
            clients.push_back(s.position);
        return std::ranges::any_of(clients, [&](glm::vec2 c) { return glm::length(c - p) < kFromClient; });
    }

    CityPlan plan;
    Dice dice;
    std::vector<int> special;
    int fuelBlock = -1;
    std::map<int, std::vector<SubLot>> used;
};

} // namespace

CityPlan PlanCity(const CityParams& params) {
    Validate(params);
    return Planner(params).Run();
}

std::vector<Rect> AllFootprints(const CityPlan& plan) {
    std::vector<Rect> all;
    for (const Block& b : plan.blocks)
        for (const Building& building : b.buildings)
            all.push_back(building.footprint);
    for (const House& h : plan.houses)
        all.push_back(h.building.footprint);
    return all;
}

} // namespace roamer::city
