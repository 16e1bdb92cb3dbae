// The city's ground as the eye and the wheels meet it: every metre drawn,
// drawn once (the software renderer pays for every layer of pixels), and the
// colliders the cars drive on at the heights of the street and the pavement.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "city/CityPlan.h"
#include "city/CityScene.h"

namespace roamer::city {
namespace {

// A box on the world's axes, from a scene object, its parents' positions added.
struct Piece {
    std::string name;
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    float top = 0.0f;
    bool drawn = false;
    bool solid = false;

    bool Covers(glm::vec2 p) const { return p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y; }
};

glm::vec3 Read(const Json& object, const char* key, glm::vec3 fallback) {
    if (!object.contains(key))
        return fallback;
    const Json& v = object[key];
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// Ground-level boxes and planes (tops under 0.2 m), drawn or solid, not
// turned; objects under a turned parent are left out (lamps, trees).
void Collect(const Json& object, glm::vec3 at, std::vector<Piece>& out) {
    if (object.contains("rotation"))
        return;
    const glm::vec3 position = at + Read(object, "position", glm::vec3(0.0f));
    const glm::vec3 size = Read(object, "scale", glm::vec3(1.0f));
    Piece piece{object.value("name", std::string()),
                {position.x - 0.5f * size.x, position.z - 0.5f * size.z},
                {position.x + 0.5f * size.x, position.z + 0.5f * size.z}};
    bool flat = false;
    for (const Json& c : object.value("components", Json::array())) {
        const std::string type = c.value("type", std::string());
        const Json fields = c.value("fields", Json::object());
        if (type == "BoxCollider" && !fields.value("isTrigger", false) && !fields.contains("size")) {
            piece.solid = true;
            flat = true;
            piece.top = position.y + 0.5f * size.y;
        }
        if (type == "MeshRenderer" && (fields.value("mesh", std::string()) == "Box" ||
                                       fields.value("mesh", std::string()) == "Plane")) {
            const bool plane = fields.value("mesh", std::string()) == "Plane";
            piece.drawn = true;
            flat = true;
            piece.top = position.y + (plane ? 0.0f : 0.5f * size.y);
        }
    }
    if (flat && piece.top < 0.2f)
        out.push_back(piece);
    for (const Json& child : object.value("children", Json::array()))
        Collect(child, position, out);
}

// The layers that make the floor of the world, not the marks on it (lines,
// kerbstones, drives) that lie over it on purpose.
bool Floor(const Piece& p) {
    for (const char* prefix : {"Grass_", "Asphalt", "PavementTop", "Lot", "LayBy_", "Forecourt"})
        if (p.name.starts_with(prefix))
            return true;
    return false;
}

class CityGround : public ::testing::TestWithParam<CityMap> {
protected:
    void SetUp() override {
        plan = PlanCity(GetParam().params);
        for (const Json& root : BuildScene(plan, GetParam().style))
            Collect(root, glm::vec3(0.0f), pieces);
        // Buckets 8 m across, so a point looks at a few dozen pieces.
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (int bx = Bucket(pieces[i].min.x); bx <= Bucket(pieces[i].max.x); ++bx)
                for (int bz = Bucket(pieces[i].min.y); bz <= Bucket(pieces[i].max.y); ++bz)
                    buckets[{bx, bz}].push_back(i);
    }
    static int Bucket(float v) { return static_cast<int>(std::floor(v / 8.0f)); }
    std::vector<const Piece*> At(glm::vec2 p) const {
        std::vector<const Piece*> found;
        const auto it = buckets.find({Bucket(p.x), Bucket(p.y)});
        if (it != buckets.end())
            for (std::size_t i : it->second)
                if (pieces[i].Covers(p))
                    found.push_back(&pieces[i]);
        return found;
    }
    // Points on a grid that never falls on a whole or half metre, where pieces meet.
    template <class F> void ForEachPoint(F&& f) const {
        for (float x = plan.ground.min.x + 0.13f; x < plan.ground.max.x; x += 0.77f)
            for (float z = plan.ground.min.y + 0.29f; z < plan.ground.max.y; z += 0.77f)
                f(glm::vec2(x, z));
    }

    CityPlan plan;
    std::vector<Piece> pieces;
    std::map<std::pair<int, int>, std::vector<std::size_t>> buckets;
};

TEST_P(CityGround, EveryPointIsDrawnAndTheFloorOnceSaveUnderTheLotsEdge) {
    const std::vector<Rect> footprints = AllFootprints(plan);
    int holes = 0;
    int twice = 0;
    ForEachPoint([&](glm::vec2 p) {
        int drawn = 0;
        int floors = 0;
        for (const Piece* piece : At(p)) {
            drawn += piece->drawn;
            floors += piece->drawn && Floor(*piece);
        }
        // A building's walls hide the ground under it.
        const bool built = std::ranges::any_of(footprints, [&](const Rect& f) { return f.Contains(p); });
        if (drawn == 0 && !built && ++holes <= 5)
            ADD_FAILURE() << "nothing drawn at " << p.x << ", " << p.y;
        // The pavement may reach up to two of its texture's tiles under a
        // lot, so its slabs lie where they would on one box.
        const bool underLotsEdge = std::ranges::any_of(plan.blocks, [&](const Block& b) {
            return b.lot.Contains(p) && (p.x < b.lot.min.x + 2.0f || p.x > b.lot.max.x - 2.0f ||
                                         p.y < b.lot.min.y + 2.0f || p.y > b.lot.max.y - 2.0f);
        });
        if (floors > 1 && !underLotsEdge && ++twice <= 5)
            ADD_FAILURE() << floors << " floors drawn at " << p.x << ", " << p.y;
    });
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(twice, 0);
}

// The wheels meet the top of the highest collider at ground level: the
// pavement's 0.12 m over its cell but in the lay-bys, the ground's 0 on the
// streets, so kerbs stay where they were and nothing opens under a wheel.
TEST_P(CityGround, CollidersStandAtTheStreetsAndPavementsHeights) {
    int wrong = 0;
    ForEachPoint([&](glm::vec2 p) {
        float top = -1.0f;
        for (const Piece* piece : At(p))
            if (piece->solid)
                top = std::max(top, piece->top);
        const bool pavement = std::ranges::any_of(plan.blocks, [&](const Block& b) {
            return b.cell.Contains(p) &&
                   std::ranges::none_of(b.bays, [&](const Rect& bay) { return bay.Contains(p); });
        });
        const float expected = pavement ? kPavementTop : 0.0f;
        if (std::abs(top - expected) > 1e-3f && ++wrong <= 5)
            ADD_FAILURE() << "the wheels meet " << top << " at " << p.x << ", " << p.y << ", not "
                          << expected;
    });
    EXPECT_EQ(wrong, 0);
}

// A pavement strip drawn apart from its collider shows the slabs the whole
// box would: its middle lies a whole number of tiles (1 m) from the box's.
// Blocks without lay-bys (one collider, "Pavement"); beside a lay-by the
// pieces were never in step with each other.
TEST_P(CityGround, PavementStripsKeepTheSlabsOfTheWholeBox) {
    int strips = 0;
    for (const Piece& top : pieces) {
        if (!top.name.starts_with("PavementTop_"))
            continue;
        const glm::vec2 at = 0.5f * (top.min + top.max);
        const auto box = std::ranges::find_if(pieces, [&](const Piece& p) {
            return p.solid && p.name == "Pavement" && p.Covers(at) && p.min.x <= top.min.x + 1e-3f &&
                   p.max.x >= top.max.x - 1e-3f && p.min.y <= top.min.y + 1e-3f &&
                   p.max.y >= top.max.y - 1e-3f;
        });
        if (box == pieces.end())
            continue; // beside a lay-by
        const glm::vec2 offset = at - 0.5f * (box->min + box->max);
        for (float o : {offset.x, offset.y})
            EXPECT_NEAR(o, std::round(o), 2e-3f) << top.name << " at " << at.x << ", " << at.y;
        ++strips;
    }
    EXPECT_GT(strips, 0);
}

std::vector<CityMap> Maps() {
    std::vector<CityMap> maps = StandardMaps();
    // An odd one: a pavement of half metres, a fuel station (no lot), a 2 x 3 grid.
    CityMap odd = maps.front();
    odd.style.sceneName = "OddPavement";
    odd.params.blocksX = 2;
    odd.params.blocksZ = 3;
    odd.params.pavementWidth = 3.5f;
    odd.params.houses = 2;
    odd.params.parkingQuests = 1;
    odd.params.taxiPlaces = 4;
    odd.params.taxiClients = 3;
    odd.params.taxiDestinations = 3;
    odd.params.fuelStation = true;
    maps.push_back(odd);
    return maps;
}

INSTANTIATE_TEST_SUITE_P(Maps, CityGround, ::testing::ValuesIn(Maps()),
                         [](const ::testing::TestParamInfo<CityMap>& info) {
                             return info.param.style.sceneName;
                         });

} // namespace
} // namespace roamer::city
