#pragma once

#include <filesystem>

namespace roamer::testing {

// A fresh directory of its own under the system's temporary directory (made
// with mkdtemp, so two tests running at once never share one), removed with
// everything in it when it goes.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

} // namespace roamer::testing
