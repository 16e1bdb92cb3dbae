// The streets, blocks, buildings, lamps, sun and weather of a map.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "city/CityScene.h"

namespace roamer::city {
namespace {

constexpr glm::vec4 kWhite{0.92f, 0.92f, 0.9f, 1.0f};
constexpr float kAsphaltTop = 0.01f;
constexpr float kMarkingTop = 0.016f;
constexpr float kLotTop = kPavementTop + 0.004f; // over the pavement's edge under it
constexpr float kWallHeight = 3.0f;
// Textures cost the software renderer a little on every pixel they cover:
// the pavement's slabs are worth it, the asphalt's grain is not.
constexpr float kPavementTile = 1.0f; // four slabs

std::string BlockName(const Block& b) {
    return "Block_" + std::to_string(b.bx) + "_" + std::to_string(b.bz);
}

// A flat box lying on the ground with its top at `top`.
Json Slab(const std::string& name, const Rect& r, float top, float thickness, glm::vec4 colour,
          bool solid = false) {
    const glm::vec2 c = r.Center();
    const glm::vec2 s = r.Size();
    return Shape(name, "Box", {c.x, top - 0.5f * thickness, c.y}, {s.x, thickness, s.y}, colour, solid);
}

// The solid box a slab would be, drawn by nothing: where what the eye sees of
// a surface is cut in pieces, the cars still drive on the one box.
Json Collider(const std::string& name, const Rect& r, float top, float thickness) {
    const glm::vec2 c = r.Center();
    const glm::vec2 s = r.Size();
    Json o = Object(name);
    Place(o, {c.x, top - 0.5f * thickness, c.y}, 0.0f, {s.x, thickness, s.y});
    AddComponent(o, "BoxCollider");
    return o;
}

// `whole` less every hole in it, as rectangles: `whole` cut along every
// hole's edges into a grid, each row's runs of cells outside every hole
// merged into one.
std::vector<Rect> Around(const Rect& whole, const std::vector<Rect>& holes) {
    std::vector<float> xs{whole.min.x, whole.max.x};
    std::vector<float> zs{whole.min.y, whole.max.y};
    for (const Rect& hole : holes) {
        xs.insert(xs.end(), {std::clamp(hole.min.x, whole.min.x, whole.max.x),
                             std::clamp(hole.max.x, whole.min.x, whole.max.x)});
        zs.insert(zs.end(), {std::clamp(hole.min.y, whole.min.y, whole.max.y),
                             std::clamp(hole.max.y, whole.min.y, whole.max.y)});
    }
    for (std::vector<float>* cuts : {&xs, &zs}) {
        std::ranges::sort(*cuts);
        cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
    }
    std::vector<Rect> pieces;
    for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
        std::optional<Rect> run;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const Rect piece{{xs[i], zs[j]}, {xs[i + 1], zs[j + 1]}};
            const bool inHole =
                std::ranges::any_of(holes, [&](const Rect& hole) { return hole.Contains(piece.Center()); });
            if (!inHole && run)
                run->max.x = piece.max.x;
            else if (!inHole)
                run = piece;
            if (inHole && run) {
                pieces.push_back(*run);
                run.reset();
            }
        }
        if (run)
            pieces.push_back(*run);
    }
    return pieces;
}

// Lays a tiled texture (under assets/textures/) on a shape's mesh, one tile
// every `metres` of its faces; the shape's colour tints it.
Json Textured(Json shape, const std::string& file, float metres) {
    Json& fields = shape["components"].back()["fields"];
    fields["texture"] = file;
    fields["textureMetres"] = metres;
    return shape;
}

// A flat mark on the ground seen only from above: two triangles where a
// slab has twelve, which the software renderer pays for by the triangle.
Json Decal(const std::string& name, const Rect& r, float top, glm::vec4 colour) {
    const glm::vec2 c = r.Center();
    const glm::vec2 s = r.Size();
    return Shape(name, "Plane", {c.x, top, c.y}, {s.x, 1.0f, s.y}, colour);
}

