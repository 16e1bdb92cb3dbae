// The runner against a small game of its own: a menu scene with every kind
// of control, the game manager and the wallet, so each rule of the script
// language meets real components without depending on the game's content.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScriptRun.h"
#include "app/ScenarioRunner.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "support/TempDirectory.h"

namespace roamer {
namespace {

// A game operation that fails, to see that the runner survives it.
class Thrower : public Component {
    ROAMER_COMPONENT(Thrower)

public:
    // Only Count raises this, so a script can read Thrower.calls to tell whether an operation ran
    // after another one had thrown.
    int calls = 0;
    // The strings given here are the names a script uses: "calls" is read as Thrower.calls, and
    // "Boom" and "Count" are what follows `call Thrower`. Renaming one breaks the scripts below,
    // though the C++ still compiles.
    void Reflect(Reflector& r) override {
        r("calls", calls);
        r.Op("Boom", this, &Thrower::Boom);
        r.Op("Count", this, &Thrower::Count);
    }
    // The message is part of a test: the log line must read "Thrower.Boom: the operation failed"
    // exactly.
    void Boom() { throw std::runtime_error("the operation failed"); }
    void Count() { ++calls; }
};

// Many expectations depend on the order and number of objects here. The Text components are
// created as Title, Subtitle, Pointer, Hidden, which gives them the indices 0 to 3 when inactive
// ones count too. Pointer is written inactive but is up after start, so three Texts are active at
// first, not two. Canvas has nine children, and Play comes before Locked, so Play's is the first
// Button. Append new objects after the existing ones, or the indices and counts below shift.
constexpr const char* kMenuScene = R"({
  "name": "Menu",
  "objects": [
    { "name": "GameManager",
      "components": [{ "type": "GameManager", "fields": {
        "systemTemplates": ["prefab:LoadingBar", "prefab:SpecialOffer"],
        "firstPointer": "Canvas/Pointer" } }] },
    { "name": "PointsManager", "components": [{ "type": "PointsManager" }] },
    { "name": "Canvas",
      "components": [{ "type": "Canvas" }, { "type": "Thrower" }],
      "children": [
        { "name": "Title", "tag": "Heading",
          "components": [{ "type": "Text", "fields": { "text": "Open Lane Roamer", "fontSize": 72 } }] },
        { "name": "Subtitle",
          "components": [{ "type": "Text", "fields": { "text": "drive", "alignment": "MiddleCenter" } }] },
        { "name": "Play",
          "components": [{ "type": "Button", "fields": { "onClick": { "actions": [
            { "target": "Canvas/Title", "component": "Text", "method": "SetText", "mode": "String",
              "stringArgument": "Clicked" }] } } }] },
        { "name": "Locked",
          "components": [{ "type": "Button", "fields": { "interactable": false, "onClick": { "actions": [
            { "target": "Canvas/Title", "component": "Text", "method": "SetText", "mode": "String",
              "stringArgument": "Locked" }] } } }] },
        { "name": "Volume",
          "components": [{ "type": "Slider", "fields": { "minValue": 0, "maxValue": 10, "value": 2 } }] },
        { "name": "Quality",
          "components": [{ "type": "Dropdown", "fields": { "options": ["Low", "High"] } }] },
        { "name": "Plate",
          "components": [{ "type": "InputField", "fields": { "characterLimit": 5 } }] },
        { "name": "Pointer", "active": false,
          "components": [{ "type": "Text", "fields": { "text": "Start here" } }] },
        { "name": "Hidden", "tag": "Heading", "active": false,
          "components": [{ "type": "Text", "fields": { "text": "secret" } }] }
      ] }
  ]
})";

// The slider path starts at the prefab's own root, "LoadingBar/Bar", and the selector test follows
// it to the child named Bar. The controller is reachable through GameManager.systemTemplates.0,
// yet `count LoadMenuController` gives 0, because a template is not an object in a scene.
constexpr const char* kLoadingBar = R"({
  "name": "LoadingBar",
  "components": [{ "type": "LoadMenuController", "fields": { "progressSlider": "LoadingBar/Bar" } }],
  "children": [{ "name": "Bar", "components": [{ "type": "Slider" }] }]
})";

