#include "app/AssetsFolder.h"

#include <string_view>

#ifndef ROAMER_INSTALLED_ASSETS
#define ROAMER_INSTALLED_ASSETS "../share/open-lane-roamer/assets"
#endif

namespace roamer {
namespace {

bool HoldsScenes(const std::filesystem::path& folder) {
    std::error_code ignored;
    return std::filesystem::is_directory(folder / "scenes", ignored);
}

} // namespace

std::vector<std::filesystem::path> AssetsCandidates(const std::filesystem::path& programDirectory) {
    if (programDirectory.empty())
        return {};
    return {(programDirectory / ROAMER_INSTALLED_ASSETS).lexically_normal(), programDirectory / "assets"};
}

AssetsFolder FindAssetsFolder(const AssetsSearch& search) {
    if (!search.named.empty()) {
        const std::filesystem::path named = search.named;
        if (HoldsScenes(named))
            return {named, {}};
        return {std::nullopt, "the assets folder " + named.string() + " (from " + search.namedBy +
                                  ") does not exist or has no scenes folder"};
    }

    const std::vector<std::filesystem::path> candidates = AssetsCandidates(search.programDirectory);
    for (const std::filesystem::path& candidate : candidates)
        if (HoldsScenes(candidate))
            return {candidate, {}};

    std::string looked;
    for (const std::filesystem::path& candidate : candidates)
        looked += (looked.empty() ? "" : ", ") + candidate.string();
    if (looked.empty())
        looked = "nowhere: the program's own folder is unknown";
    return {std::nullopt, "cannot find the game's assets folder (looked in " + looked +
                              "); name it with --assets DIR or ROAMER_ASSETS"};
}

std::filesystem::path ProgramDirectory(const char* argv0) {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && executable.is_absolute())
        return executable.parent_path();
    if (argv0 == nullptr || std::string_view(argv0).find('/') == std::string_view::npos)
        return {};
    const std::filesystem::path fromArgument = std::filesystem::weakly_canonical(argv0, error);
    return error ? std::filesystem::path{} : fromArgument.parent_path();
}

} // namespace roamer
