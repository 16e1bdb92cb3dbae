#pragma once

// The rewarded-video service as the game uses it: four operations, and the
// result of a shown video arriving later through a callback.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Reflection.h"

namespace roamer {

class Component;

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// What Show is given: the result callback, and optionally the component that
// asked. A result that arrives after that component is gone is dropped, so a
// requester never has to cancel anything when its scene goes away.
struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
    Ref<Component> requester;
};

class AdService {
public:
    virtual ~AdService() = default;

    // The engine's advertising service (the simulated one; there is no other here).
    static AdService& Get();

    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(std::string_view placement) const = 0;
    // Starts showing a placement. The callback always runs exactly once, on
    // the game thread, in a later frame update: never inside Show itself.
    virtual void Show(std::string_view placement, ShowOptions options) = 0;
};

// "finished", "skipped", "failed" (any case), as scripts and the command line write them.
std::optional<ShowResult> ParseShowResult(std::string_view text);
std::string_view ShowResultName(ShowResult result);

} // namespace roamer

ROAMER_ENUM(roamer::ShowResult, {"Failed", 0}, {"Skipped", 1}, {"Finished", 2})