// The second template the menu's GameManager lists; its entry is why systemTemplates.count reads
// 2.
constexpr const char* kSpecialOffer = R"({ "name": "SpecialOffer", "components": [{ "type": "Canvas" }] })";

using RunResult = testing::ScriptRun;

// googletest builds a new fixture for each test, so each one starts with its own two directories.
// Several Run calls within one test are given the same pair, so files written by the test or left
// by an earlier run are there for the next.
class ScenarioRunnerTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The menu scene names the type "Thrower", so
    // the class has to be registered before a run loads that scene.
    static void SetUpTestSuite() { ComponentRegistry::Add<Thrower>(); }

    // The directories come first because an output stream does not create its parent folders. The
    // file names matter: 0.json is scene 0, in which a run starts, and 1.json is what `LoadScene
    // 1` loads.
    void SetUp() override {
        std::filesystem::create_directories(assets.Path() / "scenes");
        std::filesystem::create_directories(assets.Path() / "prefabs");
        Write(assets.Path() / "scenes" / "0.json", kMenuScene);
        // One bare object with no components, so once this scene has replaced the menu a selector
        // such as Canvas finds nothing.
        Write(assets.Path() / "scenes" / "1.json", R"({"name": "Second", "objects": [{"name": "Only"}]})");
        Write(assets.Path() / "prefabs" / "LoadingBar.json", kLoadingBar);
        Write(assets.Path() / "prefabs" / "SpecialOffer.json", kSpecialOffer);
    }

    // Binary mode puts the bytes on disk as given, with no newline translation. The stream is a
    // temporary, so it is flushed and closed at the end of the statement and a run started next
    // reads the whole file.
    static void Write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    // Each call is a run of its own that begins with start-up; what one script sets in a scene is
    // not seen by the next, only what is in the data directory.
    RunResult Run(const std::string& script) {
        return testing::RunScript(assets.Path(), data.Path(), script);
    }

    // Reads one path through a one-line script. A failed run is reported here together with the
    // path, and when there is no answer the placeholder text is returned, so the caller's
    // comparison fails with a readable value instead of following a null pointer.
    Json Get(const std::string& path) {
        const RunResult result = Run("get " + path);
        EXPECT_EQ(result.exitCode, 0) << path << ": " << result.diagnostics;
        const Json* answer = result.Find("get");
        return answer != nullptr ? (*answer)["value"] : Json("<no answer>");
    }

    // The game's content is laid out here by SetUp; the data directory stays apart from it and
    // holds prefs.json and the saved profile.
    testing::TempDirectory assets;
    testing::TempDirectory data;
};

