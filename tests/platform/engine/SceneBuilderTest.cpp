/*
 * Checks how scene and prefab files become objects: copying, overrides, references, and the
 * refusal of bad input. The fixture writes a few prefabs, each test loads a scene from text, and
 * the objects are then looked up by path in the active scene and read through their Recorder
 * fields. The error log is the other half of the result, since a mistake is expected to be logged
 * with its place while the rest of the scene is still built. Tests that expect a good load
 * therefore check that the log is empty before they look at objects.
 */
#include <string>
#include <vector>

#include "support/EngineTest.h"

namespace roamer::testing {
namespace {

// A lamp with a bulb child: the root's Recorder points at the bulb and the
// bulb's back at the root, so each copy must point at itself.
constexpr const char* kLampPrefab = R"({"name": "Lamp", "tag": "Lampa",
    "components": [{"type": "Recorder", "fields": {"count": 1, "label": "lamp", "target": "Lamp/Bulb",
                                                   "targets": ["Lamp", "prefab:Cone"]}}],
    "children": [{"name": "Bulb", "position": [0, 3, 0],
                  "components": [{"type": "Recorder", "fields": {"peer": "Lamp", "speed": 2}}]}]})";

// A street of two lamps (one instance nested in a prefab file) and a scene
// that overrides, extends and refers into them.
constexpr const char* kStreetPrefab = R"({"name": "Street",
    "children": [{"prefab": "Lamp", "name": "Corner", "overrides": [
                     {"path": "Bulb", "component": "Recorder", "fields": {"target": "Street/Kerb"}}]},
                 {"name": "Kerb"}]})";

// Square comes first yet refers to Lamp2/Bulb, so references can only be resolved once the later
// objects exist. Lamp2 changes its copy in every way tested here: its own properties, overrides on
// the root (an empty path) and on the bulb, an extra component and an extra child.
constexpr const char* kTownScene = R"({"name": "Town", "objects": [
    {"name": "Square", "components": [{"type": "Recorder", "fields": {"target": "Lamp2/Bulb"}}]},
    {"prefab": "Lamp"},
    {"prefab": "Lamp", "name": "Lamp2", "tag": "Respawn", "layer": 8, "active": false, "position": [10, 0, 0],
     "overrides": [{"path": "", "component": "Recorder", "fields": {"count": 7, "peer": "Square"}},
                   {"path": "Bulb", "component": "Recorder", "fields": {"speed": 5}, "scale": [2, 2, 2]}],
     "components": [{"type": "Recorder", "fields": {"label": "added", "target": "Lamp2/Sign"}}],
     "children": [{"name": "Sign"}]},
    {"name": "Avenue", "children": [{"prefab": "Street"}]}
]})";

class SceneBuilderTest : public EngineTest {
protected:
    // The prefabs are on disk before a test loads anything, because scenes name them only by file
    // name without the extension.
    SceneBuilderTest() {
        WriteAsset("prefabs/Cone.json", R"({"name": "Cone"})");
        WriteAsset("prefabs/Lamp.json", kLampPrefab);
        WriteAsset("prefabs/Street.json", kStreetPrefab);
    }

    // Loads a scene from text as build index 1.
    void Load(const std::string& scene) {
        WriteAsset("scenes/1.json", scene);
        engine->scenes.LoadScene(1);
    }

    // Walks the active scene's roots, so inactive objects such as Lamp2 are found too. For
    // "Avenue/Street/Corner" the root is "Avenue" and "Street/Corner" is searched below it;
    // without a slash the whole path is the root's name. The result is null when nothing matches.
    GameObject* At(const std::string& path) const {
        const std::size_t slash = path.find('/');
        for (GameObject* root : engine->scenes.GetActiveScene().Roots()) {
            if (root->name != path.substr(0, slash))
                continue;
            if (slash == std::string::npos)
                return root;
            // A miss here goes on to the next root, so a second root of the same name still gets
            // its turn.
            if (Transform* found = root->transform().Find(path.substr(slash + 1)))
                return &found->gameObject();
        }
        return nullptr;
    }
    // Null covers both a missing object and one without a Recorder, so tests assert on it before
    // they read fields that might not be there.
    Recorder* RecorderAt(const std::string& path) const {
        GameObject* object = At(path);
        return object != nullptr ? object->GetComponent<Recorder>() : nullptr;
    }
};

