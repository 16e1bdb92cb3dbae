/*
 * Turns what the engine does to a component into strings that a test can compare. Lifecycle hooks
 * pass through Record, which writes to the shared list and then runs the test's reaction.
 * Operations are reached by the names given in Reflect and bypass Record, so they trigger no
 * reaction.
 */
#include "support/Recorder.h"

#include <stdexcept>

#include <fmt/format.h>

namespace roamer::testing {

Calls* Recorder::hooks = nullptr;

void Recorder::Reflect(Reflector& r) {
    r("count", count)("speed", speed)("label", label)("target", target)("peer", peer)("targets", targets);
    r.Op("Ping", this, &Recorder::Ping);
    r.Op("TakeInt", this, &Recorder::TakeInt);
    r.Op("TakeFloat", this, &Recorder::TakeFloat);
    r.Op("TakeBool", this, &Recorder::TakeBool);
    r.Op("TakeString", this, &Recorder::TakeString);
    r.Op("Throw", this, &Recorder::Throw);
    r.Op("DestroyNow", this, &Recorder::DestroyNow);
    r.Op("DestroyLater", this, &Recorder::DestroyLater);
}

// The snapshots come before Record, whose reaction may change the fields.
void Recorder::Awake() {
    countAtAwake = count;
    positionAtAwake = transform().position();
    Record("Awake");
}

void Recorder::Ping() {
    calls.emplace_back("Ping");
}
void Recorder::TakeInt(int v) {
    calls.push_back(fmt::format("TakeInt {}", v));
}
void Recorder::TakeFloat(float v) {
    calls.push_back(fmt::format("TakeFloat {}", v));
}
void Recorder::TakeBool(bool v) {
    calls.push_back(fmt::format("TakeBool {}", v));
}
void Recorder::TakeString(const std::string& v) {
    calls.push_back("TakeString " + v);
}
void Recorder::Throw() {
    throw std::runtime_error("boom");
}
// Dereferences destroyOnCall, so a test must set it first.
void Recorder::DestroyNow() {
    Engine::Current().DestroyImmediately(*destroyOnCall);
}
void Recorder::DestroyLater() {
    Engine::Current().Destroy(destroyOnCall);
}

// The entry is added before the reaction runs, so hooks that the reaction sets off are listed
// after it.
void Recorder::Record(std::string_view hook) {
    if (hooks != nullptr)
        hooks->push_back(gameObject().name + "." + std::string(hook));
    if (react)
        react(*this, hook);
}

} // namespace roamer::testing