// The three exit codes: 0 when the script ran through, 1 when an expectation was false, 2 when a
// line could not be run. In the last two cases the run ends at that line, so the last line of
// output must carry its number.
TEST_F(ScenarioRunnerTest, ExitCodesAndTheLineThatStoppedTheRun) {
    struct Case {
        std::string script;
        int exitCode;
        int lastLine;
        std::string lastKind;
        std::string errorContains;
    };
    const std::vector<Case> cases = {
        {"frames 2\n\n# note\nexpect PointsManager.credits == 0\n", 0, 4, "expect", ""},
        {"frames 1\n# note\nexpect PointsManager.credits == 5\nframes 1\nget PointsManager.credits\n", 1, 3,
         "expect", ""},
        {"frames 1\nfrobnicate 3\nframes 1\n", 2, 2, "error", "unknown command frobnicate"},
        {"get Nonexistent.field\n", 2, 1, "error", "no component class named Nonexistent"},
        {"get Slider[4].value\n", 2, 1, "error", "only 1 active Slider"},
        {"get Text[text=nothing].fontSize\n", 2, 1, "error", "no active Text[text=nothing]"},
        {"get LoadMenuController.progressSlider\n", 2, 1, "error", "no active LoadMenuController"},
        {"get Text[.x\n", 2, 1, "error", "bad selector"},
        {"\nget PointsManager.nope\n", 2, 2, "error", "has no field, object state or component nope"},
        {"get profile.Credits.more\n", 2, 1, "error", "profile.Credits is int and has no .more"},
        {"get profile.OwnedHouses.first\n", 2, 1, "error", "is a list"},
        {"get #NoSuchTag\n", 2, 1, "error", "no active object tagged NoSuchTag"},
        {"get @Canvas/Nowhere\n", 2, 1, "error", "no object at @Canvas/Nowhere"},
        {"get player.name\n", 2, 1, "error", "no active player vehicle"},
        {"call PointsManager Nope\n", 2, 1, "error",
         "PointsManager has no operation Nope (it has IncrementCredits"},
        {"call PointsManager IncrementCredits\n", 2, 1, "error", "IncrementCredits needs an argument"},
        {"call PointsManager IncrementCredits lots\n", 2, 1, "error", "must be a whole number"},
        {"call PointsManager IncrementCredits 1.5\n", 2, 1, "error", "must be a whole number"},
        {"call PointsManager SaveCreditsToPlayer 3\n", 2, 1, "error", "takes no argument"},
        {"call @Canvas/Title SetActive maybe\n", 2, 1, "error", "takes true or false"},
        {"call @Canvas/Title Explode\n", 2, 1, "error",
         "no component on Canvas/Title has an operation Explode"},
        {"expect PointsManager.credits ~ 0\n", 2, 1, "error", "unknown comparison ~"},
        {"expect Text.text < 3\n", 2, 1, "error", "cannot order a text against a number"},
        {"expect Text.alignment == Sideways\n", 2, 1, "error", "TextAnchor has no member Sideways"},
        {"frames\n", 2, 1, "error", "usage: frames N"},
        {"frames -1\n", 2, 1, "error", "must not be negative"},
        {"get PointsManager.credits extra\n", 2, 1, "error", "usage: get SEL.field"},
        {"type @Canvas/Plate two words\n", 2, 1, "error", "quote a text with spaces"},
        {"set Text.fontSize big\n", 2, 1, "error", "cannot set Text.fontSize: expected int, got string"},
        {"set Text.alignment Sideways\n", 2, 1, "error", "TextAnchor has no member Sideways"},
        {"set GameManager.firstPointer @Canvas/Nowhere\n", 2, 1, "error", "no object at @Canvas/Nowhere"},
        {"set GameManager.specialAdd.activeSelf true\n", 2, 1, "error", "GameManager.specialAdd is null"},
        {"set GameManager.firstPointer.childCount 3\n", 2, 1, "error", "read-only"},
        {"set PointsManager 3\n", 2, 1, "error", "name a field"},
        {"click @Canvas/Title\n", 2, 1, "error", "no Button on Canvas/Title"},
        {"select @Canvas/Volume 1\n", 2, 1, "error", "no Dropdown on Canvas/Volume"},
        {"slide @Canvas/Volume loud\n", 2, 1, "error", "must be a number"},
        {"count Text.text\n", 2, 1, "error", "without a path"},
        {"date 14/03/2026\n", 2, 1, "error", "date takes YYYY-MM-DD"},
        {"dump PointsManager.credits\n", 2, 1, "error", "dump needs a component, an object or a record"},
        {"type @Canvas/Plate \"open\n", 2, 1, "error", "unterminated"},
        {"expect PointsManager.credits == " + std::string(100000, '[') + std::string(100000, ']') + "\n", 2,
         1, "error", "nested deeper than 64 levels"},
        {"set Slider.value 1e39\n", 2, 1, "error", "expected a finite number, got 1e+39"},
        {"say " + std::string(2 << 20, 'x') + "\n", 2, 1, "error", "a line of more than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult result = Run(c.script);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.diagnostics;
        // Last() needs at least one line of output, so an empty run ends the test here.
        ASSERT_FALSE(result.lines.empty());
        EXPECT_EQ(result.Last()["line"], c.lastLine);
        // A line of output is a JSON object with a key named after its kind, so looking for the
        // key "expect" or "error" tells which kind ended the run.
        EXPECT_TRUE(result.Last().contains(c.lastKind)) << result.Last();
        if (!c.errorContains.empty()) {
            EXPECT_NE(result.Last()["error"].get<std::string>().find(c.errorContains), std::string::npos)
                << result.Last();
        }
        // Both ways of stopping, 1 and 2, must also name the script and the line in the
        // diagnostics. A run that ends with 0 is not held to this.
        if (c.exitCode != 0) {
            EXPECT_NE(result.diagnostics.find("test.script:" + std::to_string(c.lastLine) + ":"),
                      std::string::npos)
                << result.diagnostics;
        }
    }
}

// The menu scene holds no vehicle, so each command is refused with the same message, whatever its
// own arguments are. `get player.name` is in the list because the word player in a path goes
// through the same requirement.
TEST_F(ScenarioRunnerTest, VehicleCommandsWithoutAPlayerVehicleCannotRun) {
    for (const char* line : {"place @Canvas", "enter @Canvas", "leave", "drive @Canvas 30",
                             "input throttle=1", "get player.name"}) {
        SCOPED_TRACE(line);
        const RunResult result = Run(std::string(line) + "\nframes 1\n");
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.Last()["line"], 1);
        EXPECT_NE(result.Last()["error"].get<std::string>().find("no active player vehicle"),
                  std::string::npos);
    }
}