TEST_F(SceneBuilderTest, InstancesCopyThePrefabThenApplyTheirOverrides) {
    Load(kTownScene);
    ASSERT_TRUE(Errors().empty()) << ErrorsText(Errors());

    Recorder* plain = RecorderAt("Lamp");
    ASSERT_NE(plain, nullptr) << "an unnamed instance takes the prefab's name";
    EXPECT_EQ(plain->gameObject().tag, "Lampa");
    EXPECT_EQ(plain->count, 1);
    EXPECT_EQ(plain->label, "lamp");

    GameObject* lamp2 = At("Lamp2");
    ASSERT_NE(lamp2, nullptr);
    EXPECT_EQ(lamp2->tag, "Respawn");
    EXPECT_EQ(lamp2->layer, 8);
    EXPECT_FALSE(lamp2->activeSelf());
    EXPECT_EQ(lamp2->transform().localPosition, glm::vec3(10, 0, 0));
    // The bulb's override sets a scale but no position, so the prefab's (0, 3, 0) must remain.
    EXPECT_EQ(At("Lamp2/Bulb")->transform().localPosition, glm::vec3(0, 3, 0))
        << "children keep the prefab's";

    Recorder* root2 = lamp2->GetComponent<Recorder>();
    EXPECT_EQ(root2->count, 7) << "root override";
    EXPECT_EQ(root2->label, "lamp") << "fields an override does not name stay the prefab's";
    EXPECT_EQ(root2->peer.Get(), RecorderAt("Square")) << "override refs are paths of the scene file";
    EXPECT_EQ(RecorderAt("Lamp2/Bulb")->speed, 5.0f) << "child override";
    EXPECT_EQ(RecorderAt("Lamp/Bulb")->speed, 2.0f) << "an override changes its own instance only";

    const auto& components = lamp2->Components();
    // The component added by the scene comes after the prefab's own, which is why GetComponent
    // above gave the one with count 7 and this one is reached by index.
    ASSERT_EQ(components.size(), 2u);
    const auto* added = dynamic_cast<Recorder*>(components[1].get());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->label, "added");
    EXPECT_EQ(added->target.Get(), At("Lamp2/Sign")) << "extra children go under the instance";
    EXPECT_EQ(RecorderAt("Square")->target.Get(), At("Lamp2/Bulb")) << "the scene can refer into a copy";
}

TEST_F(SceneBuilderTest, ReferencesInsideEachCopyLeadIntoThatCopy) {
    Load(kTownScene);
    ASSERT_TRUE(Errors().empty()) << ErrorsText(Errors());
    // The three cases are a plain instance, a renamed one and one nested in another prefab. The
    // prefab spells its paths with "Lamp", so under the other two names a plain search of the
    // scene would lead to the wrong lamp.
    for (const std::string lamp : {"Lamp", "Lamp2", "Avenue/Street/Corner"}) {
        SCOPED_TRACE(lamp);
        Recorder* root = RecorderAt(lamp);
        Recorder* bulb = RecorderAt(lamp + "/Bulb");
        ASSERT_TRUE(root && bulb);
        EXPECT_EQ(bulb->peer.Get(), root);
        EXPECT_EQ(root->targets.size(), 2u);
        EXPECT_EQ(root->targets[0].Get(), &root->gameObject());
        EXPECT_EQ(root->targets[1].Get(), engine->scenes.Template("Cone")) << "template refs stay templates";
        if (lamp != "Avenue/Street/Corner") {
            EXPECT_EQ(root->target.Get(), &bulb->gameObject());
        }
    }
    // The file says "Street/Kerb", but the street stands under Avenue here, so the path has to be
    // read from the prefab's own root.
    EXPECT_EQ(RecorderAt("Avenue/Street/Corner/Bulb")->target.Get(), At("Avenue/Street/Kerb"))
        << "an override written in a prefab file uses that file's paths";
}

