#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/ObjectRegistry.h"

namespace roamer {

class Component;
class Log;

// What a routine step asks for next.
struct RoutineStep {
    enum class Kind { NextFrame, Wait, Done };
    Kind kind = Kind::Done;
    double seconds = 0.0;

    static RoutineStep NextFrame() { return {Kind::NextFrame, 0.0}; }
    static RoutineStep Wait(double s) { return {Kind::Wait, s}; }
    static RoutineStep Done() { return {Kind::Done, 0.0}; }
};

using RoutineBody = std::function<RoutineStep()>;
using RoutineId = std::uint64_t;

// Per-frame routines in scaled game time, owned by a component. A routine's
// first step runs at once when it is started (unless it starts with a delay);
// a wait of S seconds resumes in the first later frame by which S seconds of
// scaled time have passed, so a paused game (time scale 0) holds every wait.
// A routine is dropped when its owner is destroyed or its owner's object is
// deactivated (disabling the component alone does not stop it), and when a
// step throws, which is logged.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Log& log) : log(log) {}
    RoutineId Start(Component& owner, RoutineBody body, double delaySeconds, std::int64_t frame);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    // Advances every routine by one frame of scaled time.
    void Step(double scaledDeltaTime, std::int64_t frame);
    std::size_t Count() const;

private:
    struct Routine {
        RoutineId id;
        ObjectHandle owner;
        RoutineBody body;
        double waitLeft;
        std::int64_t startFrame;
        bool stopped;
    };
    void Add(Routine routine);
    static bool Alive(const Routine& r);

    Log& log;
    std::vector<Routine> routines;
    std::vector<Routine> startedDuringStep;
    RoutineId nextId = 1;
    bool stepping = false;
};

} // namespace roamer