void AddSun(const MapStyle& style, Json& roots) {
    Json sun = Object("Sun");
    Rotate(sun, style.sunRotation);
    AddComponent(
        sun, "Light",
        {{"type", "Directional"}, {"color", Vec(style.sunColour)}, {"intensity", style.sunIntensity}});
    roots.push_back(std::move(sun));
}

// The ground under everything, and low walls round its edge so a car
// cannot drive off the world.
void AddGround(const CityPlan& plan, const MapStyle& style, Json& roots) {
    // The cars drive on one box over the whole map, but only the grass round
    // the city is drawn: inside it, the streets and blocks cover every metre,
    // and each pixel of grass under them was shaded a second time.
    roots.push_back(Collider("Ground", plan.ground, 0.0f, 1.0f));
    Json grass = Object("Grass");
    int n = 0;
    for (const Rect& r : Around(plan.ground, {plan.drivable}))
        AddChild(grass, Decal("Grass_" + std::to_string(++n), r, 0.0f, style.grass));
    roots.push_back(std::move(grass));
    Json walls = Object("Boundary");
    const Rect& g = plan.ground;
    const glm::vec2 size = g.Size();
    const glm::vec4 stone{0.5f, 0.5f, 0.5f, 1.0f};
    const struct {
        const char* name;
        glm::vec2 centre;
        glm::vec2 extent;
    } sides[] = {{"South", {g.Center().x, g.min.y}, {size.x, 1.0f}},
                 {"North", {g.Center().x, g.max.y}, {size.x, 1.0f}},
                 {"West", {g.min.x, g.Center().y}, {1.0f, size.y}},
                 {"East", {g.max.x, g.Center().y}, {1.0f, size.y}}};
    for (const auto& side : sides)
        AddChild(walls, Shape(side.name, "Box", Ground(side.centre, 0.5f * kWallHeight),
                              {side.extent.x, kWallHeight, side.extent.y}, stone, true));
    roots.push_back(std::move(walls));
}

// Stripes across the whole street, kZebraSetBack behind the stop line of
// `lane`, each stripe running along the street.
void AddZebra(const CityPlan& plan, const StreetSegment& s, const Lane& lane, const std::string& name,
              Json& markings) {
    constexpr float kStripe = 0.55f;
    constexpr float kGap = 0.6f;
    const float road = plan.params.RoadWidth();
    const int stripes = static_cast<int>((road - kGap) / (kStripe + kGap));
    const float first = -0.5f * (static_cast<float>(stripes) * (kStripe + kGap) - kGap) + 0.5f * kStripe;
    const glm::vec2 middle = lane.stopLine - lane.direction * (kZebraSetBack + 0.5f * kZebraDepth);
    // The street's centre line across from the lane's middle.
    const glm::vec2 across = s.alongX ? glm::vec2(0.0f, 1.0f) : glm::vec2(1.0f, 0.0f);
    const glm::vec2 centre = middle - across * glm::dot(middle - s.asphalt.Center(), across);
    const glm::vec2 size = s.alongX ? glm::vec2(kZebraDepth, kStripe) : glm::vec2(kStripe, kZebraDepth);
    for (int i = 0; i < stripes; ++i) {
        const glm::vec2 at = centre + across * (first + static_cast<float>(i) * (kStripe + kGap));
        // Over the centre line where they cross it, so the two never flicker.
        AddChild(markings, Decal(name + "_" + std::to_string(i), {at - 0.5f * size, at + 0.5f * size},
                                 kMarkingTop + 0.002f, kWhite));
    }
}

