#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "traffic/TrafficSupport.h"

namespace roamer {

class Collider;
class PathCarController;
class PietonSpawnerController;
class TraficCarController;

// Test instrumentation, never part of a map a player loads: a script (the
// `attach` command) or a benchmark puts it into a running map. It watches the
// map's traffic and pedestrians, after every frame, and keeps counts a script
// or a test can read: nodes entered (a car's target moved on), stops at red
// (a car became held), pedestrians released, cars switched off now. It also
// keeps findings of cars that went wrong: lost (tipped over, fallen through
// the world, or far off the line from where it took up its target to that
// target) and stuck (not moved a metre in longer than one light cycle, held
// at a light or not: no light holds a car that long), each once per car; and
// every run through a red light (a car held with its front behind the line of
// a light's node, then released while that node was not green: another node
// let it go). It also counts cars inside each other (traffic cars and the
// player's car, boxes overlapping deeper than contact leaves them): the
// pairs now, the most pairs at once, pair-frames summed, and each car locked
// inside another for longer than a second as a finding. The cars and spawners are those of the scene when it
// starts. Findings go to the log as errors.
class TrafficMonitor : public Component {
    ROAMER_COMPONENT(TrafficMonitor)

public:
    static constexpr float kMovedDistance = 1.0f;
    static constexpr int kYellowFrames = 48; // 0.8 s at 60 frames a second

    int nodeEntries = 0;
    int redStops = 0;
    int pedestrianReleases = 0;
    int carsWatched = 0;
    int carsSwitchedOff = 0;
    int carsLost = 0;
    int carsStuck = 0;
    int redRuns = 0;
    int carsOverlapping = 0;     // pairs of cars inside each other now
    int mostCarsOverlapping = 0; // the most such pairs at once
    int overlapFrames = 0;       // such pairs summed over every frame watched
    int carsLocked = 0;          // times a car stayed inside another for longer than kLockedFrames
    static constexpr float kOverlapDepth = 0.1f; // deeper than contacts leave touching boxes
    static constexpr int kLockedFrames = 60;
    std::string lastFinding; // what the latest finding saw, with the car's path
    // A car further than this from the line from where it took up its target to the target is lost.
    float offWayDistance = 6.0f;
    // Frames a car may stand without being held by a red node; 0: one cycle of the map's lights.
    int stuckFrames = 0;

    void Reflect(Reflector& r) override;
    void Start() override;
    void LateUpdate() override;

private:
    struct Watched {
        Ref<TraficCarController> car;
        Ref<PathCarController> target;
        glm::vec3 from{0.0f}; // where it stood when it took up its target
        glm::vec3 anchor{0.0f};
        Ref<PathCarController> holder; // the light's node it was held in, if it was one
        int stillFrames = 0;
        int insideFrames = 0; // frames in a row this car has been inside another
        bool inside = false;  // inside another car in this frame
        bool held = false;
        bool lost = false;
        bool stuck = false;
    };

    void Watch(Watched& w);
    void CheckLost(Watched& w, const TraficCarController& car, glm::vec3 at);
    void CheckStuck(Watched& w, const TraficCarController& car, glm::vec3 at);
    void WatchHold(Watched& w, const TraficCarController& car, glm::vec3 at);
    PathCarController* RedLightNodeUnder(const TraficCarController& car);
    void CountReleases();
    void CountOverlaps();
    void Report(const TraficCarController& car, const char* what, glm::vec3 at);

    std::vector<Watched> cars;
    std::vector<Ref<PietonSpawnerController>> spawners;
    std::vector<const PathCarController*> lightNodes; // the nodes lights write into, sorted
    std::vector<Collider*> touching;                  // scratch, kept so a look allocates nothing
    std::vector<std::pair<CarBox, Watched*>> boxes;   // scratch: the cars' boxes this frame
    std::uint64_t newestPedestrian = 0;               // creation serial of the newest pedestrian counted
};

} // namespace roamer
