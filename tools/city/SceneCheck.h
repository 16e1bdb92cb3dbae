#pragma once

// Loads generated scenes in the game itself, headless, as a player's load
// would: every component class registered, the load spread over frames.
// Reports what the game's log says went wrong and how long it took.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace roamer {
class GameSession;
}

namespace roamer::city {

struct LoadReport {
    int frames = 0; // until the scene was active
    double milliseconds = 0.0;
    std::vector<std::string> errors; // error lines while loading and in the first frames after
};

class SceneCheck {
public:
    explicit SceneCheck(const std::filesystem::path& assetsDirectory);
    ~SceneCheck();
    SceneCheck(const SceneCheck&) = delete;
    SceneCheck& operator=(const SceneCheck&) = delete;

    bool Knows(const std::string& componentType) const;
    LoadReport Load(int buildIndex);
    // Builds one prefab asset by name, as the game does on its first use.
    LoadReport LoadTemplate(const std::string& name);
    // Where a player's car is put or waits (the map's start, every house's
    // spawn, every parking quest's start volume and bays) must lie clear of
    // the traffic: a traffic car driving its path from node to node must
    // pass by without touching a car standing there. One line per place of
    // the loaded scene that does not.
    std::vector<std::string> PlacesInTrafficLanes() const;
    // Street trees (objects named "Tree_...") stand clear of what a driver or
    // a client needs: a traffic car's path, turns included; the lay-bys and
    // the way out of them; the places a car waits; zebra crossings and where
    // they meet the pavement; lamp posts; house doors and taxi clients. One
    // line per tree of the loaded scene that does not.
    std::vector<std::string> SceneryInTheWay() const;

private:
    std::filesystem::path dataDirectory;
    std::unique_ptr<GameSession> session;
};

} // namespace roamer::city