// One asphalt strip per street line, its segments' markings beside it.
void AddStreets(const CityPlan& plan, const MapStyle& style, Json& roots) {
    const float road = plan.params.RoadWidth();
    const Rect& d = plan.drivable;
    for (std::size_t i = 0; i < plan.linesZ.size(); ++i) {
        Json line = Object("StreetEW_" + std::to_string(i));
        const float z = plan.linesZ[i];
        AddChild(line, Slab("Asphalt", {{d.min.x, z - 0.5f * road}, {d.max.x, z + 0.5f * road}}, kAsphaltTop,
                            0.01f, style.asphalt));
        roots.push_back(std::move(line));
    }
    // The north-south streets only between the crossings, which the
    // east-west strips already cover: asphalt drawn there twice was shaded
    // twice. A hair higher than the east-west strips, as they were when
    // they crossed them.
    for (std::size_t i = 0; i < plan.linesX.size(); ++i) {
        Json line = Object("StreetNS_" + std::to_string(i));
        const float x = plan.linesX[i];
        int n = 0;
        for (const StreetSegment& s : plan.streets)
            if (!s.alongX && std::abs(s.asphalt.Center().x - x) < 0.01f)
                AddChild(line, Slab("Asphalt_" + std::to_string(++n), s.asphalt, kAsphaltTop + 0.001f, 0.01f,
                                    style.asphalt));
        roots.push_back(std::move(line));
    }
    Json markings = Object("Markings");
    int n = 0;
    for (const StreetSegment& s : plan.streets) {
        const Rect& a = s.asphalt;
        const glm::vec2 c = a.Center();
        const glm::vec2 centre = s.alongX ? glm::vec2(a.Size().x, 0.25f) : glm::vec2(0.25f, a.Size().y);
        const std::string id = std::to_string(n++);
        AddChild(markings, Slab("Centre_" + id, {c - 0.5f * centre, c + 0.5f * centre}, kMarkingTop, 0.004f,
                                style.centreLine));
        for (int k = 0; k < 2; ++k) {
            const Lane& lane = s.lanes[k];
            if (plan.intersections[static_cast<std::size_t>(lane.toIntersection)].approaches < 3)
                continue; // a corner of the ring road: nothing to stop for
            const glm::vec2 across = s.alongX ? glm::vec2(0.4f, plan.params.laneWidth - 0.3f)
                                              : glm::vec2(plan.params.laneWidth - 0.3f, 0.4f);
            const glm::vec2 at = lane.stopLine - lane.direction * 0.6f;
            AddChild(markings, Slab("Stop_" + id + "_" + std::to_string(k),
                                    {at - 0.5f * across, at + 0.5f * across}, kMarkingTop, 0.004f, kWhite));
            AddZebra(plan, s, lane, "Zebra_" + id + "_" + std::to_string(k), markings);
        }
    }
    roots.push_back(std::move(markings));
}

Json LampObject(const Lamp& lamp, const std::string& path, bool lit) {
    constexpr float kLampHeight = 5.6f; // the light, over the pavement
    constexpr float kPoolTop = 0.02f;   // over the pavement and its kerbs
    Json o = Object(path.substr(path.rfind('/') + 1));
    o["tag"] = "Lampa";
    Place(o, Ground(lamp.spot.position, kPavementTop), lamp.spot.yaw);
    AddComponent(o, "LampSwitchOnController", {{"light", path + "/Light"}});
    const glm::vec4 metal{0.25f, 0.27f, 0.3f, 1.0f};
    // Solid: a car that leaves the road stops at the pole instead of passing through it.
    AddChild(o, Shape("Pole", "Cylinder", {0.0f, 3.0f, 0.0f}, {0.16f, 6.0f, 0.16f}, metal, true));
    AddChild(o, Shape("Arm", "Box", {0.0f, 5.95f, 0.6f}, {0.1f, 0.1f, 1.2f}, metal));
    Json head = Shape("Head", "Box", {0.0f, 5.85f, 1.2f}, {0.45f, 0.15f, 0.7f}, {1.0f, 0.9f, 0.7f, 1.0f});
    head["components"].back()["fields"]["emission"] = lit ? 1.0f : 0.15f;
    AddChild(o, std::move(head));
    Json light = Object("Light");
    Place(light, {0.0f, kLampHeight, 1.2f});
    light["active"] = lit;
    AddComponent(light, "Light",
                 {{"type", "Point"},
                  {"color", Vec(glm::vec4(1.0f, 0.85f, 0.6f, 1.0f))},
                  {"intensity", 1.6f},
                  {"range", 16.0f}});
    // The pool of light on the pavement and the kerbside lane, as the eye
    // sees a lamp at night: the renderer lights only the nearest few lamps
    // per mesh, so the lamp alone leaves most pavements dark. It goes on and
    // off with the lamp's light, whose child it is; a see-through glowing
    // plane costs two triangles. Centred between the pole and the head.
    Json pool = Textured(Shape("Pool", "Plane", {0.0f, kPoolTop - kLampHeight, -0.5f}, {10.0f, 1.0f, 10.0f},
                               {1.0f, 0.86f, 0.62f, 0.9f}),
                         "lamp_pool.png", 0.0f);
    pool["components"].back()["fields"]["emission"] = 0.9f;
    AddChild(light, std::move(pool));
    AddChild(o, std::move(light));
    return o;
}

