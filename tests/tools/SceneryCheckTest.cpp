/*
 * Copies the assets into a temporary folder, generates the prefabs and one map into it, and asks
 * the scene check which trees are in the way. The scene is kept in memory as Json, and each check
 * writes it out and loads it again, so a planted tree counts only from the next check on. The test
 * expects no conflicts from the untouched scene, then plants four trees and looks for a matching
 * line for each.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "city/CityGenerator.h"
#include "city/SceneCheck.h"
#include "support/TempDirectory.h"

namespace roamer::city {
namespace {

// The European map as generated, with trees planted where none may stand,
// loaded by the game: the check names each of them.
class SceneryCheckTest : public ::testing::Test {
protected:
    // The check has to exist before the generators run, because they ask it through `known` which
    // component types it knows.
    void SetUp() override {
        std::filesystem::copy(ROAMER_ASSETS_DIR, assets.Path(), std::filesystem::copy_options::recursive);
        check = std::make_unique<SceneCheck>(assets.Path());
        const KnownComponent known = [this](const std::string& type) { return check->Knows(type); };
        for (const GeneratedFile& file : GeneratePrefabs(known))
            std::ofstream(assets.Path() / file.fileName, std::ios::binary) << file.text;
        map = StandardMaps().back();
        scene = Json::parse(GenerateScene(map, known).text);
    }

    // Searches depth first, a parent before its children, so the first match in that order wins;
    // null when no object has the name.
    static const Json* Find(const Json& objects, const std::string& name) {
        for (const Json& o : objects) {
            if (o.value("name", std::string()) == name)
                return &o;
            if (const auto children = o.find("children"); children != o.end())
                if (const Json* found = Find(*children, name))
                    return found;
        }
        return nullptr;
    }

    // Reads the object's own position field; a parent's position is not added.
    static glm::vec3 PositionOf(const Json& o) {
        const Json& p = o.at("position");
        return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    }

    void Plant(const std::string& name, glm::vec3 at) {
        Json tree{{"name", name}, {"position", Json::array({at.x, at.y, at.z})}};
        tree["children"] = Json::array({Shape("Trunk", "Cylinder", {0.0f, 1.4f, 0.0f}, {0.3f, 2.8f, 0.3f},
                                              glm::vec4(0.4f, 0.3f, 0.2f, 1.0f))});
        scene["objects"].push_back(std::move(tree));
    }

    // The stream is a temporary, so the file is flushed and closed at the end of that statement,
    // before Load reads it. Load errors fail the test without stopping it.
    std::vector<std::string> LoadAndCheck() {
        std::ofstream(assets.Path() / ("scenes/" + std::to_string(map.style.sceneIndex) + ".json"),
                      std::ios::binary)
            << scene.dump();
        const LoadReport report = check->Load(map.style.sceneIndex);
        for (const std::string& error : report.errors)
            ADD_FAILURE() << error;
        return check->SceneryInTheWay();
    }

    // Declared before `check`, so the folder outlives it on destruction.
    roamer::testing::TempDirectory assets;
    std::unique_ptr<SceneCheck> check;
    CityMap map;
    Json scene;
};

TEST_F(SceneryCheckTest, TreesInSomeonesWayAreNamedAndTheMapsOwnAreClear) {
    EXPECT_TRUE(LoadAndCheck().empty()) << "the generated trees";

    // These point into the array that Plant appends to, which may move its elements; the table
    // below copies the positions out before the first tree is planted.
    const Json* node = Find(scene["objects"], "TrafficStreet_0");
    const Json* lamp = Find(scene["objects"], "Lamp_1");
    const Json* zebra = Find(scene["objects"], "Zebra_0_0_0");
    const Json* house = Find(scene["objects"], "House_1");
    ASSERT_TRUE(node && lamp && zebra && house);
    const struct {
        const char* tree;
        glm::vec3 at;
        const char* says;
    } cases[] = {
        {"Tree_InLane", PositionOf(node->at("children")[0]), "from the traffic path"},
        {"Tree_AtLamp", PositionOf(*lamp) + glm::vec3(1.0f, 0.0f, 0.0f), "from a lamp post"},
        {"Tree_OnZebra", PositionOf(*zebra), "the zebra crossing"},
        // Before a house's door, beside its lay-by: in the way out of it too.
        {"Tree_AtDoor", PositionOf(*house), "stands in"},
    };
    for (const auto& c : cases)
        Plant(c.tree, c.at);
    const std::vector<std::string> conflicts = LoadAndCheck();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        // Name and reason must stand in the same line: a tree reported only for some other reason
        // does not count.
        const auto line = std::ranges::find_if(conflicts, [&](const std::string& l) {
            return l.find(c.tree) != std::string::npos && l.find(c.says) != std::string::npos;
        });
        EXPECT_NE(line, conflicts.end());
    }
}

} // namespace
} // namespace roamer::city
