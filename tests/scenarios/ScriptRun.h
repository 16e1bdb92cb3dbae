#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/JsonValue.h"

namespace roamer::testing {

// What a script run printed: its exit code, its output lines (each checked to
// be a JSON object whose first key is "line") and the runner's diagnostics.
struct ScriptRun {
    int exitCode = -1;
    std::vector<Json> lines;
    std::string diagnostics;

    const Json& Last() const { return lines.back(); }
    // The first output line with that key, or null.
    const Json* Find(const std::string& key) const {
        for (const Json& line : lines)
            if (line.contains(key))
                return &line;
        return nullptr;
    }
    std::vector<Json> All(const std::string& key) const {
        std::vector<Json> found;
        for (const Json& line : lines)
            if (line.contains(key))
                found.push_back(line);
        return found;
    }
};

// Runs a script in-process on the given assets and data directories, on the
// scripts' standard date, 14 March 2026 at noon.
inline ScriptRun RunScript(const std::filesystem::path& assets, const std::filesystem::path& data,
                           const std::string& script) {
    SessionOptions options;
    options.assetsDirectory = assets;
    options.dataDirectory = data;
    options.localDate = *DateTime::FromParts(2026, 3, 14, 12);
    std::ostringstream out, diagnostics;
    std::istringstream in(script);
    ScriptRun result;
    result.exitCode = ScenarioRunner(options, out, diagnostics).Run(in, "test.script");
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        Json parsed = Json::parse(line, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << "not JSON: " << line;
        EXPECT_TRUE(parsed.is_object() && parsed.begin().key() == "line")
            << "\"line\" is not first: " << line;
        result.lines.push_back(std::move(parsed));
    }
    result.diagnostics = diagnostics.str();
    return result;
}

} // namespace roamer::testing
