/*
 * Makes a scratch directory on construction, or throws, and deletes the whole tree on destruction.
 */
#include "support/TempDirectory.h"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace roamer::testing {

TempDirectory::TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "roamer-test-XXXXXX").string();
    // Replaces the X characters in pattern itself with the unique name.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "cannot make a scratch directory " + pattern);
    path = pattern;
}

TempDirectory::~TempDirectory() {
    // Keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace roamer::testing
