// What the player does on a map: the map controller and spawn point, the
// houses, the taxi clients and destinations, the parking quests and the fuel
// station.

#include <string>

#include "city/CityFigure.h"
#include "city/CityScene.h"

namespace roamer::city {
namespace {

constexpr float kSpawnLift = 0.05f; // a car is put down just above the road
constexpr float kMinimapIconSize = 9.0f;
constexpr float kHomeIconReach = 60.0f; // inside the minimap's first zoom steps

Json Relative(Json object, glm::vec3 local, float yaw = 0.0f) {
    Place(object, local, yaw);
    return object;
}

// A flat icon under the minimap camera. Facing up, it is culled from below,
// so the chase camera never sees it.
Json MinimapIcon(glm::vec4 colour, const std::string& houseController = {}) {
    Json icon = Shape("MinimapIcon", "Plane", {0.0f, kIconHeight, 0.0f},
                      {kMinimapIconSize, 1.0f, kMinimapIconSize}, colour);
    icon["components"].back()["fields"]["emission"] = 1.0f;
    Json fields{{"MinimapSize", kHomeIconReach}, {"isHouse", !houseController.empty()}};
    if (!houseController.empty())
        fields["houseController"] = houseController;
    AddComponent(icon, "ClampMinimapController", std::move(fields));
    return icon;
}

void AddMapController(const CityPlan& plan, const MapStyle& style, Json& roots) {
    Json spawn = Object("StandardSpawn");
    Place(spawn, Ground(plan.standardSpawn.position, kSpawnLift), plan.standardSpawn.yaw);
    roots.push_back(std::move(spawn));

    Json controller = Object("CityMap");
    if (style.europe)
        AddComponent(controller, "EuropeController",
                     {{"standardSpanPos", "StandardSpawn"},
                      {"dayDirectionalLight", "Sun"},
                      {"maxDayIntensity", 1.4f},
                      {"maxAmbientalIntensity", 0.7f},
                      {"minAmbientalIntensity", 0.2f},
                      {"oraCuIntensitateMaxima", 14},
                      {"firstTaxiCursa", "FirstFare"},
                      {"firstPointer", "FirstFare/FirstPointer"}});
    else
        AddComponent(controller, "UsCityController", {{"standardSpanPos", "StandardSpawn"}});
    roots.push_back(std::move(controller));
}

void AddHouses(const CityPlan& plan, const MapStyle& style, Json& roots) {
    Json houses = Object("Houses");
    for (const House& h : plan.houses) {
        const std::string name = "House_" + std::to_string(h.id);
        const std::string path = "Houses/" + name;
        const glm::vec2 door = h.door.Center();
        Json o = Object(name);
        o["tag"] = "HouseHolder";
        Place(o, Ground(door, kPavementTop));
        const glm::vec2 doorSize = h.door.Size();
        AddTrigger(o, {doorSize.x, 3.0f, doorSize.y}, {0.0f, 1.5f, 0.0f});
        AddComponent(o, "HouseHolderController",
                     {{"Id", h.id},
                      {"gameSceneIndex", style.sceneIndex},
                      {"price", h.price},
                      {"spawnPosition", path + "/SpawnPosition"},
                      {"modalBuySetSaveHouse", "prefab:CityHouseModal"}});
        const glm::vec2 spawn = h.spawn.position - door;
        AddChild(
            o, Relative(Object("SpawnPosition"), {spawn.x, kSpawnLift - kPavementTop, spawn.y}, h.spawn.yaw));
        const glm::vec2 c = h.building.footprint.Center() - door;
        const glm::vec2 s = h.building.footprint.Size();
        const float wallHeight = h.building.height;
        const glm::vec4 walls{0.86f, 0.8f, 0.7f, 1.0f};
        const glm::vec4 roof{0.6f, 0.25f, 0.2f, 1.0f};
        AddChild(o,
                 Shape("Walls", "Box", {c.x, 0.5f * wallHeight, c.y}, {s.x, wallHeight, s.y}, walls, true));
        AddChild(o,
                 Shape("Roof", "Box", {c.x, wallHeight + 0.4f, c.y}, {s.x + 1.0f, 0.8f, s.y + 1.0f}, roof));
        AddChild(o, Shape("Door", "Box", {c.x, 1.1f, c.y - 0.5f * s.y - 0.05f}, {1.4f, 2.2f, 0.1f},
                          {0.35f, 0.22f, 0.12f, 1.0f}));
        AddChild(o, Shape("Drive", "Box", {0.0f, 0.003f, 0.0f}, {doorSize.x, 0.006f, doorSize.y},
                          {0.5f, 0.48f, 0.45f, 1.0f}));
        AddChild(o, MinimapIcon(kHouseIconColour, path));
        AddChild(houses, std::move(o));
    }
    roots.push_back(std::move(houses));
}

// A client standing at the kerb, facing the road; its volume reaches over
// the near lane, so a car that pulls up beside it enters, and 5 m either
// way along the street, so a car arriving at 20 km/h that brakes gently a
// second after the offer shows stops with the offer still open.
Json TaxiClient(const std::string& name, const Spot& at, const std::string& title,
                const std::string& subtitle, float time) {
    Json o = Object(name);
    Place(o, Ground(at.position, kPavementTop), at.yaw);
    AddTrigger(o, {10.0f, 3.0f, 6.0f}, {0.0f, 1.5f, 3.0f});
    AddComponent(o, "TaxiClientController",
                 {{"modalStart", "prefab:CityTaxiStartModal"},
                  {"modalFinish", "prefab:CityTaxiFinishModal"},
                  {"modalFinishFail", "prefab:CityTaxiFailModal"},
                  {"modalStartTitle", title},
                  {"modalStartSubtitle", subtitle},
                  {"time", time},
                  {"buyTaxiCar", "prefab:CityNotATaxiNotice"},
                  {"destinationTemplate", "prefab:CityTaxiDestination"},
                  {"client", "prefab:CityTaxiPassenger"}});
    Json figure = Object("Figure");
    AddFigure(figure, kClientLook);
    AddChild(o, std::move(figure));
    Json hail = Shape("Hail", "Box", {0.0f, 2.3f, 0.0f}, {0.5f, 0.3f, 0.5f}, {1.0f, 0.85f, 0.1f, 1.0f});
    hail["components"].back()["fields"]["emission"] = 0.8f;
    AddChild(o, std::move(hail));
    // Clients show on the minimap where they stand; only marks that lead
    // somewhere are kept on its edge.
    Json icon = Shape("MinimapIcon", "Plane", {0.0f, kIconHeight, 0.0f},
                      {kMinimapIconSize, 1.0f, kMinimapIconSize}, kClientIconColour);
    icon["components"].back()["fields"]["emission"] = 1.0f;
    AddChild(o, std::move(icon));
    return o;
}

void AddTaxi(const CityPlan& plan, const MapStyle& style, Json& roots) {
    static const char* const kFares[][2] = {
        {"To the airport", "My flight leaves soon. Hurry!"},
        {"Downtown, please", "A meeting I cannot miss."},
        {"To the hospital", "Quickly, but carefully."},
        {"Across town", "Take the fastest way you know."},
        {"To the stadium", "The match starts any minute."},
        {"Home, please", "It has been a long day."},
        {"To the station", "My train will not wait."},
        {"To the harbour", "The ferry is about to leave."},
    };
    Json taxi = Object("TaxiClients");
    AddComponent(taxi, "TaxiClientSpawnerController",
                 {{"spawnablePos", "TaxiClients/Places"}, {"spawnableClients", "TaxiClients/Clients"}});
    Json places = Object("Places");
    for (std::size_t i = 0; i < plan.taxiPlaces.size(); ++i)
        AddChild(places, Relative(Object("Place_" + std::to_string(i + 1)),
                                  Ground(plan.taxiPlaces[i].position, kPavementTop), plan.taxiPlaces[i].yaw));
    AddChild(taxi, std::move(places));
    Json clients = Object("Clients");
    for (int i = 0; i < plan.params.taxiClients; ++i) {
        const auto& fare = kFares[static_cast<std::size_t>(i) % std::size(kFares)];
        AddChild(clients,
                 TaxiClient("Client_" + std::to_string(i + 1), plan.taxiPlaces[static_cast<std::size_t>(i)],
                            fare[0], fare[1], 60.0f + 10.0f * static_cast<float>(i % 4)));
    }
    AddChild(taxi, std::move(clients));
    roots.push_back(std::move(taxi));

    Json destinations = Object("TaxiDestinations");
    destinations["tag"] = "TaxiClientDestinationHolder";
    AddComponent(destinations, "TaxiClientDestinationController", {{"spawnablePos", "TaxiDestinations"}});
    for (std::size_t i = 0; i < plan.taxiDestinations.size(); ++i)
        AddChild(destinations,
                 Relative(Object("Destination_" + std::to_string(i + 1)),
                          Ground(plan.taxiDestinations[i].position), plan.taxiDestinations[i].yaw));
    roots.push_back(std::move(destinations));

    if (!style.europe)
        return;
    // The first-run player's fare, near home, shown by the map controller.
    Json first = TaxiClient("FirstFare", plan.firstFare, "Your first fare",
                            "Drive me to my stop to earn credits.", 90.0f);
    first["active"] = false;
    // The pointer stands over the client and goes with it when the fare
    // starts: its step is done, and it would hang over the countdown.
    Json pointer = Object("FirstPointer");
    pointer["active"] = false;
    Place(pointer, glm::vec3(0.0f), -plan.firstFare.yaw);
    Json arrow = Shape("Arrow", "Box", {0.0f, 4.2f, 0.0f}, {0.5f, 1.6f, 0.5f}, {0.2f, 0.8f, 1.0f, 1.0f});
    arrow["components"].back()["fields"]["emission"] = 1.0f;
    AddChild(pointer, std::move(arrow));
    Json tip = Shape("Tip", "Box", {0.0f, 3.2f, 0.0f}, {0.8f, 0.8f, 0.8f}, {0.2f, 0.8f, 1.0f, 1.0f});
    Rotate(tip, {45.0f, 0.0f, 45.0f});
    tip["components"].back()["fields"]["emission"] = 1.0f;
    AddChild(pointer, std::move(tip));
    AddChild(pointer, MinimapIcon({0.2f, 0.8f, 1.0f, 1.0f}));
    AddChild(first, std::move(pointer));
    roots.push_back(std::move(first));
}

// A small square in a bay, one of four under a parked car's corners. The
// object is scaled to the painted square so its own renderer is what the
// quest lights up (blue while free, green while the car stands on it); the
// volume rises 2 m above it.
Json ParkingPoint(int k, glm::vec2 local, float yaw) {
    constexpr float kPaint = 0.02f;
    constexpr float kSide = 0.6f;
    constexpr glm::vec4 kFree{0.2f, 0.5f, 1.0f, 0.6f};
    constexpr glm::vec4 kCovered{0.2f, 0.9f, 0.3f, 0.8f};
    Json point = Object("Point_" + std::to_string(k));
    Place(point, {local.x, 0.0f, local.y}, yaw, {kSide, kPaint, kSide});
    AddTrigger(point, {1.0f, 2.0f / kPaint, 1.0f}, {0.0f, 1.0f / kPaint, 0.0f});
    AddComponent(point, "MeshRenderer", {{"mesh", "Box"}, {"color", Vec(kFree)}, {"emission", 0.5f}});
    AddComponent(point, "ParkingPoint", {{"StandardMat", Vec(kFree)}, {"TouchedMat", Vec(kCovered)}});
    return point;
}

void AddQuests(const CityPlan& plan, Json& roots) {
    Json quests = Object("ParkingQuests");
    for (const ParkingQuest& q : plan.quests) {
        const std::string name = "Quest_" + std::to_string(q.number);
        const std::string path = "ParkingQuests/" + name;
        const glm::vec2 start = q.start.Center();
        Json o = Object(name);
        Place(o, Ground(start));
        const glm::vec2 size = q.start.Size();
        AddTrigger(o, {size.x, 3.0f, size.y}, {0.0f, 1.5f, 0.0f});
        Json points = Json::array();
        for (std::size_t k = 0; k < q.parkingPoints.size(); ++k)
            points.push_back(path + "/Spot/Point_" + std::to_string(k + 1));
        AddComponent(o, "QuestController",
                     {{"qustNumber", q.number},
                      {"timeToElaps", q.time},
                      {"offer", q.offer},
                      {"isLocation", false},
                      {"parkLocation", path + "/Target"},
                      {"parkingInstance", path + "/Spot"},
                      {"selfController", path},
                      {"parkingPoints", std::move(points)}});
        Json marker = Shape("StartMarker", "Box", {0.0f, 0.02f, 0.0f}, {size.x, 0.02f, size.y},
                            {0.25f, 0.5f, 1.0f, 0.6f});
        marker["components"].back()["fields"]["emission"] = 0.6f;
        AddChild(o, std::move(marker));
        AddChild(o, MinimapIcon(kQuestIconColour));
        const glm::vec2 target = q.target.position - start;
        AddChild(o, Relative(Object("Target"), {target.x, kPavementTop, target.y}));
        Json spot = Object("Spot");
        spot["active"] = false;
        Place(spot, {target.x, kPavementTop + 0.02f, target.y});
        for (std::size_t k = 0; k < q.parkingPoints.size(); ++k) {
            const glm::vec2 local = q.parkingPoints[k].position - q.target.position;
            AddChild(spot, ParkingPoint(static_cast<int>(k) + 1, local, q.parkingPoints[k].yaw));
        }
        // Shown with the spot while the quest runs: where to drive, kept on the minimap's edge.
        AddChild(spot, MinimapIcon(kDestinationColour));
        AddChild(o, std::move(spot));
        // The bay's own asphalt, always there, with the white lines of one
        // car's bay (2.6 x 5 m), open towards the street.
        AddChild(o, Shape("Bays", "Box", {target.x, kPavementTop + 0.004f, target.y}, {5.2f, 0.008f, 6.5f},
                          {0.24f, 0.24f, 0.26f, 1.0f}));
        constexpr glm::vec4 kLine{0.92f, 0.92f, 0.9f, 1.0f};
        for (const float side : {-1.3f, 1.3f})
            AddChild(o,
                     Shape(side < 0.0f ? "BayLineWest" : "BayLineEast", "Box",
                           {target.x + side, kPavementTop + 0.01f, target.y}, {0.12f, 0.008f, 5.0f}, kLine));
        AddChild(o, Shape("BayLineBack", "Box", {target.x, kPavementTop + 0.01f, target.y - 2.5f},
                          {2.72f, 0.008f, 0.12f}, kLine));
        AddChild(quests, std::move(o));
    }
    roots.push_back(std::move(quests));
}

// What makes the forecourt read as a fuel station from the street: the
// canopy's coloured fascia and its lights, islands under the pumps, the
// pumps' faces and hoses, the shop's glass front and a price sign by the
// road. Nothing here is solid; the pumps, pillars and shop are as they were.
void AddFuelStationDressing(const FuelStation& f, Json& o) {
    const glm::vec2 s = f.forecourt.Size();
    const glm::vec2 canopy = f.canopy.Size();
    const glm::vec4 red{0.85f, 0.2f, 0.15f, 1.0f};
    const glm::vec4 white{0.95f, 0.95f, 0.95f, 1.0f};
    // Round the canopy's upper edge, leaving its white underside and lights in view.
    AddChild(o,
             Shape("CanopyFascia", "Box", {0.0f, 5.3f, 0.0f}, {canopy.x + 0.2f, 0.5f, canopy.y + 0.2f}, red));
    AddChild(o, Shape("CanopyStripe", "Box", {0.0f, 5.35f, 0.0f}, {canopy.x + 0.25f, 0.12f, canopy.y + 0.25f},
                      white));
    Json lights = Shape("CanopyLights", "Box", {0.0f, 4.93f, 0.0f}, {canopy.x - 3.0f, 0.04f, canopy.y - 4.0f},
                        {1.0f, 0.98f, 0.9f, 1.0f});
    lights["components"].back()["fields"]["emission"] = 0.9f;
    AddChild(o, std::move(lights));
    for (float sx : {-3.0f, 3.0f}) {
        const std::string side = sx < 0 ? "West" : "East";
        AddChild(o, Shape("Island" + side, "Box", {sx, 0.08f, 0.0f}, {1.6f, 0.16f, 3.6f},
                          {0.7f, 0.7f, 0.68f, 1.0f}));
        // The pump's face towards either lane, its display lit, and a hose on its hook.
        for (float face : {-1.0f, 1.0f}) {
            const std::string id = side + (face < 0 ? "South" : "North");
            AddChild(o, Shape("PumpFace" + id, "Box", {sx, 1.1f, face * 0.27f}, {0.7f, 1.1f, 0.04f}, white));
            Json display = Shape("PumpDisplay" + id, "Box", {sx, 1.45f, face * 0.295f}, {0.5f, 0.25f, 0.02f},
                                 {0.3f, 0.9f, 0.5f, 1.0f});
            display["components"].back()["fields"]["emission"] = 0.8f;
            AddChild(o, std::move(display));
            AddChild(o, Shape("Hose" + id, "Cylinder", {sx + 0.3f, 0.9f, face * 0.3f}, {0.06f, 0.9f, 0.06f},
                              {0.1f, 0.1f, 0.1f, 1.0f}));
        }
        AddChild(o, Shape("PumpTop" + side, "Box", {sx, 1.95f, 0.0f}, {0.9f, 0.3f, 0.6f}, red));
    }
    const float shopFront = 0.5f * s.y - 9.0f; // the shop's side towards the pumps
    AddChild(o, Shape("ShopWindow", "Box", {0.0f, 1.5f, shopFront - 0.03f}, {12.0f, 2.2f, 0.06f},
                      {0.2f, 0.3f, 0.38f, 1.0f}));
    AddChild(o, Shape("ShopDoor", "Box", {5.0f, 1.1f, shopFront - 0.05f}, {1.6f, 2.2f, 0.08f},
                      {0.15f, 0.2f, 0.25f, 1.0f}));
    AddChild(o, Shape("ShopSign", "Box", {0.0f, 3.5f, shopFront - 0.1f}, {10.0f, 0.8f, 0.1f}, red));
    // The price sign on the forecourt's corner by the street.
    const glm::vec2 corner{0.5f * s.x - 2.0f, -0.5f * s.y + 2.0f};
    AddChild(o, Shape("PriceSignPole", "Box", {corner.x, 2.5f, corner.y}, {0.3f, 5.0f, 0.3f},
                      {0.3f, 0.3f, 0.32f, 1.0f}));
    Json board = Shape("PriceSign", "Box", {corner.x, 4.6f, corner.y}, {0.3f, 1.8f, 2.2f}, red);
    board["components"].back()["fields"]["emission"] = 0.3f;
    AddChild(o, std::move(board));
}

void AddFuelStation(const CityPlan& plan, Json& roots) {
    if (!plan.fuelStation)
        return;
    const FuelStation& f = *plan.fuelStation;
    Json o = Object("FuelStation");
    const glm::vec2 c = f.forecourt.Center();
    Place(o, Ground(c, kPavementTop));
    const glm::vec2 s = f.forecourt.Size();
    AddChild(o,
             Shape("Forecourt", "Box", {0.0f, 0.004f, 0.0f}, {s.x, 0.008f, s.y}, {0.3f, 0.3f, 0.32f, 1.0f}));
    const glm::vec2 canopy = f.canopy.Size();
    AddChild(
        o, Shape("Canopy", "Box", {0.0f, 5.2f, 0.0f}, {canopy.x, 0.5f, canopy.y}, {0.9f, 0.9f, 0.92f, 1.0f}));
    int n = 0;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            AddChild(o, Shape("Pillar_" + std::to_string(++n), "Box",
                              {sx * (0.5f * canopy.x - 0.5f), 2.5f, sz * (0.5f * canopy.y - 0.5f)},
                              {0.4f, 5.0f, 0.4f}, {0.85f, 0.2f, 0.15f, 1.0f}, true));
    for (float sx : {-3.0f, 3.0f})
        AddChild(o, Shape(sx < 0 ? "PumpWest" : "PumpEast", "Box", {sx, 0.9f, 0.0f}, {0.8f, 1.8f, 0.5f},
                          {0.85f, 0.2f, 0.15f, 1.0f}, true));
    AddChild(o, Shape("Shop", "Box", {0.0f, 2.0f, 0.5f * s.y - 5.0f}, {16.0f, 4.0f, 8.0f},
                      {0.92f, 0.9f, 0.85f, 1.0f}, true));
    AddFuelStationDressing(f, o);
    AddChild(o, MinimapIcon(kFuelIconColour));
    roots.push_back(std::move(o));
}

} // namespace

void AddGameplay(const CityPlan& plan, const MapStyle& style, Json& roots) {
    AddMapController(plan, style, roots);
    AddHouses(plan, style, roots);
    AddTaxi(plan, style, roots);
    AddQuests(plan, roots);
    AddFuelStation(plan, roots);
}

} // namespace roamer::city
