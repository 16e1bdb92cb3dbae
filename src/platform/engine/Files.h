#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace roamer {

// Writes a whole file so that a crash or a full disk part-way never leaves a
// half-written file in its place: the bytes go to a temporary file beside it,
// are flushed to disk, and the temporary file is then renamed over the old
// one. Throws std::runtime_error with the reason when the write fails; the
// old file is untouched then.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The whole file, or none when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

} // namespace roamer