// The kerbstones: a light strip on the pavement's edge wherever it meets
// the road, round the lay-bys too. `cell` sides that a lay-by opens are cut
// where the lay-by runs.
void AddKerbs(const Block& b, glm::vec4 colour, Json& block) {
    constexpr float kKerb = 0.25f;
    constexpr float kKerbTop = kPavementTop + 0.003f;
    const Rect& c = b.cell;
    int n = 0;
    const auto strip = [&](const Rect& r) {
        if (r.Size().x > 0.01f && r.Size().y > 0.01f)
            AddChild(block, Decal("Kerb_" + std::to_string(++n), r, kKerbTop, colour));
    };
    // Along one side of the cell: from `lo` to `hi` on the side's axis, less every lay-by's span on it.
    const auto side = [&](bool alongX, float at, float inward) {
        std::vector<std::pair<float, float>> cuts;
        for (const Rect& bay : b.bays) {
            const bool touches = alongX
                                     ? (std::abs(bay.min.y - at) < 0.01f || std::abs(bay.max.y - at) < 0.01f)
                                     : (std::abs(bay.min.x - at) < 0.01f || std::abs(bay.max.x - at) < 0.01f);
            if (touches)
                cuts.push_back(alongX ? std::pair{bay.min.x, bay.max.x} : std::pair{bay.min.y, bay.max.y});
        }
        std::ranges::sort(cuts);
        float from = alongX ? c.min.x : c.min.y;
        const float end = alongX ? c.max.x : c.max.y;
        const auto piece = [&](float lo, float hi) {
            const float a = at;
            const float d = at + inward * kKerb;
            if (alongX)
                strip({{lo, std::min(a, d)}, {hi, std::max(a, d)}});
            else
                strip({{std::min(a, d), lo}, {std::max(a, d), hi}});
        };
        for (const auto& [lo, hi] : cuts) {
            piece(from, lo);
            from = std::max(from, hi);
        }
        piece(from, end);
    };
    side(true, c.min.y, 1.0f);
    side(true, c.max.y, -1.0f);
    side(false, c.min.x, 1.0f);
    side(false, c.max.x, -1.0f);
    // A lay-by's inner edges: its back and both ends, on the pavement beside it.
    for (const Rect& bay : b.bays) {
        const bool onSouth = std::abs(bay.min.y - c.min.y) < 0.01f;
        const bool onNorth = std::abs(bay.max.y - c.max.y) < 0.01f;
        const bool onWest = std::abs(bay.min.x - c.min.x) < 0.01f;
        const bool onEast = std::abs(bay.max.x - c.max.x) < 0.01f;
        if (onSouth || onNorth) {
            const float back = onSouth ? bay.max.y : bay.min.y;
            strip({{bay.min.x - kKerb, std::min(back, back + (onSouth ? kKerb : -kKerb))},
                   {bay.max.x + kKerb, std::max(back, back + (onSouth ? kKerb : -kKerb))}});
            strip({{bay.min.x - kKerb, bay.min.y}, {bay.min.x, bay.max.y}});
            strip({{bay.max.x, bay.min.y}, {bay.max.x + kKerb, bay.max.y}});
        } else if (onWest || onEast) {
            const float back = onWest ? bay.max.x : bay.min.x;
            strip({{std::min(back, back + (onWest ? kKerb : -kKerb)), bay.min.y - kKerb},
                   {std::max(back, back + (onWest ? kKerb : -kKerb)), bay.max.y + kKerb}});
            strip({{bay.min.x, bay.min.y - kKerb}, {bay.max.x, bay.min.y}});
            strip({{bay.min.x, bay.max.y}, {bay.max.x, bay.max.y + kKerb}});
        }
    }
}

