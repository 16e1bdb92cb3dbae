/*
 * Watches the traffic cars from outside and turns what goes wrong into counters and error log
 * lines. Start takes the list of cars, spawners and light nodes once; LateUpdate then compares
 * each car with what was remembered of it in its Watched record, tests the car boxes against each
 * other and counts new pedestrians. The records carry state from frame to frame, so most findings
 * are changes or runs of frames rather than single readings. Findings about a car go through
 * Report.
 */
#include "traffic/TrafficMonitor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include <glm/geometric.hpp>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"
#include "traffic/IntersectieSemafoareController.h"
#include "traffic/PathCarController.h"
#include "traffic/PietonSpawnerController.h"
#include "traffic/SemaforController.h"
#include "traffic/TraficCarController.h"

namespace roamer {

namespace {

constexpr float kTippedUp = 0.5f;     // the car's up axis below this height: on its side or roof
constexpr float kFallenBelow = -2.0f; // under the road

// Distance from p to the segment a-b, on the ground plane.
float DistanceToSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec2 q{p.x, p.z}, u{a.x, a.z}, v{b.x, b.z};
    const glm::vec2 ab = v - u;
    const float lengthSquared = glm::dot(ab, ab);
    // t is the nearest point's share of the way, clamped so that points beyond an end measure to
    // that end; where a and b coincide it is 0, which avoids dividing by zero. For a (0, 0), b
    // (10, 0) and p (3, 4), t is 0.3 and the distance 4.
    const float t = lengthSquared > 0.0f ? glm::clamp(glm::dot(q - u, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return glm::length(q - (u + ab * t));
}

// One cycle of the lights: both phases and both yellows, in frames.
int CycleFrames(const IntersectieSemafoareController& timer) {
    // Zero keeps the division below valid, and in Start it leaves the stuck check off.
    if (timer.speedOfSpawning <= 0.0f)
        return 0;
    // A part step still takes a whole frame: 10 counted down by 4 gives 3 frames a phase.
    const int phase = static_cast<int>(std::ceil(timer.timeLeftDefault / timer.speedOfSpawning));
    return 2 * (phase + TrafficMonitor::kYellowFrames);
}

} // namespace

// offWayDistance and stuckFrames are settings the checks read; the other fields are results
// written here.
void TrafficMonitor::Reflect(Reflector& r) {
    r("nodeEntries", nodeEntries)("redStops", redStops)("pedestrianReleases", pedestrianReleases);
    r("carsWatched", carsWatched)("carsSwitchedOff", carsSwitchedOff)("carsLost", carsLost);
    r("carsStuck", carsStuck)("lastFinding", lastFinding)("offWayDistance", offWayDistance);
    r("stuckFrames", stuckFrames)("redRuns", redRuns)("carsOverlapping", carsOverlapping);
    r("mostCarsOverlapping", mostCarsOverlapping)("overlapFrames", overlapFrames)("carsLocked", carsLocked);
}

void TrafficMonitor::Start() {
    Engine& engine = Engine::Current();
    for (TraficCarController* car : engine.FindObjectsOfType<TraficCarController>(true)) {
        Watched w;
        w.car = car;
        w.target = car->pathToGo;
        // Until the first change of node, the car's way is measured from where it stands now.
        w.from = w.anchor = car->transform().position();
        // A car already held at the start is not counted as a red stop, since only a change of
        // this flag is.
        w.held = car->isSemaforInput;
        cars.push_back(w);
    }
    carsWatched = static_cast<int>(cars.size());
    for (PietonSpawnerController* spawner : engine.FindObjectsOfType<PietonSpawnerController>(true))
        spawners.emplace_back(spawner);
    // Walkers whose serial is not above this one do not count as releases.
    newestPedestrian = engine.NextSerial();
    for (const SemaforController* light : engine.FindObjectsOfType<SemaforController>(true))
        for (const Ref<PathCarController>& node : light->carPaths)
            if (const PathCarController* n = node.Get())
                lightNodes.push_back(n);
    // Sorted for the binary search in RedLightNodeUnder, which must use the same std::less. The
    // raw pointers are only compared there, not followed.
    std::sort(lightNodes.begin(), lightNodes.end(), std::less<>{});
    touching.reserve(16);
    // One place more than the cars, for the player's box. The entries point into cars, so cars
    // must not grow while they are in use.
    boxes.reserve(cars.size() + 1);
    // A positive value from outside wins; otherwise one full cycle of the lights is the limit, so
    // that waiting out a red is not taken for being stuck. Without a timer the check stays off.
    if (stuckFrames > 0)
        return;
    if (const auto* timer = engine.FindObjectOfType<IntersectieSemafoareController>())
        stuckFrames = CycleFrames(*timer);
}

void TrafficMonitor::LateUpdate() {
    carsSwitchedOff = 0;
    for (Watched& w : cars)
        Watch(w);
    CountOverlaps();
    CountReleases();
}

void TrafficMonitor::CountOverlaps() {
    boxes.clear();
    for (Watched& w : cars) {
        // Cleared for cars that are gone or switched off too, so their run of overlapping frames
        // ends below.
        w.inside = false;
        const TraficCarController* car = w.car.Get();
        CarBox box;
        if (car != nullptr && car->gameObject().activeInHierarchy() && CarBoxOf(car->gameObject(), box))
            boxes.emplace_back(box, &w);
    }
    if (const VehicleController* player = Vehicles::ActivePlayerVehicle()) {
        CarBox box;
        // The null record lets the player's car count in pairs without a run of its own.
        if (CarBoxOf(player->gameObject(), box))
            boxes.emplace_back(box, nullptr);
    }
    carsOverlapping = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const CarBox& a = boxes[i].first;
            const CarBox& b = boxes[j].first;
            // Cheap test first: boxes whose centres lie further apart than their two half
            // diagonals cannot meet. Halves of (1, 2, 2) have length 3 each, so centres 7 apart
            // are skipped.
            const float reach = glm::length(a.half) + glm::length(b.half);
            if (glm::distance(a.centre, b.centre) > reach || OverlapDepth(a, b) <= kOverlapDepth)
                continue;
            ++carsOverlapping;
            for (Watched* w : {boxes[i].second, boxes[j].second})
                if (w != nullptr)
                    w->inside = true;
        }
    mostCarsOverlapping = std::max(mostCarsOverlapping, carsOverlapping);
    // Sums pairs over frames: two pairs lasting ten frames add 20.
    overlapFrames += carsOverlapping;
    for (Watched& w : cars) {
        w.insideFrames = w.inside ? w.insideFrames + 1 : 0;
        // Equality, not greater-than, reports each unbroken run once; a car that gets free and
        // locks again is counted again. Two traffic cars locked together count as two.
        if (w.insideFrames != kLockedFrames + 1)
            continue;
        ++carsLocked;
        if (const TraficCarController* car = w.car.Get())
            Report(*car, "locked inside another car", car->transform().position());
    }
}

void TrafficMonitor::Watch(Watched& w) {
    const TraficCarController* car = w.car.Get();
    if (car == nullptr)
        return;
    const glm::vec3 at = car->transform().position();
    if (!car->gameObject().activeInHierarchy()) {
        ++carsSwitchedOff;
        // Time spent switched off must not count as standing still, so the stuck count starts
        // afresh from here.
        w.anchor = at;
        w.stillFrames = 0;
        return;
    }
    // This must come before CheckLost, which measures from w.from to the current node. With the
    // old start (0, 0) and a new node at (50, 50), a car rightly at the corner (50, 0) would seem
    // about 35 off its way.
    if (!(car->pathToGo.Handle() == w.target.Handle())) {
        ++nodeEntries;
        w.from = at;
        w.target = car->pathToGo;
    }
    WatchHold(w, *car, at);
    CheckLost(w, *car, at);
    CheckStuck(w, *car, at);
}

void TrafficMonitor::CheckLost(Watched& w, const TraficCarController& car, glm::vec3 at) {
    // A car is reported lost once at most, for the first cause that fits.
    if (w.lost)
        return;
    const char* what = nullptr;
    // The height of a unit up axis is the cosine of the tilt, so 0.5 means more than 60 degrees
    // from upright.
    if (car.transform().up().y < kTippedUp)
        what = "tipped over";
    else if (at.y < kFallenBelow)
        what = "fell through the road";
    else if (const PathCarController* node = car.pathToGo.Get();
             node != nullptr && DistanceToSegment(at, w.from, node->transform().position()) > offWayDistance)
        what = "left its way";
    if (what == nullptr)
        return;
    w.lost = true;
    ++carsLost;
    Report(car, what, at);
}

// A car is held by the node that braked it, and only a green stay in a node
// releases it. A light's node stands where cars stop for it, facing along its
// lane, its volume behind it: a car held there with its front still behind
// that line and then released while the node is still red or yellow was let
// go by some other node, and drives on through its red. (A car whose front
// was already past the line when the light turned goes on, as it should.)
void TrafficMonitor::WatchHold(Watched& w, const TraficCarController& car, glm::vec3 at) {
    if (car.isSemaforInput == w.held)
        return;
    w.held = car.isSemaforInput;
    if (w.held) {
        ++redStops;
        // Looked up at the moment of braking, while the car still touches the node. Null means no
        // light's red line lies ahead of it, and its release is then not judged.
        w.holder = RedLightNodeUnder(car);
        return;
    }
    const PathCarController* holder = w.holder.Get();
    w.holder = nullptr;
    // The light is read at the release, not at the stop: a holder that has turned green since
    // clears the car.
    if (holder == nullptr || holder->semafor == SemaforEnum::verde)
        return;
    ++redRuns;
    Report(car, ("ran the red light of " + holder->gameObject().Path()).c_str(), at);
}

PathCarController* TrafficMonitor::RedLightNodeUnder(const TraficCarController& car) {
    const GameObject* front = car.RayCasterPosFront.Get();
    if (front == nullptr)
        return nullptr;
    touching.clear();
    PhysicsWorld::Get().TouchingTriggers(car.gameObject(), touching);
    for (Collider* trigger : touching) {
        PathCarController* node = trigger->gameObject().GetComponent<PathCarController>();
        if (node == nullptr || node->semafor != SemaforEnum::rosu ||
            !std::binary_search(lightNodes.begin(), lightNodes.end(),
                                static_cast<const PathCarController*>(node), std::less<>{}))
            continue;
        const Transform& line = node->transform();
        // The dot product is the signed distance past the line: for a line at z = 10 facing +z, a
        // front at z = 8 gives -2 and is held by it, one at z = 11 gives +1 and is passed over.
        if (glm::dot(front->transform().position() - line.position(), line.forward()) < 0.0f)
            return node;
    }
    return nullptr;
}

void TrafficMonitor::CheckStuck(Watched& w, const TraficCarController& car, glm::vec3 at) {
    // Distance is taken from the anchor, not the last frame, so a slow crawl adds up and counts as
    // moving.
    if (glm::distance(at, w.anchor) > kMovedDistance) {
        w.anchor = at;
        w.stillFrames = 0;
        return;
    }
    ++w.stillFrames;
    // With a limit of 100 the 101st still frame reports. The stuck flag stays set afterwards, so a
    // car is counted once even if it moves on and stops again.
    if (w.stuck || stuckFrames <= 0 || w.stillFrames <= stuckFrames)
        return;
    w.stuck = true;
    ++carsStuck;
    Report(car, "stuck", at);
}

// A pedestrian goes under one of its spawner's spawn points when released;
// creation serials only grow, so the ones made since the last look are new.
void TrafficMonitor::CountReleases() {
    // Kept apart until all spawners are done: from 100, a walker 103 under one spawn point must
    // not hide walker 102 under the next.
    std::uint64_t newest = newestPedestrian;
    for (const Ref<PietonSpawnerController>& ref : spawners) {
        const PietonSpawnerController* spawner = ref.Get();
        const GameObject* spawns = spawner != nullptr ? spawner->posGO.Get() : nullptr;
        if (spawns == nullptr)
            continue;
        for (const Transform* spawn : spawns->transform().Children()) {
            const std::vector<Transform*>& walkers = spawn->Children();
            // Read from the back, where the newest children stand, so the first old serial ends
            // the search.
            for (auto it = walkers.rbegin(); it != walkers.rend(); ++it) {
                const std::uint64_t serial = (*it)->gameObject().CreationSerial();
                if (serial <= newestPedestrian)
                    break;
                ++pedestrianReleases;
                newest = std::max(newest, serial);
            }
        }
    }
    newestPedestrian = newest;
}

void TrafficMonitor::Report(const TraficCarController& car, const char* what, glm::vec3 at) {
    char place[64];
    // snprintf cuts the text to the buffer, so extreme coordinates shorten the message rather than
    // overrun it.
    std::snprintf(place, sizeof place, " at (%.1f, %.1f, %.1f)", static_cast<double>(at.x),
                  static_cast<double>(at.y), static_cast<double>(at.z));
    // Holds only the latest finding; earlier ones remain in the log.
    lastFinding = car.gameObject().Path() + " " + what + place;
    if (const PathCarController* target = car.pathToGo.Get())
        lastFinding += " heading for " + target->gameObject().Path();
    Engine::Current().log.Error("TrafficMonitor: " + lastFinding);
}

} // namespace roamer
