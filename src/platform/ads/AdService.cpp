/*
 * Hands the game its advertising service and turns show results into words and back; each name
 * written here parses to the same result again.
 */
#include "platform/ads/AdService.h"

#include <algorithm>
#include <cctype>

#include "platform/ads/SimulatedAdService.h"

namespace roamer {

AdService& AdService::Get() {
    return SimulatedAdService::Get();
}

std::optional<ShowResult> ParseShowResult(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values, so characters go through unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "finished")
        return ShowResult::Finished;
    if (lower == "skipped")
        return ShowResult::Skipped;
    if (lower == "failed")
        return ShowResult::Failed;
    // Only whole words match: "finish" gives no result.
    return std::nullopt;
}

std::string_view ShowResultName(ShowResult result) {
    switch (result) {
    case ShowResult::Failed:
        return "failed";
    case ShowResult::Skipped:
        return "skipped";
    case ShowResult::Finished:
        return "finished";
    }
    return "failed";
}

} // namespace roamer