// How a building's walls are dressed, picked per building so a block mixes them.
enum class Facade { kOffice, kGlass, kFlats };

Facade FacadeOf(const MapStyle& style, const Block& b, int building) {
    const int pick = (b.bx * 7 + b.bz * 13 + building * 5) % 3;
    if (style.europe)
        return pick == 0 ? Facade::kOffice : Facade::kFlats; // no glass towers in the old town
    return static_cast<Facade>(pick);
}

// One wall of a building: where it runs on the ground, which way is out,
// and whether it faces a street (a shopfront and windows) or the block's
// alleys (a plain wall).
struct Wall {
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    glm::vec2 out{0.0f}; // unit, away from the building
    bool street = false;
};

std::vector<Wall> WallsOf(const Block& b, const Rect& f) {
    constexpr float kOn = 0.01f;
    return {{{f.min.x, f.min.y}, {f.max.x, f.min.y}, {0.0f, -1.0f}, std::abs(f.min.y - b.lot.min.y) < kOn},
            {{f.min.x, f.max.y}, {f.max.x, f.max.y}, {0.0f, 1.0f}, std::abs(f.max.y - b.lot.max.y) < kOn},
            {{f.min.x, f.min.y}, {f.min.x, f.max.y}, {-1.0f, 0.0f}, std::abs(f.min.x - b.lot.min.x) < kOn},
            {{f.max.x, f.min.y}, {f.max.x, f.max.y}, {1.0f, 0.0f}, std::abs(f.max.x - b.lot.max.x) < kOn}};
}

// A strip on a wall's face from `bottom` up `height`: a plane stood upright
// a few centimetres out from the wall, facing out. Planes and not boxes: a
// long box's top, bottom and ends are more long thin triangles, and the
// software renderer's cost grows with every screen tile a triangle crosses.
Json Strip(const std::string& name, const Wall& w, float bottom, float height, glm::vec4 colour) {
    constexpr float kProud = 0.03f;
    const glm::vec2 c = 0.5f * (w.from + w.to) + w.out * kProud;
    // Turned up (-90 about x) the plane faces -z; the yaw turns that to `out`.
    const float yaw = std::atan2(-w.out.x, -w.out.y) * 180.0f / 3.14159265f;
    Json o = Object(name);
    o["position"] = Vec(Ground(c, bottom + 0.5f * height));
    o["rotation"] = Vec(glm::vec3(-90.0f, yaw, 0.0f));
    o["scale"] = Vec(glm::vec3(glm::length(w.to - w.from), 1.0f, height));
    AddComponent(o, "MeshRenderer", {{"mesh", "Plane"}, {"color", Vec(colour)}});
    return o;
}

glm::vec4 Darker(glm::vec4 c, float by) {
    return {c.r * by, c.g * by, c.b * by, c.a};
}

// The storeys of windows are the building box's texture, one storey of one
// bay a tile: far cheaper for the software renderer than a band of geometry
// per storey, which doubled the city's frame. A box's texture is tiled from
// its middle, so a tile a whole number of times into half the height puts a
// storey's floor on the ground and one under the roof: storeys come out
// between 3 m and 3.6 m.
float StoreyHeight(float height) {
    constexpr float kStorey = 3.3f;
    const float pairs = std::max(1.0f, std::round(height / (2.0f * kStorey)));
    return height / (2.0f * pairs);
}

