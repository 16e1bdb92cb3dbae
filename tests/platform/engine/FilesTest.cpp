#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Files.h"
#include "support/ReadFile.h"
#include "support/TempDirectory.h"

namespace {

// Every fsync of this test program goes through here, so a test can see what
// was flushed; the real one runs as ever.
std::mutex syncedMutex;
std::vector<std::string> synced;

} // namespace

extern "C" int fsync(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n > 0) {
        const std::lock_guard lock(syncedMutex);
        synced.emplace_back(target, static_cast<std::size_t>(n));
    }
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace roamer::testing {
namespace {

// Two writers of one file (two copies of the game, once): every write
// succeeds and the file always holds one of them whole.
TEST(FilesTest, WritersOfOneFileNeverTakeEachOthersTemporaryFile) {
    TempDirectory folder;
    const std::filesystem::path file = folder.Path() / "profile";
    const std::string contents[2] = {std::string(5000, 'a'), std::string(7000, 'b')};
    int failures[2] = {0, 0};
    auto writer = [&](int who) {
        for (int i = 0; i < 300; ++i) {
            try {
                WriteFileAtomically(file, contents[who]);
            } catch (const std::runtime_error&) {
                ++failures[who];
            }
        }
    };
    std::thread first(writer, 0);
    std::thread second(writer, 1);
    for (int i = 0; i < 300; ++i) {
        const std::string now = ReadFile(file);
        EXPECT_TRUE(now.empty() || now == contents[0] || now == contents[1]) << now.size() << " bytes";
    }
    first.join();
    second.join();
    EXPECT_EQ(failures[0] + failures[1], 0);
    EXPECT_TRUE(ReadFile(file) == contents[0] || ReadFile(file) == contents[1]);
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename(), "profile") << "left behind";
}

// A link planted where the temporary file or the file itself goes (a shared
// folder) never receives the bytes: the file ends as a file of its own.
TEST(FilesTest, LinksPlantedBesideTheFileAreNeverFollowed) {
    TempDirectory folder;
    const std::filesystem::path victim = folder.Path() / "victim";
    std::ofstream(victim) << "precious";
    const std::filesystem::path file = folder.Path() / "profile";
    for (const std::string planted : {"profile.tmp", "profile"}) {
        SCOPED_TRACE(planted);
        std::filesystem::remove(file);
        std::filesystem::create_symlink(victim, folder.Path() / planted);
        WriteFileAtomically(file, "new save");
        EXPECT_EQ(ReadFile(victim), "precious");
        EXPECT_FALSE(std::filesystem::is_symlink(file));
        EXPECT_EQ(ReadFile(file), "new save");
        std::filesystem::remove(folder.Path() / "profile.tmp");
    }
}

// The rename only survives a power cut once the folder is flushed too.
TEST(FilesTest, TheFolderIsFlushedAfterTheFileIsReplaced) {
    TempDirectory folder;
    const std::filesystem::path file = folder.Path() / "profile";
    WriteFileAtomically(file, "first");
    {
        const std::lock_guard lock(syncedMutex);
        synced.clear();
    }
    WriteFileAtomically(file, "second");
    const std::lock_guard lock(syncedMutex);
    ASSERT_FALSE(synced.empty());
    EXPECT_EQ(std::filesystem::path(synced.back()), std::filesystem::canonical(folder.Path()));
}

} // namespace
} // namespace roamer::testing
