/*
 * Builds a mono 16-bit WAV file from float samples and saves it. EncodeWav assembles the bytes in
 * memory, header first, and WriteWav passes them to WriteFileAtomically, turning any standard
 * exception on the way into false.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include "platform/engine/Files.h"

namespace roamer {
namespace {

// Appends the low `size` bytes of value, least significant first as RIFF wants, whatever the
// machine's own byte order.
void Put(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

} // namespace

std::string EncodeWav(const std::vector<float>& samples, int sampleRate) {
    const auto rate = static_cast<std::uint32_t>(std::max(1, sampleRate));
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::string bytes;
    bytes.reserve(44 + dataSize);
    bytes += "RIFF";
    // The RIFF size leaves out its own 8 leading bytes: 44 of header less 8 is 36.
    Put(bytes, 36 + dataSize, 4);
    bytes += "WAVEfmt ";
    Put(bytes, 16, 4);
    Put(bytes, 1, 2); // PCM
    Put(bytes, 1, 2); // mono
    Put(bytes, rate, 4);
    Put(bytes, rate * 2, 4);
    Put(bytes, 2, 2);
    Put(bytes, 16, 2);
    bytes += "data";
    Put(bytes, dataSize, 4);
    for (float s : samples) {
        // NaN passes through clamp and has no defined rounding, so a non-finite sample becomes
        // silence.
        const float clamped = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        Put(bytes, static_cast<std::uint16_t>(value), 2);
    }
    return bytes;
}

bool WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate) {
    try {
        WriteFileAtomically(path, EncodeWav(samples, sampleRate));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace roamer