TEST_F(ScenarioRunnerTest, AdCommandsSetTheSimulatedServiceAndRefuseBadWords) {
    for (const char* line :
         {"ad ready rewardedVideo off", "ad result skipped", "ad result failed", "ad delay 2.5"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Run(std::string(line) + "\nframes 1\n").exitCode, 0);
    }
    for (const char* line : {"ad ready rewardedVideo maybe", "ad result later", "ad delay -1",
                             "ad delay soon", "ad", "ad volume 3"}) {
        SCOPED_TRACE(line);
        const RunResult result = Run(std::string(line) + "\n");
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.Last()["line"], 1);
    }
}

// Each path is read in a run of its own through Get, so no case depends on another. Get also
// requires exit code 0, which makes the null rows meaningful: an index past the end or a step
// through an empty reference is an answer, while an unknown name stops the run, as the table of
// exit codes shows.
TEST_F(ScenarioRunnerTest, SelectorsAndPathsFindWhatTheyName) {
    struct Case {
        std::string path;
        Json value;
    };
    // An index counts from 0 among the active components, or among all of them when `!` follows.
    // Text[1] and Text[1]! agree because Title and Subtitle are both active and come first;
    // Text[3]! reaches Hidden, the fourth Text created.
    const std::vector<Case> cases = {
        {"Text.text", "Open Lane Roamer"}, // the first active, in creation order
        {"Text[1].text", "drive"},
        {"Text[1]!.text", "drive"},
        {"Text[3]!.text", "secret"}, // counting inactive objects too
        {"Text[2]!.text", "Start here"},
        {"Text[alignment=MiddleCenter].text", "drive"}, // an enumeration by name...
        {"Text[alignment=4].text", "drive"},            // ...or by value
        {R"(Text[text="Open Lane Roamer"].fontSize)", 72},
        {"Text[text=secret]!.name", "Hidden"},
        {"Text.alignment", 0},
        {"#Heading.name", "Title"},
        {"#Heading.Text.text", "Open Lane Roamer"},
        {"@Canvas/Hidden.active", false},
        {"@Canvas/Hidden.activeSelf", false},
        {"@Canvas.childCount", 9},
        {"@Canvas.name", "Canvas"},
        {"@Canvas/Title.tag", "Heading"},
        {"@Canvas/Title.layer", 0},
        {"@Canvas/Title.position", Json::array({0.0, 0.0, 0.0})},
        {"@Canvas/Title.position.y", 0.0},
        {"@Canvas/Title", "Canvas/Title"}, // an object reads as its path
        {"Slider", "Canvas/Volume"},       // so does a component
        {"Slider.value", 2.0},
        {"Slider.enabled", true},
        {"Slider.name", "Volume"}, // object state from a component
        {"Dropdown.options.count", 2},
        {"Dropdown.options.1", "High"},
        {"Dropdown.options.5", nullptr}, // past the end reads as absent
        {"Dropdown.captionText", nullptr},
        {"Dropdown.captionText.text", nullptr}, // on through an empty reference
        {"Button.onClick.actions.0.method", "SetText"},
        {"Button.onClick.actions.0.target", "Canvas/Title"},
        {"Button.onClick.actions.0.target.Text.fontSize", 72}, // following a reference to an object
        {"Button[interactable=false].name", "Locked"},
        {"GameManager.firstPointer", "Canvas/Pointer"},
        {"GameManager.firstPointer.active", true}, // the first-run pointer is up after start
        {"GameManager.firstPointer.Text.text", "Start here"},
        {"GameManager.systemTemplates.count", 2},
        {"GameManager.systemTemplates.0", "LoadingBar"},
        {"GameManager.systemTemplates.0.LoadMenuController.progressSlider.value", 0.0},
        {"GameManager.systemTemplates.0.LoadMenuController.progressSlider.name", "Bar"},
        {"GameManager.standardRes.width", 1280},
        {"Canvas.Thrower.calls", 0}, // a sibling component by class name
        {"profile.OwnedHouses.count", 2},
        {"profile.OwnedHouses.1.sceneIndex", 6},
        {"profile.OwnedCars.0.Id", nullptr},
        {"profile.isFirstTime", true},
        {"settings.qualityIndex", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.path), c.value) << c.path;
}

