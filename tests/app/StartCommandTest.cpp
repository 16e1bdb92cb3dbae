// The start command where no display exists: `roamer` on its own says so
// and runs the assets' demo script headless, from a fresh data directory,
// its JSON lines on standard output. A stand-in demo keeps this quick; the
// real demo runs in full as the scenario.demo test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "support/TempDirectory.h"

namespace roamer::testing {
namespace {

// Unsets a variable for the test's length and puts it back after.
class WithoutVariable {
public:
    explicit WithoutVariable(const char* name) : name(name) {
        if (const char* value = std::getenv(name))
            saved = value;
        unsetenv(name);
    }
    ~WithoutVariable() {
        if (saved)
            setenv(name, saved->c_str(), 1);
    }
    WithoutVariable(const WithoutVariable&) = delete;
    WithoutVariable& operator=(const WithoutVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};

// Sends a standard stream into a string for the test's length.
class Capture {
public:
    explicit Capture(std::ostream& stream) : stream(stream), original(stream.rdbuf(text.rdbuf())) {}
    ~Capture() { stream.rdbuf(original); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::string Text() const { return text.str(); }

private:
    std::ostringstream text;
    std::ostream& stream;
    std::streambuf* original;
};

TEST(StartCommand, WithoutADisplayRunsTheDemoScriptHeadless) {
    TempDirectory assets;
    std::filesystem::create_directories(assets.Path() / "scenes");
    std::ofstream(assets.Path() / "scenes" / "0.json")
        << R"({"name": "Menu", "objects": [{"name": "Sign"}]})";
    std::ofstream(assets.Path() / "demo.script") << "say the demo runs at {@Sign.name}\nprofile\n";

    const WithoutVariable x11("DISPLAY");
    const WithoutVariable wayland("WAYLAND_DISPLAY");
    const std::string assetsOption = "--assets=" + assets.Path().string();
    std::vector<std::string> words{"roamer", assetsOption};
    std::vector<char*> argv{words[0].data(), words[1].data()};

    int code = -1;
    std::string out, err;
    {
        const Capture stdoutText(std::cout);
        const Capture stderrText(std::cerr);
        code = RunCommandLine(static_cast<int>(argv.size()), argv.data());
        out = stdoutText.Text();
        err = stderrText.Text();
    }
    EXPECT_EQ(code, 0) << err;
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_NE(out.find(R"({"line":0,"scene":0,"name":"Menu"})"), std::string::npos) << out;
    EXPECT_NE(out.find(R"({"line":1,"say":"the demo runs at Sign"})"), std::string::npos) << out;
    // A new player: nothing saved before the demo.
    EXPECT_NE(out.find(R"({"line":2,"profile":null})"), std::string::npos) << out;
}

} // namespace
} // namespace roamer::testing
