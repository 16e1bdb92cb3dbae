#pragma once

namespace roamer {

// Real time in, fixed simulation steps out: the window runs as many steps of
// `step` seconds before each drawn frame as the real time since the last one
// calls for, so the game moves at real speed whatever the drawing costs, and
// draws `Alpha()` of the way from the next-to-last step to the last.
//
// A frame's real time within a small tolerance of whole steps counts as
// those steps: a display at 60 Hz measures 16.6 or 16.8 ms, and without it
// the frames would alternate between no step and two. At most kMaxSteps run
// before one drawn frame; time beyond that (a stall, a debugger, a machine far
// too slow) is dropped, so the game slows down instead of spending ever more
// of each frame catching up.
class FramePacer {
public:
    static constexpr int kMaxSteps = 8;
    static constexpr double kTolerance = 0.05; // of a step

    explicit FramePacer(double step = 1.0 / 60.0) : step(step > 0.0 ? step : 1.0 / 60.0) {}

    // `realSeconds` since the last drawn frame (negative or not a number
    // counts as none); returns how many steps to run before drawing.
    int Advance(double realSeconds);
    // 0..1: how far real time has gone from the last step towards the next.
    float Alpha() const;
    double Step() const { return step; }

private:
    double step;
    double behind = 0.0; // real time not yet simulated
};

} // namespace roamer
