/*
 * Turns a city plan and the shared templates into the text of JSON files, pruning unknown
 * components from each object tree before counting and writing it.
 */
#include "city/CityGenerator.h"

namespace roamer::city {

GeneratedFile GenerateScene(const CityMap& map, const KnownComponent& known) {
    GeneratedFile file;
    file.fileName = "scenes/" + std::to_string(map.style.sceneIndex) + ".json";
    Json roots = BuildScene(PlanCity(map.params), map.style);
    for (Json& root : roots)
        PruneComponents(root, known, file.skipped);
    file.objects = 0;
    for (const Json& root : roots)
        file.objects += CountObjects(root);
    file.text = WriteScene(map.style.sceneName, map.style.ambientIntensity, roots);
    return file;
}

std::vector<GeneratedFile> GeneratePrefabs(const KnownComponent& known) {
    std::vector<GeneratedFile> files;
    std::map<std::string, Json> prefabs = BuildPrefabs();
    // merge keeps an entry whose key is already present, so a traffic template with a duplicate
    // name would be left out.
    prefabs.merge(BuildTrafficPrefabs());
    for (auto& [name, prefab] : prefabs) {
        GeneratedFile file;
        file.fileName = "prefabs/" + name + ".json";
        PruneComponents(prefab, known, file.skipped);
        file.objects = CountObjects(prefab);
        // Stamped after pruning and counting, which see only the object tree.
        prefab["generatedBy"] = kGeneratedBy;
        file.text = prefab.dump(2) + "\n";
        files.push_back(std::move(file));
    }
    return files;
}

} // namespace roamer::city