Json BuildingBox(const MapStyle& style, const Block& b, const Building& building, int index, glm::vec4 wall) {
    const glm::vec2 c = building.footprint.Center();
    const glm::vec2 s = building.footprint.Size();
    const Facade facade = FacadeOf(style, b, index);
    const char* const names[] = {"facade_office", "facade_glass", "facade_flats"};
    // By night some buildings have their windows lit: a texture of lit
    // windows in dark walls, glowing by the building's emission.
    const bool lit = style.night && (b.bx + b.bz + index) % 3 != 0;
    const std::string texture = std::string(names[static_cast<int>(facade)]) + (lit ? "_lit" : "") + ".png";
    Json box = Textured(Shape("Building_" + std::to_string(index + 1), "Box",
                              Ground(c, kPavementTop + 0.5f * building.height), {s.x, building.height, s.y},
                              lit ? glm::vec4(1.0f) : wall, true),
                        texture, StoreyHeight(building.height));
    if (lit)
        box["components"].back()["fields"]["emission"] = 0.5f;
    return box;
}

// The street sides of a building at street level: a shopfront under a sign
// band, and a cornice at the roof edge; the roof over the windows' texture.
// Only the building's own box is solid.
void AddFacade(const MapStyle& style, const Block& b, const Building& building, int index, glm::vec4 wall,
               Json& block) {
    constexpr float kShopHeight = 3.0f;
    constexpr float kSignHeight = 0.7f;
    const glm::vec4 signs[] = {{0.75f, 0.18f, 0.15f, 1.0f},
                               {0.15f, 0.45f, 0.3f, 1.0f},
                               {0.16f, 0.3f, 0.6f, 1.0f},
                               {0.85f, 0.65f, 0.15f, 1.0f},
                               {0.3f, 0.3f, 0.32f, 1.0f}};
    const float base = kPavementTop;
    const float top = base + building.height;
    const std::string id = "Building_" + std::to_string(index + 1);
    const glm::vec4 sign = signs[static_cast<std::size_t>(b.bx + 2 * b.bz + index) % std::size(signs)];
    for (const Wall& w : WallsOf(b, building.footprint)) {
        if (!w.street)
            continue;
        Json shop = Strip(id + "_Shopfront", w, base + 0.3f, kShopHeight - 0.3f, {0.12f, 0.15f, 0.18f, 1.0f});
        if (style.night)
            shop["components"].back()["fields"]["emission"] = 0.35f;
        AddChild(block, std::move(shop));
        AddChild(block, Strip(id + "_Sign", w, base + kShopHeight, kSignHeight, sign));
        // The cornice stands out along the roof edge.
        const glm::vec2 along = glm::normalize(w.to - w.from);
        const float length = glm::length(w.to - w.from) + 0.6f;
        const glm::vec2 size = std::abs(along.x) > 0.5f ? glm::vec2(length, 0.35f) : glm::vec2(0.35f, length);
        const glm::vec2 c = 0.5f * (w.from + w.to) + w.out * 0.15f;
        AddChild(block, Shape(id + "_Cornice", "Box", Ground(c, top + 0.1f), {size.x, 0.5f, size.y},
                              Darker(wall, 0.75f)));
    }
    // Seen from above only (the minimap), so the windows stay off the roof.
    const glm::vec2 c = building.footprint.Center();
    const glm::vec2 s = building.footprint.Size();
    AddChild(block,
             Shape(id + "_Roof", "Plane", Ground(c, top + 0.02f), {s.x, 1.0f, s.y}, Darker(wall, 0.8f)));
}

