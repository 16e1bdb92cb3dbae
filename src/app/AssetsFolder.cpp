/*
 * Works out which folder the program runs from and, starting there or from a folder the player
 * named, where the assets are. ProgramDirectory supplies the kind of path that FindAssetsFolder
 * expects in programDirectory. The file queries take an error_code, so a missing or unreadable
 * folder ends in an empty path or an error text instead of an exception.
 */
#include "app/AssetsFolder.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <unistd.h>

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
    // From /opt/game/bin the first candidate becomes /opt/game/share/open-lane-roamer/assets; the
    // ".." is removed in the text alone, without asking the disk. An absolute
    // ROAMER_INSTALLED_ASSETS would replace programDirectory altogether.
    return {(programDirectory / ROAMER_INSTALLED_ASSETS).lexically_normal(), programDirectory / "assets"};
}

AssetsFolder FindAssetsFolder(const AssetsSearch& search) {
    if (!search.named.empty()) {
        const std::filesystem::path named = search.named;
        // A named folder that fails ends the search, so a mistyped name is reported and not hidden
        // by another folder.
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
        looked = "no folder: where this program is could not be found out";
    return {std::nullopt, "cannot find the game's assets folder (looked in " + looked +
                              "); name it with --assets DIR or ROAMER_ASSETS"};
}

std::filesystem::path ProgramDirectory(const char* argv0) {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && executable.is_absolute())
        return executable.parent_path();
    const char* path = std::getenv("PATH");
    return ProgramDirectoryFromName(argv0 != nullptr ? argv0 : "", path != nullptr ? path : "");
}

std::filesystem::path ProgramDirectoryFromName(std::string_view argv0, std::string_view searchPath) {
    if (argv0.empty())
        return {};
    std::error_code error;
    std::filesystem::path program = argv0;
    // A bare name was found on PATH by the shell; look it up the same way.
    if (argv0.find('/') == std::string_view::npos) {
        program.clear();
        while (program.empty() && !searchPath.empty()) {
            // An empty entry in the list gives argv0 alone, which means the current directory, as
            // in the shell.
            const std::size_t colon = std::min(searchPath.find(':'), searchPath.size());
            const std::filesystem::path candidate =
                std::filesystem::path(searchPath.substr(0, colon)) / argv0;
            // Directories can pass the X_OK test too, hence the second check.
            if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate, error))
                program = candidate;
            // The last entry has no colon, so colon equals the size; without the min,
            // remove_prefix would run past the end.
            searchPath.remove_prefix(std::min(colon + 1, searchPath.size()));
        }
        if (program.empty())
            return {};
    }
    const std::filesystem::path absolute = std::filesystem::absolute(program, error);
    // After a failed absolute the second call is skipped, so its error survives to the return
    // below.
    const std::filesystem::path resolved =
        error ? absolute : std::filesystem::weakly_canonical(absolute, error);
    return error ? std::filesystem::path{} : resolved.parent_path();
}

} // namespace roamer