// The order matters where one name could mean several things: a field hides object state or a
// component of the same name, so adding a field to a class can change what an existing path reads.
TEST_F(ScenarioRunnerTest, ALookupTriesFieldThenObjectStateThenComponent) {
    // InputField has a field named "text"; its object has no Text: the field wins.
    EXPECT_EQ(Get("InputField.text"), "");
    // A Text component on the same object as a field-less lookup.
    EXPECT_EQ(Get("@Canvas/Title.Text.text"), "Open Lane Roamer");
    // Not a field, not state, not a component on the object: the line cannot run.
    for (const char* path : {"Slider.Dropdown", "PointsManager.Thrower", "@Canvas.Slider"}) {
        // All three classes exist in the scene, but on other objects. The last path shows that
        // children are not searched either: the Slider sits on Canvas/Volume, not on Canvas
        // itself.
        const RunResult result = Run(std::string("get ") + path);
        EXPECT_EQ(result.exitCode, 2) << path;
    }
}

// Without `!` the Texts are Title, Subtitle and Pointer, which makes 3; with it Hidden joins them
// for 4. The tag Heading is on Title and on the inactive Hidden, hence 1 and 2.
TEST_F(ScenarioRunnerTest, CountsActiveOrAllComponentsAndTags) {
    const RunResult result =
        Run("count Text\ncount Text!\ncount Text[alignment=MiddleCenter]\ncount #Heading\n"
            "count #Heading!\ncount LoadMenuController\n");
    ASSERT_EQ(result.exitCode, 0) << result.diagnostics;
    const std::vector<Json> counts = result.All("count");
    // The count is asserted before the entries are indexed, so a script that stopped early fails
    // here instead of reading past the end.
    ASSERT_EQ(counts.size(), 6u);
    // Compared whole once to pin the shape of the answer, with the selector repeated as it was
    // written; the other entries check only the value.
    EXPECT_EQ(counts[0], Json::parse(R"({"line":1,"count":"Text","value":3})"));
    EXPECT_EQ(counts[1]["value"], 4);
    EXPECT_EQ(counts[2]["value"], 1);
    EXPECT_EQ(counts[3]["value"], 1);
    EXPECT_EQ(counts[4]["value"], 2);
    EXPECT_EQ(counts[5]["value"], 0); // a known class with none in the scenes
}

