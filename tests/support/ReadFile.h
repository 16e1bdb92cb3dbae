#pragma once

// A file's bytes as they are on disk, read with no help from the code under
// test (an empty string when it cannot be opened).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace roamer::testing {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace roamer::testing