TEST_F(SceneBuilderTest, NestedInstancesSurviveTheTemplateAndInstantiate) {
    GameObject* street = engine->scenes.Template("Street");
    ASSERT_NE(street, nullptr);
    ASSERT_TRUE(Errors().empty()) << ErrorsText(Errors());
    // The template's references have to be turned towards the copy. Had they been copied as they
    // are, the bulb's peer would be the template's corner and the comparisons below would fail.
    GameObject* copy = engine->Instantiate(*street);
    Recorder* corner = copy->transform().Find("Corner")->gameObject().GetComponent<Recorder>();
    Recorder* bulb = copy->transform().Find("Corner/Bulb")->gameObject().GetComponent<Recorder>();
    EXPECT_EQ(bulb->peer.Get(), corner);
    EXPECT_EQ(bulb->target.Get(), &copy->transform().Find("Kerb")->gameObject());
}

// Each broken instance is reported with its file, its place and what is
// wrong; the rest of the scene is built.
TEST_F(SceneBuilderTest, BadInstancesAreReportedAndSkipped) {
    // Three prefabs that are wrong in themselves: one holds itself, one breaks off in the middle
    // of its JSON, and one is readable but has a field of the wrong type and a reference that
    // leads nowhere.
    WriteAsset("prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})");
    WriteAsset("prefabs/Garbled.json", R"({"name": )");
    WriteAsset("prefabs/Faulty.json", R"({"name": "Faulty", "children": [{"name": "Part",
        "components": [{"type": "Recorder", "fields": {"count": "many", "target": "Elsewhere"}}]}]})");
    // A to D cannot find a usable prefab and are dropped whole. E has five overrides, reported by
    // their index from 0; the one at index 2 mixes two bad fields with a good count. F gives an
    // object where a list belongs, G and H bring in the faults of their prefabs, and Survivor
    // shows that the objects after them are still read.
    Load(R"({"name": "Broken", "objects": [
        {"prefab": "Missing", "name": "A"},
        {"prefab": 5, "name": "B"},
        {"prefab": "../scenes/1", "name": "C"},
        {"prefab": "Garbled", "name": "D"},
        {"prefab": "Lamp", "name": "E", "overrides": [
            {"path": "Nowhere", "component": "Recorder", "fields": {"count": 2}},
            {"path": "Bulb", "component": "Light", "fields": {"count": 2}},
            {"path": "", "component": "Recorder", "fields": {"nope": 1, "target": "Lamp/Bulb", "count": 3}},
            {"path": "Bulb", "fields": {"count": 2}}, {"path": "Bulb", "active": "no"}]},
        {"prefab": "Lamp", "name": "F", "overrides": {"path": ""}},
        {"prefab": "Faulty", "name": "G"},
        {"prefab": "Loop", "name": "H"},
        {"name": "Survivor", "tag": 3}
    ]})");

    // All the parts of a row must occur in one and the same message; the text between them is left
    // open. For G and H the message names both the prefab file at fault and the scene that used
    // it.
    const struct {
        std::vector<std::string_view> parts;
    } expected[] = {
        {{"scenes/1.json: A: ", "no prefab named \"Missing\""}},
        {{"scenes/1.json: B: ", "no prefab named 5"}},
        {{"scenes/1.json: C: ", "no prefab named"}},
        {{"prefabs/Garbled.json is not a JSON object"}},
        {{"scenes/1.json: E: overrides 0", "no object at \"Nowhere\""}},
        {{"scenes/1.json: E: overrides 1", "\"E/Bulb\" has no component \"Light\""}},
        {{"scenes/1.json: E: Recorder: no field nope"}},
        {{"scenes/1.json: ", "E: Recorder.target: no object at \"Lamp/Bulb\""}},
        {{"scenes/1.json: E: overrides 3", "\"E/Bulb\" has no component \"\""}},
        {{"scenes/1.json: E/Bulb: \"active\" must be true or false"}},
        {{"scenes/1.json: F: \"overrides\" must be a list"}},
        {{"prefabs/Faulty.json (instance G in scenes/1.json)", "Faulty/Part: Recorder.count"}},
        {{"prefabs/Faulty.json (instance G in scenes/1.json)", "Faulty/Part: Recorder.target", "Elsewhere"}},
        {{"prefabs/Loop.json (instance H in scenes/1.json)", "prefab \"Loop\" holds an instance of itself"}},
        {{"scenes/1.json: Survivor: \"tag\" must be a string"}},
    };
    for (const auto& e : expected) {
        bool found = false;
        for (const std::string& error : Errors())
            found = found || std::all_of(e.parts.begin(), e.parts.end(), [&](std::string_view part) {
                        return error.find(part) != std::string::npos;
                    });
        EXPECT_TRUE(found) << e.parts.front() << ErrorsText(Errors());
    }

    for (const char* gone : {"A", "B", "C", "D"})
        EXPECT_EQ(At(gone), nullptr) << gone;
    EXPECT_EQ(RecorderAt("E")->count, 3) << "the good fields of a bad override still apply";
    // The override's "Lamp/Bulb" is a path of the scene, where no root is called Lamp because this
    // instance is named E. The same text in the prefab is read inside the copy and so leads to
    // E/Bulb.
    EXPECT_EQ(RecorderAt("E")->target.Get(), At("E/Bulb")) << "the prefab's own value stands";
    EXPECT_NE(At("G/Part"), nullptr);
    EXPECT_NE(At("H"), nullptr) << "the loop stops at the first repeat";
    // H itself is built, but the Loop inside it is refused, so it has no children.
    EXPECT_EQ(At("H")->transform().Children().size(), 0u);
    EXPECT_NE(At("Survivor"), nullptr);
}