// One script, whose lines build on each other: the text set to 12 is stored as "12" and later read
// back through captionText. A reference can be given as a bare path, as @path, as a selector or as
// null. Activating Hidden makes it the fourth active Text, so from then on Text[3] finds it
// without `!`.
TEST_F(ScenarioRunnerTest, SetWritesFieldsEnumerationsReferencesAndObjectState) {
    const RunResult result = Run(R"(set Text.fontSize 40
expect Text.fontSize == 40
set Text.text "two words"
expect Text.text == "two words"
set Text.text 12
expect Text.text == "12"
set Text.alignment LowerRight
expect Text.alignment == 8
expect Text.alignment == LowerRight
set Slider.value 0.25
expect Slider.value == 0.25
set Slider.value 3
expect Slider.value == 3
set Dropdown.options ["A", "B", "C"]
expect Dropdown.options.count == 3
expect Dropdown.options contains C
set Dropdown.captionText Canvas/Title
expect Dropdown.captionText.text == "12"
set Dropdown.captionText @Canvas/Subtitle
expect Dropdown.captionText.text == "drive"
set Dropdown.captionText Text[text=secret]!
expect Dropdown.captionText.name == "Hidden"
set Dropdown.captionText null
expect Dropdown.captionText == null
set GameManager.firstPointer @Canvas/Hidden
expect GameManager.firstPointer == "Canvas/Hidden"
set GameManager.firstPointer null
expect GameManager.firstPointer.active == null
set @Canvas/Hidden.activeSelf true
expect Text[3].text == "secret"
set Text[3].enabled false
count Text
set @Canvas/Title.name Heading
expect #Heading.name == "Heading"
set @Canvas/Heading.position [1, 2, 3.5]
expect @Canvas/Heading.position == [1, 2, 3.5]
set Slider.value.x 1
)");
    // Code 2 is the wanted result here. A false expectation would have ended the run earlier with
    // code 1, so this also shows that all the lines before the last were carried out.
    EXPECT_EQ(result.exitCode, 2) << result.diagnostics;
    EXPECT_EQ(result.Last()["line"], 37) << result.Last(); // a float has no .x
    for (const Json& expect : result.All("expect"))
        EXPECT_TRUE(expect["ok"].get<bool>()) << expect;
    // Guards the loop above, which would pass without checking anything if there were no expect
    // lines.
    EXPECT_EQ(result.All("expect").size(), 18u);
    // Counting goes by the objects' activity: the shown label counts, disabled or not.
    EXPECT_EQ(result.Find("count")->at("value"), 4);
}

