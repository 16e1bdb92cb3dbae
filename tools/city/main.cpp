// roamer_citygen: writes the city maps (scenes 2, 3 and 6) and their
// templates into the assets folder, then loads each map in the game,
// headless, and reports its size, load time and any errors, and any place
// a player's car waits that lies in the path of traffic, and any street
// tree that stands in someone's way.
//
//   roamer_citygen [--assets DIR] [--all-components] [--no-check]

#include <cstdio>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>

#include "city/CityGenerator.h"
#include "city/SceneCheck.h"

namespace {

// The text goes to a temporary file beside the target, which then takes the target's name, so a
// run stopped halfway through writing leaves the old file in place. The inner scope closes the
// stream before the rename. Binary mode keeps newlines as they are, so the file's size matches the
// text's.
bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << text;
        if (!out)
            return false;
    }
    std::filesystem::rename(temporary, path);
    return true;
}

void PrintSkipped(const roamer::city::GeneratedFile& file) {
    for (const auto& [type, count] : file.skipped)
        std::printf("    left out (not in this build): %s x%d\n", type.c_str(), count);
}

} // namespace

// Exits with 0 when all went well, 1 when a file could not be written and 2 when a written map
// failed its check; the option parser returns its own code for bad arguments or a help request.
int main(int argc, char** argv) {
    CLI::App app{"Generates the city maps"};
    std::filesystem::path assets = ROAMER_ASSETS_DIR;
    bool allComponents = false;
    bool noCheck = false;
    app.add_option("--assets", assets, "The assets folder to write into");
    app.add_flag("--all-components", allComponents, "Write component classes this build does not know too");
    app.add_flag("--no-check", noCheck, "Do not load the written maps");
    CLI11_PARSE(app, argc, argv);

    // Needed even with --no-check, since it also answers which component types this build knows.
    roamer::city::SceneCheck check(assets);
    // With --all-components the session is not asked and every type passes.
    const roamer::city::KnownComponent known = [&](const std::string& type) {
        return allComponents || check.Knows(type);
    };
    // The first file that cannot be written ends the run; those written before it stay.
    for (const roamer::city::GeneratedFile& file : roamer::city::GeneratePrefabs(known)) {
        if (!WriteFile(assets / file.fileName, file.text)) {
            std::fprintf(stderr, "cannot write %s\n", (assets / file.fileName).c_str());
            return 1;
        }
        PrintSkipped(file);
    }
    // Kept in a variable because the list is walked twice, once to write the maps and once to load
    // them.
    const std::vector<roamer::city::CityMap> maps = roamer::city::StandardMaps();
    for (const roamer::city::CityMap& map : maps) {
        const roamer::city::GeneratedFile file = roamer::city::GenerateScene(map, known);
        if (!WriteFile(assets / file.fileName, file.text)) {
            std::fprintf(stderr, "cannot write %s\n", (assets / file.fileName).c_str());
            return 1;
        }
        std::printf("%s (%s, %d x %d blocks): %d objects, %zu bytes\n", file.fileName.c_str(),
                    map.style.sceneName.c_str(), map.params.blocksX, map.params.blocksZ, file.objects,
                    file.text.size());
        PrintSkipped(file);
    }
    if (noCheck)
        return 0;
    // Checking starts only after every template and map is on disk.
    int failures = 0;
    for (const roamer::city::CityMap& map : maps) {
        // Load has to come first for each map, as the two placement checks below look at the scene
        // it loaded.
        const roamer::city::LoadReport report = check.Load(map.style.sceneIndex);
        std::printf("scene %d loads in %d frames, %.0f ms, %zu errors\n", map.style.sceneIndex, report.frames,
                    report.milliseconds, report.errors.size());
        for (const std::string& error : report.errors)
            std::printf("    %s\n", error.c_str());
        const std::vector<std::string> inLanes = check.PlacesInTrafficLanes();
        for (const std::string& conflict : inLanes)
            std::printf("    %s\n", conflict.c_str());
        const std::vector<std::string> inTheWay = check.SceneryInTheWay();
        for (const std::string& conflict : inTheWay)
            std::printf("    %s\n", conflict.c_str());
        // Counts maps, not problems: one with three errors and two blocked places adds 1, and a
        // map adds 0 only if all three lists are empty.
        failures += report.errors.empty() && inLanes.empty() && inTheWay.empty() ? 0 : 1;
    }
    return failures == 0 ? 0 : 2;
}