// Nesting that no scene of ours comes near is refused with the file's name,
// never a stack overflow: a hundred thousand nested children, and a chain of
// prefabs each holding the next.
TEST_F(SceneBuilderTest, DeepNestingIsRefusedNamingTheFile) {
    std::string deep = R"({"name": "Deep", "objects": [{"name": "Top")";
    constexpr int kLevels = 100000;
    // Each pass opens one list and one object, and the second loop closes them in the same number.
    // The text stays valid JSON, so its depth is the only thing to refuse.
    for (int i = 0; i < kLevels; ++i)
        deep += R"(, "children": [{"name": "C")";
    for (int i = 0; i < kLevels; ++i)
        deep += "}]";
    deep += "}, {\"name\": \"Other\"}]}";
    Load(deep);
    EXPECT_TRUE(HasError({"scenes/1.json", "nested deeper than"})) << ErrorsText(Errors());

    // 80 links pass the limit of 64, and no prefab occurs twice, so it is the depth check that
    // must stop the chain and not the one for a prefab holding itself.
    constexpr int kChain = 80;
    for (int i = 0; i < kChain; ++i)
        WriteAsset("prefabs/Link" + std::to_string(i) + ".json",
                   R"({"name": "L", "children": [{"prefab": "Link)" + std::to_string(i + 1) + R"("}]})");
    WriteAsset("prefabs/Link" + std::to_string(kChain) + ".json", R"({"name": "End"})");
    // Without this the errors of the first load would still be in the log for the second check.
    engine->log.Clear();
    Load(R"({"name": "Chain", "objects": [{"prefab": "Link0", "name": "Start"}, {"name": "After"}]})");
    EXPECT_TRUE(HasError({"prefabs/Link", "nest deeper than 64 levels"})) << ErrorsText(Errors());
    EXPECT_NE(At("Start"), nullptr);
    EXPECT_NE(At("After"), nullptr);
}