// Clicks and input obey the state of the control. Locked is not interactable, so its action never
// reaches Title. Sliding to 99 stops at the maximum of 10, and "AB 123 XY" is cut to the five
// characters "AB 12", the space included. For the last click `Button!` picks Play, first in
// creation order, which has just been made inactive, so Title keeps "before".
TEST_F(ScenarioRunnerTest, ControlsActAsAPlayerWould) {
    const RunResult result = Run(R"(click @Canvas/Locked
expect @Canvas/Title.Text.text == "Open Lane Roamer"
click @Canvas/Play
expect @Canvas/Title.Text.text == "Clicked"
select @Canvas/Quality 1
expect Dropdown.value == 1
slide @Canvas/Volume 7.5
expect Slider.value == 7.5
slide @Canvas/Volume 99
expect Slider.value == 10
type @Canvas/Plate "AB 123 XY"
expect InputField.text == "AB 12"
set @Canvas/Play.activeSelf false
set @Canvas/Title.Text.text before
click Button!
expect @Canvas/Title.Text.text == "before"
)");
    EXPECT_EQ(result.exitCode, 0) << result.diagnostics;
    for (const Json& expect : result.All("expect"))
        EXPECT_TRUE(expect["ok"].get<bool>()) << expect;
    // A click without effect is not an error: the run still ends with 0, and only the diagnostics
    // tell the writer of the script which line had no result.
    EXPECT_NE(result.diagnostics.find("test.script:1: click did nothing"), std::string::npos);
    EXPECT_NE(result.diagnostics.find("test.script:15: click did nothing"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, LogLinesAndScenesAreStreamedWithTheLineThatCausedThem) {
    const RunResult result = Run(R"(frames 1
call GameManager LoadScene 1
frames 10
call Canvas Count
)");
    // Scene 1 has no Canvas: the last line cannot run, after everything before it was reported.
    EXPECT_EQ(result.exitCode, 2);
    const std::vector<Json> scenes = result.All("scene");
    // Asserted first because both entries are indexed next.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0], Json::parse(R"({"line":0,"scene":0,"name":"Menu"})"));
    EXPECT_EQ(scenes[1], Json::parse(R"({"line":3,"scene":1,"name":"Second"})"));
    const Json* firstLog = result.Find("log");
    // The pointer is null when nothing was logged, so this has to stop the test before it is
    // dereferenced.
    ASSERT_NE(firstLog, nullptr);
    EXPECT_EQ((*firstLog)["line"], 0); // start-up's own lines
    EXPECT_EQ((*firstLog)["level"], "info");
    EXPECT_EQ(result.Last()["line"], 4);
}

TEST_F(ScenarioRunnerTest, AFailingGameOperationIsLoggedAndTheScriptGoesOn) {
    const RunResult result = Run("call Thrower Boom\ncall Thrower Count\nexpect Thrower.calls == 1\n");
    EXPECT_EQ(result.exitCode, 0) << result.diagnostics;
    // Holds only the first log line, for the failure message; the line sought may come later,
    // after those of start-up, so the loop goes through all of them.
    const Json* error = result.Find("log");
    bool logged = false;
    for (const Json& line : result.All("log"))
        logged = logged || (line["line"] == 1 && line["level"] == "error" &&
                            line["log"] == "Thrower.Boom: the operation failed");
    EXPECT_TRUE(logged) << (error != nullptr ? error->dump() : "no log");
}

TEST_F(ScenarioRunnerTest, ExpectLogLooksOnlyAtLinesSinceThePreviousOne) {
    RunResult result = Run("expect-log load saved game\nexpect-log load saved game\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.Last()["line"], 2);
    EXPECT_FALSE(result.Last()["ok"].get<bool>());

    // Also shows that the text may be quoted or bare: without quotes it runs to the end of the
    // line, spaces and colon included.
    result = Run(
        "expect-log \"load saved game\"\ncall Thrower Boom\nexpect-log Thrower.Boom: the operation failed\n");
    EXPECT_EQ(result.exitCode, 0) << result.diagnostics;
}

// Two different outcomes: `contains` on a number cannot be carried out and gives 2, while 0.1 >=
// 0.2 is a proper comparison that is false and gives 1.
TEST_F(ScenarioRunnerTest, ExpectReportsTheActualValue) {
    const RunResult result = Run("set Slider.value 0.1\nexpect Slider.value contains 1\n");
    EXPECT_EQ(result.exitCode, 2); // contains needs a text or a list
    const RunResult failed = Run("set Slider.value 0.1\nexpect Slider.value >= 0.2\n");
    EXPECT_EQ(failed.exitCode, 1);
    // Comparing the printed text also fixes the order of the keys and the short form of the
    // number: 0.1, not a float widened to 0.10000000149.
    EXPECT_EQ(failed.Last().dump(), R"({"line":2,"expect":"Slider.value >= 0.2","ok":false,"value":0.1})");
}

// The first `profile` comes before anything is saved and prints null; after the call the file
// holds 100 credits, and the same 100 must be read back after `restart`. The damaged prefs.json is
// put in place before the run, so `prefs` has to report it without stopping the script.
TEST_F(ScenarioRunnerTest, FilesOnDiskAndRestartKeepTheDataDirectory) {
    Write(data.Path() / "prefs.json", "{ not json");
    const RunResult result = Run(R"(profile
settings
prefs
call PointsManager IncrementCredits 50
profile
restart
expect profile.Credits == 100
expect GameManager.isFirstTime == true
dump settings
dump @Canvas/Pointer
)");
    ASSERT_EQ(result.exitCode, 0) << result.diagnostics;
    const std::vector<Json> profiles = result.All("profile");
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_TRUE(profiles[0]["profile"].is_null());
    EXPECT_EQ(profiles[1]["profile"]["Credits"], 100);
    EXPECT_EQ(result.Find("settings")->at("settings")["drivingModeIndex"], 2);
    // The unreadable file is answered with an object holding "error" in place of its content.
    EXPECT_TRUE(result.Find("prefs")->at("prefs").contains("error"));
    const std::vector<Json> dumps = result.All("dump");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["fields"]["resolutionIndex"], 3);
    // The dump of an object lists its components by class name. That Pointer is active again shows
    // that start-up ran anew after the restart.
    EXPECT_EQ(dumps[1]["fields"]["components"], Json::array({"Text"}));
    EXPECT_EQ(dumps[1]["fields"]["active"], true);
    EXPECT_EQ(result.All("scene").size(), 2u); // start-up and the restart
}

// The file is in place before the run starts, so start-up meets the damaged profile too. Both must
// cope: the exit code is 0, and `profile` answers with an "error" entry.
TEST_F(ScenarioRunnerTest, ADamagedProfilePrintsAsAnError) {
    Write(data.Path() / "openLaneRoamerPD2.txt", "garbage");
    const RunResult result = Run("profile\n");
    ASSERT_EQ(result.exitCode, 0) << result.diagnostics;
    EXPECT_TRUE(result.Find("profile")->at("profile").contains("error"));
}

// Hidden is left out because it is inactive, while Pointer is listed because start-up has shown
// it. The list is compared as a whole, so its order, that of creation, counts as well.
TEST_F(ScenarioRunnerTest, TextsListsTheShownLabelsWithTheirPaths) {
    const RunResult result = Run("texts\n");
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.Find("texts")->at("texts"), Json::parse(R"([
        {"path": "Canvas/Title", "text": "Open Lane Roamer"},
        {"path": "Canvas/Subtitle", "text": "drive"},
        {"path": "Canvas/Pointer", "text": "Start here"}])"));
}

// Uses a GameSession directly, since the test needs the engine's clock and a frame rate of its
// own. At 20 frames a second a frame lasts 0.05 s; the start-up frame plus 10 more make 11 frames,
// or 0.55 s.
TEST_F(ScenarioRunnerTest, FramesLastExactlyOneOverTheFrameRateFromTheStartUpFrameOn) {
    SessionOptions options;
    options.assetsDirectory = assets.Path();
    options.dataDirectory = data.Path();
    options.localDate = *DateTime::FromParts(2026, 3, 14, 12);
    options.framesPerSecond = 20;
    GameSession session(options);
    session.Start();
    EXPECT_EQ(session.CurrentEngine().time.frameCount, 1); // start-up runs the frame in which the game starts
    session.RunFrames(10);
    EXPECT_EQ(session.CurrentEngine().time.frameCount, 11);
    // Compared with a tolerance, since the time is a sum of steps of 0.05, which binary floating
    // point cannot hold exactly.
    EXPECT_NEAR(session.CurrentEngine().time.time, 11 * 0.05, 1e-5);
    // Even after those 0.55 s of game time the date and time must equal the one given in the
    // options.
    EXPECT_TRUE(session.CurrentEngine().application.Now() == *DateTime::FromParts(2026, 3, 14, 12));
    session.Restart();
    // A restart counts from its own start-up frame again, not on from 11. The engine is asked for
    // afresh after Restart, not kept in a reference from before it.
    EXPECT_EQ(session.CurrentEngine().time.frameCount, 1);
}

} // namespace
} // namespace roamer
