#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace roamer {

// Mono float samples (-1..1, clamped) as a 16-bit PCM WAV file's bytes, for
// listening to a recording of the mixer (AudioSystem::Record).
std::string EncodeWav(const std::vector<float>& samples, int sampleRate);
// Writes it atomically; false (and nothing half-written) when it cannot.
bool WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate);

} // namespace roamer