// Numbers that cannot be right are refused with the file, the object's path
// and the field, and the object keeps its default there; a quaternion that
// is merely not of length 1 is brought to it.
TEST_F(SceneBuilderTest, OutOfRangeNumbersAreRefusedWithTheirPlace) {
    // Top gives the last override a child to aim at, so the reported place must be the path within
    // the instance, P/Top.
    WriteAsset("prefabs/Post.json", R"({"name": "Post", "children": [{"name": "Top"}]})");
    // 1e30 fits in a float and is refused for its size alone, while 1e39 is beyond what a float
    // can hold. Flat has one zero among its scales, and Nowhere a quaternion of length 0, which
    // cannot be brought to length 1.
    Load(R"({"name": "Numbers", "objects": [
        {"name": "Far", "position": [1e30, 0, 0]},
        {"name": "Endless", "position": [0, 1e39, 0]},
        {"name": "Flat", "scale": [1, 0, 1]},
        {"name": "Nowhere", "rotation": [0, 0, 0, 0]},
        {"name": "Spun", "rotation": [0, 0, 0, 2]},
        {"name": "Huge", "rotation": [1e39, 0, 0]},
        {"name": "Fast", "components": [{"type": "Recorder", "fields": {"speed": 1e39, "count": 4}}]},
        {"prefab": "Post", "name": "P", "overrides": [{"path": "Top", "position": [0, -1e30, 0]}]}
    ]})");
    const struct {
        const char* object;
        const char* field;
    } refused[] = {
        {"Far", "position"},  {"Endless", "position"},    {"Flat", "scale"},     {"Nowhere", "rotation"},
        {"Huge", "rotation"}, {"Fast", "Recorder.speed"}, {"P/Top", "position"},
    };
    for (const auto& r : refused)
        EXPECT_TRUE(HasError({"scenes/1.json", std::string(r.object) + ": ", r.field}))
            << r.object << ErrorsText(Errors());
    // The exact count shows that Spun, which is not in the table, is accepted silently and that no
    // mistake is reported twice.
    EXPECT_EQ(Errors().size(), std::size(refused)) << ErrorsText(Errors());
    EXPECT_EQ(At("Far")->transform().localPosition, glm::vec3(0.0f));
    EXPECT_EQ(At("Flat")->transform().localScale, glm::vec3(1.0f));
    EXPECT_EQ(At("Nowhere")->transform().localRotation, glm::quat(1, 0, 0, 0));
    // The file puts w last and glm::quat takes it first: (0, 0, 0, 2) divided by its length 2
    // becomes w = 1 with x, y and z at 0.
    EXPECT_EQ(At("Spun")->transform().localRotation, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(RecorderAt("Fast")->speed, 0.0f);
    // The refused speed does not take its neighbour in the same fields object with it.
    EXPECT_EQ(RecorderAt("Fast")->count, 4);
    EXPECT_EQ(At("P/Top")->transform().localPosition, glm::vec3(0.0f));
}

// A prefab is named by its file name in prefabs/, and nothing a scene names
// leads out of that folder: not "..", not an absolute path, not a link.
TEST_F(SceneBuilderTest, PrefabReferencesStayInThePrefabsFolder) {
    // This file and the one in the subfolder exist and are valid, so the refusals below cannot
    // come from a missing or broken file.
    WriteAsset("secret.json", R"({"name": "Secret"})");
    WriteAsset("prefabs/sub/Inner.json", R"({"name": "Inner"})");
    // Both links lie in the prefabs folder and differ only in where they lead: Escape to a file
    // outside, Alias to Cone beside it.
    std::filesystem::create_symlink(assets / "secret.json", assets / "prefabs" / "Escape.json");
    std::filesystem::create_symlink(assets / "prefabs" / "Cone.json", assets / "prefabs" / "Alias.json");
    // The absolute path is put in as the test runs, since the assets folder is only known then,
    // and without ".json", as prefab names are written.
    Load(R"({"name": "Paths", "objects": [
        {"prefab": "../secret", "name": "Up"},
        {"prefab": ")" +
         (assets / "secret").string() + R"(", "name": "Absolute"},
        {"prefab": "sub/Inner", "name": "Down"},
        {"prefab": "Escape", "name": "Linked"},
        {"prefab": "Alias", "name": "Alias"},
        {"name": "Holder", "components": [{"type": "Recorder", "fields": {"target": "prefab:Escape"}}]}
    ]})");
    for (const char* refused : {"Up", "Absolute", "Down", "Linked"}) {
        EXPECT_EQ(At(refused), nullptr) << refused;
        EXPECT_TRUE(HasError({"scenes/1.json: " + std::string(refused) + ": ", "no prefab named"}))
            << refused << ErrorsText(Errors());
    }
    EXPECT_TRUE(HasError({"prefabs/Escape.json leads out of the prefabs folder"})) << ErrorsText(Errors());
    EXPECT_NE(At("Alias"), nullptr) << "a link inside the folder is fine";
    // A link that leads out must be refused on each way in: as an instance above, as a "prefab:"
    // reference in a field here, and by a direct call for the template below.
    EXPECT_EQ(RecorderAt("Holder")->target.Get(), nullptr);
    EXPECT_EQ(engine->scenes.Template("Escape"), nullptr);
}

} // namespace
} // namespace roamer::testing
