#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace roamer {

// Files from outside (saves, preferences, scenes, scripts) larger than this
// are damage, not data: the biggest scene is about a megabyte.
inline constexpr std::size_t kMaxOutsideFileBytes = std::size_t{64} << 20;

// Writes a whole file so that a crash, a full disk or a power cut part-way
// never leaves a half-written file in its place: the bytes go to a temporary
// file of a name of its own beside it (created exclusively, never through a
// link, so two writers or a planted link cannot take it over), are flushed to
// disk, the temporary file is renamed over the old one and the folder is
// flushed so that the rename itself survives. A link at `path` is replaced,
// never followed. Throws std::runtime_error with the reason when the write
// fails; the old file is untouched then.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         unsigned permissions = 0600);

// Called with each file WriteFileAtomically has put in place, so that a file
// system that lives in memory (the browser's) can write it through to
// lasting storage at once, and closing the page loses no save. None by
// default: the desktop's files are on disk when the write returns. Returns
// the hook it replaces.
using SavedFileHook = void (*)(const std::filesystem::path& path);
SavedFileHook SetSavedFileHook(SavedFileHook hook);

// The whole file, or none when it cannot be opened, is not a regular file or
// holds more than maxBytes; `why` (when given) says which.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::size_t maxBytes = kMaxOutsideFileBytes,
                                         std::string* why = nullptr);

// Whether path, once every link in it is followed, lies inside folder (also
// followed). False when either cannot be resolved.
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

// A file the game's data names, read from under `folder`: none when it is
// missing, lies outside the folder (through "../" or a link) or cannot be
// read; `why` says which, naming `folderName` for the player's log.
std::optional<std::string> ReadFileInFolder(const std::filesystem::path& folder, const std::string& name,
                                            std::string_view folderName, std::string& why);

// Whether a file name is one of WriteFileAtomically's temporary files, which a
// process killed mid-save leaves behind.
bool IsLeftoverTemporary(std::string_view fileName);

} // namespace roamer
