#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "support/EngineTest.h"

namespace roamer::testing {
namespace {

TEST_F(EngineTest, NowWithASetDateIsNoonOfThatDate) {
    EngineOptions options;
    options.localDate = DateTime::Parse("2024-05-17T08:30:15.250");
    StartEngine(options);
    EXPECT_EQ(engine->application.Now().ToString(), "2024-05-17T12:00:00.000");
    engine->application.SetLocalDate(DateTime::Parse("2025-12-31"));
    EXPECT_EQ(engine->application.Now().ToString(), "2025-12-31T12:00:00.000");
}

TEST_F(EngineTest, OpenUrlOpensOnlyHttpAndHttpsAddresses) {
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/offers?car=7&page=2", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"http://a", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com", false},
        {"http://x y", false},
        {" http://example.com", false},
        {"http://example.com\n", false},
        {"http://example.com\t--new-window", false},
        {std::string("https://example.com\0evil", 24), false},
        {"http://", false},
        {"https://", false},
        {"httpx://example.com", false},
        {"example.com", false},
        {"", false},
    };
    Application& application = engine->application;
    std::vector<std::string> opened;
    application.urlOpener = [&](const std::string& url) { opened.push_back(url); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        engine->log.Clear();
        EXPECT_EQ(application.OpenURL(c.url), c.opens);
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        EXPECT_EQ(Errors().size(), c.opens ? 0u : 1u) << ErrorsText(Errors());
    }
    std::vector<std::string> accepted;
    for (const Case& c : cases)
        if (c.opens)
            accepted.push_back(c.url);
    EXPECT_EQ(application.OpenedUrls(), accepted) << "refused addresses are not recorded";
}

// Two copies on one data directory would replace each other's saves; the
// second refuses to start, and once the first has ended a new one starts.
TEST_F(EngineTest, OneGamePerDataDirectory) {
    EngineOptions options;
    options.assetsDirectory = assets;
    options.dataDirectory = data;
    EXPECT_THROW(Engine second(options), std::runtime_error);
    // What a save killed mid-way left behind goes when the next game takes the directory.
    std::ofstream(data / "openLaneRoamerPD2.txt.tmp-4242-0123456789abcdef") << "half a save";
    std::ofstream(data / "notes.tmp") << "the player's own";
    engine.reset();
    EXPECT_NO_THROW(StartEngine());
    EXPECT_FALSE(std::filesystem::exists(data / "openLaneRoamerPD2.txt.tmp-4242-0123456789abcdef"));
    EXPECT_TRUE(std::filesystem::exists(data / "notes.tmp"));
}

// Sets an environment variable for one scope, or removes it (none).
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, std::optional<std::string> value) : name(name) {
        if (const char* old = std::getenv(name))
            previous = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvironmentVariable() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

// With no home folder known the saves go under the system's temporary
// folder, which every user shares: the folder is this user's alone, and one
// planted there by someone else (here: a link) is refused.
TEST_F(EngineTest, TheFallbackDataDirectoryIsTheUsersOwn) {
    TempDirectory shared;
    EnvironmentVariable noXdg("XDG_DATA_HOME", std::nullopt);
    EnvironmentVariable noHome("HOME", std::nullopt);
    EnvironmentVariable temporary("TMPDIR", shared.Path().string());
    const std::filesystem::path folder = Application::DefaultDataDirectory();
    EXPECT_EQ(folder.parent_path(), shared.Path());
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, ::getuid());
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    std::filesystem::remove(folder);
    std::filesystem::create_directory(shared.Path() / "elsewhere");
    std::filesystem::create_directory_symlink(shared.Path() / "elsewhere", folder);
    EXPECT_THROW(Application::DefaultDataDirectory(), std::runtime_error);
}

// Every opened link starts an opener; once it is done nothing of it stays
// (no zombie process for the rest of a long session).
TEST_F(EngineTest, OpenedLinksLeaveNoProcessBehind) {
    TempDirectory bin;
    const std::filesystem::path pidFile = bin.Path() / "pid";
    std::ofstream(bin.Path() / "xdg-open") << "#!/bin/sh\necho $$ > " << pidFile.string() << ".part\nmv "
                                           << pidFile.string() << ".part " << pidFile.string() << "\n";
    std::filesystem::permissions(bin.Path() / "xdg-open", std::filesystem::perms::owner_all);
    EnvironmentVariable path("PATH", bin.Path().string() + ":/usr/bin:/bin");
    Application::OpenWithSystemBrowser("https://example.com");

    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!std::filesystem::exists(pidFile) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(std::filesystem::exists(pidFile)) << "the opener did not run";
    std::string pid;
    std::ifstream(pidFile) >> pid;
    const std::filesystem::path process = "/proc/" + pid;
    while (std::filesystem::exists(process) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(std::filesystem::exists(process)) << "opener " << pid << " is still there (a zombie)";
}

} // namespace
} // namespace roamer::testing
