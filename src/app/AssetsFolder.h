#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roamer {

// Where the game's assets are. A folder the player names wins (--assets, else
// $ROAMER_ASSETS) and is used as named; otherwise the game looks beside its
// own program, so an installed or copied game needs no compiled-in path:
//   1. the installed layout: <bin>/../share/open-lane-roamer/assets
//   2. the build tree: <build>/assets, which the build links to the source's assets
// A folder counts only if it holds a scenes/ folder, so a stray "assets" next
// to some other program is not mistaken for the game's.
struct AssetsSearch {
    // The folder the player named, and where they named it ("--assets" or
    // "ROAMER_ASSETS"); empty when they named none.
    std::string named;
    std::string namedBy;
    // The folder the running program is in.
    std::filesystem::path programDirectory;
};

struct AssetsFolder {
    // Set when found; otherwise error says every place the game looked.
    std::optional<std::filesystem::path> path;
    std::string error;
};

// The folders the game looks in, in order, when the player names none.
std::vector<std::filesystem::path> AssetsCandidates(const std::filesystem::path& programDirectory);

AssetsFolder FindAssetsFolder(const AssetsSearch& search);

// The running program's folder: from the kernel's link to the executable (so a
// start through a symlink still finds the real file), else from argv[0], a
// bare name looked up on PATH as the shell did (where /proc is not mounted,
// as in a fresh chroot); empty when neither says.
std::filesystem::path ProgramDirectory(const char* argv0);
// The argv[0] part of it, with PATH's folders given.
std::filesystem::path ProgramDirectoryFromName(std::string_view argv0, std::string_view searchPath);

} // namespace roamer
