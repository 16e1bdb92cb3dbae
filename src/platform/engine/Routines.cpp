/*
 * Runs step functions frame by frame against a countdown in scaled time. Start runs a body's first
 * step at once, unless it is delayed, and stores what the step asks for through Add; Step then
 * lowers each wait and calls the body again when it has run out. Stop and StopAll only set a flag,
 * which the sweep at the end of Step turns into removal, so the list keeps its size and order
 * while bodies run.
 */
#include "platform/engine/Routines.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"

namespace roamer {
namespace {
// Repeated subtraction leaves rounding residue: a wait of 1.0 cut by ten frames of 0.1 ends near
// 1.4e-16, not 0, and without this slack would cost an eleventh frame.
constexpr double kWaitTolerance = 1e-9;
}

RoutineId RoutineScheduler::Start(Component& owner, RoutineBody body, double delaySeconds,
                                  std::int64_t frame) {
    const RoutineId id = nextId++;
    double wait = delaySeconds;
    if (delaySeconds <= 0.0) {
        const RoutineStep step = body();
        if (step.kind == RoutineStep::Kind::Done)
            return id;
        wait = step.kind == RoutineStep::Kind::Wait ? step.seconds : 0.0;
    }
    Add({id, owner.Handle(), std::move(body), wait, frame, false});
    return id;
}

// A body may start routines while Step is calling it. Growing the main list then could move that
// very body to new storage in mid-call, so newcomers go to the second list.
void RoutineScheduler::Add(Routine routine) {
    (stepping ? startedDuringStep : routines).push_back(std::move(routine));
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto* list : {&routines, &startedDuringStep})
        for (Routine& r : *list)
            if (r.id == id)
                r.stopped = true;
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto* list : {&routines, &startedDuringStep})
        for (Routine& r : *list)
            if (r.owner == owner.Handle())
                r.stopped = true;
}

bool RoutineScheduler::Alive(const Routine& r) {
    if (r.stopped)
        return false;
    ObjectRegistry* registry = ObjectRegistry::Current();
    return registry != nullptr && registry->Find(r.owner) != nullptr;
}

void RoutineScheduler::Step(double scaledDeltaTime, std::int64_t frame) {
    stepping = true;
    // Indexing, not iterators: a step may stop other routines (flags only), and
    // routines started meanwhile wait in startedDuringStep.
    for (std::size_t i = 0; i < routines.size(); ++i) {
        Routine& r = routines[i];
        if (!Alive(r)) {
            r.stopped = true;
            continue;
        }
        if (r.startFrame == frame)
            continue; // started this frame: its time starts counting next frame
        r.waitLeft -= scaledDeltaTime;
        if (r.waitLeft > kWaitTolerance)
            continue;
        RoutineStep step;
        try {
            step = r.body();
        } catch (const std::exception& e) {
            // A routine that failed once would most likely fail every frame.
            routines[i].stopped = true;
            const auto* owner =
                static_cast<const Component*>(ObjectRegistry::Current()->Find(routines[i].owner));
            log.Error(std::string(owner != nullptr ? owner->TypeName() : "?") + " routine: " + e.what());
            continue;
        }
        Routine& after = routines[i];
        // A body that stopped its own routine keeps the flag, because only waitLeft is written
        // here. The new wait replaces the old remainder, so overshoot is not carried over.
        if (step.kind == RoutineStep::Kind::Done)
            after.stopped = true;
        else
            after.waitLeft = step.kind == RoutineStep::Kind::Wait ? step.seconds : 0.0;
    }
    stepping = false;
    std::erase_if(routines, [](const Routine& r) { return r.stopped; });
    for (Routine& r : startedDuringStep)
        routines.push_back(std::move(r));
    startedDuringStep.clear();
}

std::size_t RoutineScheduler::Count() const {
    std::size_t n = 0;
    for (auto* list : {&routines, &startedDuringStep})
        for (const Routine& r : *list)
            if (Alive(r))
                ++n;
    return n;
}

} // namespace roamer
