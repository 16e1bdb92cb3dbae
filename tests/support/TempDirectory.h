#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace roamer::testing {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the test ends.
class TempDirectory {
public:
    TempDirectory() {
        std::random_device seed;
        path = std::filesystem::temp_directory_path() /
               ("roamer-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path);
    }
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

} // namespace roamer::testing