// A street tree: a trunk and a crown over the pavement. The trunk is solid,
// as a lamp post is: a car that leaves the road stops at it.
Json Tree(glm::vec2 at, int n) {
    Json o = Object("Tree_" + std::to_string(n));
    Place(o, Ground(at, kPavementTop));
    AddChild(o, Shape("Trunk", "Cylinder", {0.0f, 1.4f, 0.0f}, {0.3f, 2.8f, 0.3f},
                      {0.35f, 0.26f, 0.18f, 1.0f}, true));
    const float size = 3.2f + 0.4f * static_cast<float>(n % 3);
    const glm::vec4 greens[] = {
        {0.24f, 0.42f, 0.2f, 1.0f}, {0.3f, 0.48f, 0.22f, 1.0f}, {0.2f, 0.36f, 0.22f, 1.0f}};
    AddChild(o, Shape("Crown", "Sphere", {0.0f, 2.6f + 0.5f * size, 0.0f}, {size, 0.9f * size, size},
                      greens[static_cast<std::size_t>(n) % std::size(greens)]));
    return o;
}

// A tile of the pavement's texture lies centred on its box, so a strip of
// it shows the slabs the whole box would when its middle lies a whole number
// of tiles from the box's middle. Shrinks `hole` (the lot over the box's
// middle), the strips reaching a little under it, until each strip cut round
// it does.
std::optional<std::vector<Rect>> StripsInStep(const Rect& whole, Rect hole) {
    constexpr float kNear = 1e-3f;
    constexpr float kTwoTiles = 2.0f * kPavementTile;
    // How far a strip's inner edge moves in so the strip spans an even
    // number of tiles less the box's far side `other`: its middle then lies
    // a whole number of tiles from the box's.
    const auto past = [&](float edge, float other) {
        const float off = edge - other - kTwoTiles * std::floor((edge - other) / kTwoTiles);
        return off < kNear || kTwoTiles - off < kNear ? 0.0f : kTwoTiles - off;
    };
    for (int axis = 0; axis < 2; ++axis) {
        if (hole.min[axis] > whole.min[axis] + kNear)
            hole.min[axis] += past(hole.min[axis], whole.max[axis]);
        if (hole.max[axis] < whole.max[axis] - kNear)
            hole.max[axis] -= past(-hole.max[axis], -whole.min[axis]);
        if (hole.max[axis] - hole.min[axis] < kNear)
            return std::nullopt;
    }
    std::vector<Rect> strips = Around(whole, {hole});
    for (const Rect& r : strips)
        for (int axis = 0; axis < 2; ++axis) {
            const float offset = r.Center()[axis] - whole.Center()[axis];
            if (std::abs(offset - kPavementTile * std::round(offset / kPavementTile)) > kNear)
                return std::nullopt;
        }
    return strips;
}

// What is seen of a piece of pavement: a frame of strips round the lot over
// its middle (which shaded every pixel of the lot twice). Where it can, each
// strip reaches a little under the lot so its slabs lie as on the whole
// piece; beside some lay-bys it cannot, and the strips end at the lot.
void AddPavementTop(const std::string& name, const Rect& whole, const std::optional<Rect>& lot,
                    const MapStyle& style, Json& block) {
    const auto top = [&](const std::string& id, const Rect& r) {
        AddChild(block, Textured(Slab(id, r, kPavementTop, kPavementTop, style.pavement), "pavement.png",
                                 kPavementTile));
    };
    if (!lot || !lot->Overlaps(whole)) {
        top(name, whole);
        return;
    }
    const Rect hole{glm::max(lot->min, whole.min), glm::min(lot->max, whole.max)};
    const std::vector<Rect> strips = StripsInStep(whole, hole).value_or(Around(whole, {hole}));
    int n = 0;
    for (const Rect& r : strips)
        top(name + "_" + std::to_string(++n), r);
}

// Each block is one root: its pavement and lot, its buildings and the
// lamps on its kerbs, so a scene loads in even batches.
void AddBlocks(const CityPlan& plan, const MapStyle& style, Json& roots) {
    std::vector<Json> blocks;
    for (const Block& b : plan.blocks) {
        Json o = Object(BlockName(b));
        // The lot lies over the pavement's middle; only the frame round it is drawn.
        // The fuel station's forecourt lies there in place of a lot.
        const std::optional<Rect> lot = !b.fuelStation     ? std::optional<Rect>(b.lot)
                                        : plan.fuelStation ? std::optional<Rect>(plan.fuelStation->forecourt)
                                                           : std::nullopt;
        if (b.bays.empty()) {
            AddChild(o, Collider("Pavement", b.cell, kPavementTop, kPavementTop));
            AddPavementTop("PavementTop", b.cell, lot, style, o);
        } else {
            int piece = 0;
            for (const Rect& r : Around(b.cell, b.bays)) {
                const std::string id = std::to_string(++piece);
                AddChild(o, Collider("Pavement_" + id, r, kPavementTop, kPavementTop));
                AddPavementTop("PavementTop_" + id, r, lot, style, o);
            }
            int bay = 0;
            for (const Rect& r : b.bays)
                AddChild(o, Slab("LayBy_" + std::to_string(++bay), r, kAsphaltTop, 0.01f, style.asphalt));
        }
        // Down to the ground, so nothing shows under its edge where the
        // pavement stops. Whole under the buildings: an eye inside one (the
        // chase camera swung through a wall) still sees it.
        if (!b.fuelStation)
            AddChild(o, Slab("Lot", b.lot, kLotTop, kLotTop, style.lotGround));
        int n = 0;
        for (const Building& building : b.buildings) {
            const glm::vec4 colour = style.buildingColours[static_cast<std::size_t>(building.palette) %
                                                           style.buildingColours.size()];
            AddChild(o, BuildingBox(style, b, building, n, colour));
            AddFacade(style, b, building, n, colour, o);
            ++n;
        }
        AddKerbs(b, style.kerb, o);
        blocks.push_back(std::move(o));
    }
    int tree = 0;
    for (const glm::vec2 at : plan.trees)
        for (std::size_t i = 0; i < plan.blocks.size(); ++i)
            if (plan.blocks[i].cell.Contains(at)) {
                AddChild(blocks[i], Tree(at, ++tree));
                break;
            }
    const bool lit = style.night;
    int n = 0;
    for (const Lamp& lamp : plan.lamps) {
        // The block whose cell holds the lamp.
        for (std::size_t i = 0; i < plan.blocks.size(); ++i) {
            if (!plan.blocks[i].cell.Contains(lamp.spot.position))
                continue;
            const std::string path = BlockName(plan.blocks[i]) + "/Lamp_" + std::to_string(++n);
            AddChild(blocks[i], LampObject(lamp, path, lit));
            break;
        }
    }
    for (Json& block : blocks)
        roots.push_back(std::move(block));
}

// The weather kinds the game manager's choice picks from: each entry is a
// template whose copy goes under the weather holder.
void AddWeather(Json& roots) {
    Json weather = Object("Weather");
    AddComponent(weather, "WeatherController",
                 {{"ListaDeVreme", Json::array({"prefab:CityWeatherClear", "prefab:CityWeatherOvercast",
                                                "prefab:CityWeatherRain"})}});
    roots.push_back(std::move(weather));
}

} // namespace

glm::vec3 Ground(glm::vec2 p, float y) {
    return {p.x, y, p.y};
}

void AddWorld(const CityPlan& plan, const MapStyle& style, Json& roots) {
    AddSun(style, roots);
    AddGround(plan, style, roots);
    AddStreets(plan, style, roots);
    AddBlocks(plan, style, roots);
    AddWeather(roots);
}

void AddTraffic(const CityPlan& plan, const MapStyle& style, Json& roots) {
    // Path nodes go on plan.streets' lanes (start and stop line, with the
    // crossing's exits as options), lights at the stop lines of crossings
    // with three or more approaches, pedestrian spawners on
    // plan.pavementPaths. Emitted once the traffic classes exist.
    (void)plan;
    (void)style;
    (void)roots;
}

} // namespace roamer::city
