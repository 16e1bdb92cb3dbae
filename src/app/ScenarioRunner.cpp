#include "app/ScenarioRunner.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <limits>
#include <ostream>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "app/RouteDriver.h"
#include "app/SceneQuery.h"
#include "app/ScriptError.h"
#include "app/ScriptValue.h"
#include "core/GameSaverController.h"
#include "platform/ads/SimulatedAdService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Operations.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/OffscreenSession.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"
#include "traffic/StreetRoute.h"
#include "traffic/TrafficCarActivationController.h"

namespace roamer {
namespace {

constexpr std::size_t kMaxWords = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kKeptLogLines = Log::kMaxLines;
// No command needs more; a longer line is a damaged or foreign file.
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

Json ParseOrError(const std::string& text, const std::string& what) {
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded())
        return Json{{"error", what + " is not JSON"}};
    return parsed;
}

std::int64_t WholeNumber(const ScriptWord& word, std::string_view what) {
    const Json value = ParseValue(word);
    if (!value.is_number_integer())
        throw ScriptError(std::string(what) + " must be a whole number, not " + word.raw);
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        throw ScriptError(std::string(what) + " is too large: " + word.raw);
    return value.get<std::int64_t>();
}

int IntArgument(const ScriptWord& word, std::string_view what) {
    const std::int64_t n = WholeNumber(word, what);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw ScriptError(std::string(what) + " is out of range: " + word.raw);
    return static_cast<int>(n);
}

double Number(const ScriptWord& word, std::string_view what) {
    const Json value = ParseValue(word);
    if (!value.is_number())
        throw ScriptError(std::string(what) + " must be a number, not " + word.raw);
    return value.get<double>();
}

// An operation's argument from the script word, checked against what the
// operation takes.
OpArg FitArgument(const Operation& op, const std::string& label, const ScriptWord* word) {
    const std::string name = label + "." + std::string(op.name);
    if (op.arg == ArgKind::None) {
        if (word != nullptr)
            throw ScriptError(name + " takes no argument");
        return std::monostate{};
    }
    if (word == nullptr)
        throw ScriptError(name + " needs an argument");
    switch (op.arg) {
    case ArgKind::Int:
        return IntArgument(*word, name + "'s argument");
    case ArgKind::Float:
        return static_cast<float>(Number(*word, name + "'s argument"));
    case ArgKind::Bool: {
        const Json value = ParseValue(*word);
        if (!value.is_boolean())
            throw ScriptError(name + " takes true or false, not " + word->raw);
        return value.get<bool>();
    }
    case ArgKind::String:
        return word->text;
    case ArgKind::None:
        break;
    }
    return std::monostate{};
}

std::string OperationNames(const Reflector& reflected) {
    std::string names;
    for (const Operation& op : reflected.Operations())
        names += (names.empty() ? "" : ", ") + std::string(op.name);
    return names.empty() ? "none" : names;
}

template <class Control> Control& ControlOn(const QueryNode& target, std::string_view controlName) {
    GameObject& object = SceneQuery::ObjectOf(target);
    auto* control = object.GetComponent<Control>();
    if (control == nullptr)
        throw ScriptError("no " + std::string(controlName) + " on " + object.Path());
    return *control;
}

} // namespace

ScenarioRunner::ScenarioRunner(SessionOptions options, std::ostream& out, std::ostream& diagnostics)
    : options(std::move(options)),
      out(out),
      diagnostics(diagnostics) {}

ScenarioRunner::~ScenarioRunner() = default;

const ScenarioRunner::Command* ScenarioRunner::FindCommand(std::string_view name) {
    static const std::array<Command, 30> commands{{
        {"frames", &ScenarioRunner::Frames, "frames N", 2, 2},
        {"seconds", &ScenarioRunner::Seconds, "seconds S", 2, 2},
        {"call", &ScenarioRunner::Call, "call SEL Operation [ARG]", 3, 4},
        {"click", &ScenarioRunner::Click, "click SEL", 2, 2},
        {"select", &ScenarioRunner::Select, "select SEL INDEX", 3, 3},
        {"slide", &ScenarioRunner::Slide, "slide SEL VALUE", 3, 3},
        {"type", &ScenarioRunner::Type, "type SEL TEXT (quote a text with spaces)", 3, 3},
        {"set", &ScenarioRunner::Set, "set SEL.field VALUE (quote a text with spaces)", 3, 3},
        {"get", &ScenarioRunner::Get, "get SEL.field", 2, 2},
        {"count", &ScenarioRunner::Count, "count Type", 2, 2},
        {"expect", &ScenarioRunner::Expect, "expect SEL.field OP VALUE (quote a text with spaces)", 4, 4},
        {"expect-log", &ScenarioRunner::ExpectLog, "expect-log TEXT", 2, kMaxWords},
        {"date", &ScenarioRunner::Date, "date YYYY-MM-DD", 2, 2},
        {"profile", &ScenarioRunner::Profile, "profile", 1, 1},
        {"settings", &ScenarioRunner::Settings, "settings", 1, 1},
        {"prefs", &ScenarioRunner::Prefs, "prefs", 1, 1},
        {"texts", &ScenarioRunner::Texts, "texts", 1, 1},
        {"dump", &ScenarioRunner::Dump, "dump SEL", 2, 2},
        {"restart", &ScenarioRunner::Restart, "restart", 1, 1},
        {"ad", &ScenarioRunner::Ad,
         "ad ready PLACEMENT on/off | ad result finished/skipped/failed | ad delay S", 3, 4},
        {"screenshot", &ScenarioRunner::ScreenshotCommand, "screenshot FILE.png", 2, 2},
        {"place", &ScenarioRunner::Place, "place SEL", 2, 2},
        {"enter", &ScenarioRunner::Enter, "enter SEL", 2, 2},
        {"leave", &ScenarioRunner::Leave, "leave", 1, 1},
        {"drive", &ScenarioRunner::Drive, "drive SEL [MAX_SECONDS]", 2, 3},
        {"route", &ScenarioRunner::Route, "route SEL", 2, 2},
        {"say", &ScenarioRunner::Say, "say TEXT ({SEL.field} in it puts in the value)", 2, kMaxWords},
        {"input", &ScenarioRunner::Input, "input NAME=VALUE ...", 2, kMaxWords},
        {"spawn", &ScenarioRunner::Spawn, "spawn TEMPLATE [AT_SEL]", 2, 3},
        {"attach", &ScenarioRunner::Attach, "attach Type", 2, 2},
    }};
    for (const Command& command : commands)
        if (command.name == name)
            return &command;
    return nullptr;
}

// ---- running ------------------------------------------------------------------

int ScenarioRunner::Run(std::istream& script, const std::string& name) {
    scriptName = name;
    currentLine = 0;
    int result = kPassed;
    try {
        session = std::make_unique<GameSession>(options, [this](Engine& engine) { AttachTo(engine); });
        session->Start();
    } catch (const std::exception& e) {
        const std::string error = std::string("cannot start the game: ") + e.what();
        Json record = Tagged();
        record["error"] = error;
        Emit(std::move(record));
        Note("error: " + error);
        return kCannotRun;
    }
    std::string text;
    int number = 0;
    while (result == kPassed && std::getline(script, text)) {
        ++number;
        if (ScriptLine::IsSkipped(text))
            continue;
        currentLine = number;
        std::string error;
        try {
            if (text.size() > kMaxLineBytes)
                throw ScriptError("a line of more than " + std::to_string(kMaxLineBytes) + " bytes");
            if (RunLine(ScriptLine::Parse(number, text)) == Outcome::ExpectFailed)
                result = kExpectFailed;
        } catch (const ScriptError& e) {
            error = e.what();
        } catch (const std::exception& e) {
            error = std::string("internal error: ") + e.what();
        } catch (...) {
            error = "internal error";
        }
        if (error.empty())
            continue;
        Json record = Tagged();
        record["error"] = error;
        Emit(std::move(record));
        Note("error: " + error);
        result = kCannotRun;
    }
    try {
        session->Quit();
    } catch (const std::exception& e) {
        Note(std::string("error while quitting: ") + e.what());
    }
    return result;
}

ScenarioRunner::Outcome ScenarioRunner::RunLine(const ScriptLine& line) {
    const std::string& name = line.Command();
    const Command* command = FindCommand(name);
    if (command == nullptr)
        throw ScriptError("unknown command " + name);
    const std::size_t words = line.words.size();
    if (words < command->minWords || words > command->maxWords)
        throw ScriptError("usage: " + std::string(command->usage));
    return (this->*(command->handler))(line);
}

void ScenarioRunner::AttachTo(Engine& engine) {
    ApplyAdSettings(engine);
    engine.log.AddListener([this](const Log::Line& written) {
        logSinceExpect.push_back(written.text);
        if (logSinceExpect.size() > kKeptLogLines)
            logSinceExpect.pop_front();
        Json record = Tagged();
        record["log"] = written.text;
        record["level"] = written.level == LogLevel::Error ? "error" : "info";
        Emit(std::move(record));
    });
    engine.scenes.AddLoadedListener([this](const Scene& scene) {
        Json record = Tagged();
        record["scene"] = scene.buildIndex;
        record["name"] = scene.name;
        Emit(std::move(record));
    });
}

Json ScenarioRunner::Tagged() const {
    Json record = Json::object();
    record["line"] = currentLine;
    return record;
}

void ScenarioRunner::Emit(Json record) {
    ShortenFloats(record);
    out << record.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
}

void ScenarioRunner::Note(const std::string& message) {
    diagnostics << scriptName << ":" << currentLine << ": " << message << '\n';
}

Engine& ScenarioRunner::CurrentEngine() const {
    return session->CurrentEngine();
}

SceneQuery ScenarioRunner::Query() const {
    return SceneQuery(CurrentEngine());
}

// Game code run on the script's behalf: whatever it throws is the game's
// error, logged as the engine logs a failing hook, and the script goes on.
template <class F> void ScenarioRunner::CallGame(Component& component, std::string_view what, F&& call) {
    Engine& engine = CurrentEngine();
    try {
        engine.Guard(component, what, std::forward<F>(call));
    } catch (...) {
        engine.log.Error(std::string(component.TypeName()) + "." + std::string(what) + ": unknown exception");
    }
}

// ---- commands -----------------------------------------------------------------

ScenarioRunner::Outcome ScenarioRunner::Frames(const ScriptLine& line) {
    const std::int64_t count = WholeNumber(line.words[1], "frames");
    if (count < 0)
        throw ScriptError("frames must not be negative");
    session->RunFrames(count);
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Seconds(const ScriptLine& line) {
    const double seconds = Number(line.words[1], "seconds");
    if (!(seconds >= 0.0) || seconds > 1e7)
        throw ScriptError("seconds must be from 0 to 10000000");
    session->RunFrames(std::llround(seconds * options.framesPerSecond));
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Call(const ScriptLine& line) {
    const QueryNode target = Query().ResolveTarget(line.words[1].text);
    const std::string& opName = line.words[2].text;
    const ScriptWord* argument = line.words.size() > 3 ? &line.words[3] : nullptr;

    Component* component = target.component;
    if (component == nullptr) {
        GameObject& object = *target.object;
        if (opName == "SetActive") {
            if (argument == nullptr)
                throw ScriptError("GameObject.SetActive needs true or false");
            const Json value = ParseValue(*argument);
            if (!value.is_boolean())
                throw ScriptError("GameObject.SetActive takes true or false, not " + argument->raw);
            try {
                object.SetActive(value.get<bool>());
            } catch (const std::exception& e) {
                CurrentEngine().log.Error(std::string("GameObject.SetActive: ") + e.what());
            }
            return Outcome::Next;
        }
        for (const auto& c : object.Components()) {
            Reflector reflected;
            c->Reflect(reflected);
            if (!c->IsBeingDestroyed() && reflected.FindOperation(opName) != nullptr) {
                component = c.get();
                break;
            }
        }
        if (component == nullptr)
            throw ScriptError("no component on " + object.Path() + " has an operation " + opName);
    }
    Reflector reflected;
    component->Reflect(reflected);
    const Operation* op = reflected.FindOperation(opName);
    if (op == nullptr)
        throw ScriptError(std::string(component->TypeName()) + " has no operation " + opName + " (it has " +
                          OperationNames(reflected) + ")");
    const OpArg value = FitArgument(*op, std::string(component->TypeName()), argument);
    CallGame(*component, op->name, [&] { op->call(value); });
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Click(const ScriptLine& line) {
    Button& button = ControlOn<Button>(Query().ResolveTarget(line.words[1].text), "Button");
    if (!button.IsInteractable())
        Note("click did nothing: the button is hidden or not interactable");
    CallGame(button, "Press", [&] { button.Press(); });
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Select(const ScriptLine& line) {
    Dropdown& dropdown = ControlOn<Dropdown>(Query().ResolveTarget(line.words[1].text), "Dropdown");
    const int index = IntArgument(line.words[2], "select's INDEX");
    if (!dropdown.IsInteractable())
        Note("select did nothing: the dropdown is hidden or not interactable");
    CallGame(dropdown, "Select", [&] { dropdown.Select(index); });
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Slide(const ScriptLine& line) {
    Slider& slider = ControlOn<Slider>(Query().ResolveTarget(line.words[1].text), "Slider");
    const auto value = static_cast<float>(Number(line.words[2], "slide's VALUE"));
    CallGame(slider, "SetValue", [&] { slider.SetValue(value); });
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Type(const ScriptLine& line) {
    InputField& field = ControlOn<InputField>(Query().ResolveTarget(line.words[1].text), "InputField");
    if (!field.IsInteractable())
        Note("type did nothing: the input field is hidden or not interactable");
    CallGame(field, "SetTextAndEndEdit", [&] { field.SetTextAndEndEdit(line.words[2].text); });
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Set(const ScriptLine& line) {
    const SceneQuery query = Query();
    query.Write(query.Resolve(line.words[1].text), line.words[2]);
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Get(const ScriptLine& line) {
    const SceneQuery query = Query();
    Json record = Tagged();
    record["get"] = line.words[1].text;
    record["value"] = query.Read(query.Resolve(line.words[1].text));
    Emit(std::move(record));
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Count(const ScriptLine& line) {
    const SelectorPath path = ParseSelectorPath(line.words[1].text);
    if (!path.steps.empty())
        throw ScriptError("count takes a selector without a path: " + path.text);
    Json record = Tagged();
    record["count"] = path.text;
    record["value"] = Query().Count(path.selector);
    Emit(std::move(record));
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Expect(const ScriptLine& line) {
    const std::optional<CompareOp> op = ParseCompareOp(line.words[2].text);
    if (!op)
        throw ScriptError("unknown comparison " + line.words[2].raw + " (use == != < <= > >= contains)");
    const SceneQuery query = Query();
    const QueryNode node = query.Resolve(line.words[1].text);
    const Json actual = query.Read(node);
    const Json expected = NormalizeExpected(SceneQuery::TypeOf(node), *op, ParseValue(line.words[3]));
    const bool holds = Compare(actual, *op, expected);
    Json record = Tagged();
    record["expect"] = line.ArgumentsText();
    record["ok"] = holds;
    record["value"] = actual;
    Emit(std::move(record));
    if (holds)
        return Outcome::Next;
    Note("expect failed: " + line.ArgumentsText() + " (the value is " +
         actual.dump(-1, ' ', false, Json::error_handler_t::replace) + ")");
    return Outcome::ExpectFailed;
}

ScenarioRunner::Outcome ScenarioRunner::ExpectLog(const ScriptLine& line) {
    std::string wanted;
    for (std::size_t i = 1; i < line.words.size(); ++i)
        wanted += (i > 1 ? " " : "") + line.words[i].text;
    bool found = false;
    for (const std::string& written : logSinceExpect)
        found = found || written == wanted;
    Json record = Tagged();
    record["expect"] = "log " + wanted;
    record["ok"] = found;
    if (found) {
        record["value"] = wanted;
    } else {
        record["value"] = Json::array();
        for (const std::string& written : logSinceExpect)
            record["value"].push_back(written);
    }
    Emit(std::move(record));
    if (!found) {
        Note("expect-log failed: no log line \"" + wanted + "\" since the previous expect-log");
        return Outcome::ExpectFailed;
    }
    logSinceExpect.clear();
    return Outcome::Next;
}

// A line for whoever reads the run (the demo): the words, with each
// {SEL.field} in them replaced by the value as `get` reads it, a text bare.
ScenarioRunner::Outcome ScenarioRunner::Say(const ScriptLine& line) {
    std::string text;
    for (std::size_t i = 1; i < line.words.size(); ++i)
        text += (i > 1 ? " " : "") + line.words[i].text;
    const SceneQuery query = Query();
    std::string said;
    std::size_t at = 0;
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', at)) {
        const std::size_t close = text.find('}', open);
        if (close == std::string::npos)
            throw ScriptError("say: a { without its } in " + text);
        Json value = query.Read(query.Resolve(text.substr(open + 1, close - open - 1)));
        ShortenFloats(value);
        said += text.substr(at, open - at);
        said += value.is_string() ? value.get<std::string>()
                                  : value.dump(-1, ' ', false, Json::error_handler_t::replace);
        at = close + 1;
    }
    said += text.substr(at);
    Json record = Tagged();
    record["say"] = said;
    Emit(std::move(record));
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Date(const ScriptLine& line) {
    const std::optional<DateTime> date = GameSession::ParseDate(line.words[1].text);
    if (!date)
        throw ScriptError("date takes YYYY-MM-DD, not " + line.words[1].raw);
    session->SetLocalDate(*date);
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Profile(const ScriptLine&) {
    Json record = Tagged();
    record["profile"] = ParseOrError(
        GameSaverController::FileAsJson(GameSaverController::ProfilePath(), true), "the profile");
    Emit(std::move(record));
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Settings(const ScriptLine&) {
    Json record = Tagged();
    record["settings"] = ParseOrError(
        GameSaverController::FileAsJson(GameSaverController::SettingsPath(), false), "the settings");
    Emit(std::move(record));
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Prefs(const ScriptLine&) {
    const std::filesystem::path& file = CurrentEngine().prefs.File();
    Json record = Tagged();
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) {
        record["prefs"] = nullptr;
    } else if (const std::optional<std::string> text = ReadWholeFile(file)) {
        record["prefs"] = ParseOrError(*text, file.string());
    } else {
        record["prefs"] = Json{{"error", "cannot open " + file.string()}};
    }
    Emit(std::move(record));
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Texts(const ScriptLine&) {
    Json labels = Json::array();
    for (GameObject* object : CurrentEngine().AllObjects(false))
        for (const auto& c : object->Components())
            if (const auto* label = dynamic_cast<const Text*>(c.get());
                label != nullptr && label->isActiveAndEnabled())
                labels.push_back(Json{{"path", object->Path()}, {"text", label->text}});
    Json record = Tagged();
    record["texts"] = std::move(labels);
    Emit(std::move(record));
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Dump(const ScriptLine& line) {
    const SceneQuery query = Query();
    Json record = Tagged();
    record["dump"] = line.words[1].text;
    record["fields"] = query.Dump(query.Resolve(line.words[1].text));
    Emit(std::move(record));
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Restart(const ScriptLine&) {
    session->Restart();
    return Outcome::Next;
}

// ---- the player's vehicle ----------------------------------------------------

namespace {

VehicleController& PlayerCar() {
    VehicleController* car = Vehicles::ActivePlayerVehicle();
    if (car == nullptr)
        throw ScriptError("no active player vehicle");
    return *car;
}

float UnitValue(const std::string& name, const std::string& text, float low) {
    char* end = nullptr;
    const double value = text.empty() ? NAN : std::strtod(text.c_str(), &end);
    if (end == nullptr || *end != '\0' || !(value >= low && value <= 1.0))
        throw ScriptError("input " + name + " takes a number from " + (low < 0 ? "-1" : "0") + " to 1, not " +
                          text);
    return static_cast<float>(value);
}

bool OnOff(const std::string& name, const std::string& text) {
    if (text == "on")
        return true;
    if (text == "off")
        return false;
    throw ScriptError("input " + name + " takes on or off, not " + text);
}

} // namespace

// The player's inputs from now on, as the keys would give them.
ScenarioRunner::Outcome ScenarioRunner::Input(const ScriptLine& line) {
    VehicleControls& controls = PlayerCar().controls;
    for (std::size_t i = 1; i < line.words.size(); ++i) {
        const std::string& word = line.words[i].text;
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos)
            throw ScriptError("input takes NAME=VALUE, not " + word);
        const std::string name = word.substr(0, equals);
        const std::string value = word.substr(equals + 1);
        if (name == "throttle")
            controls.throttle = UnitValue(name, value, 0.0f);
        else if (name == "brake")
            controls.brake = UnitValue(name, value, 0.0f);
        else if (name == "steer")
            controls.steer = UnitValue(name, value, -1.0f);
        else if (name == "handbrake")
            controls.handbrake = UnitValue(name, value, 0.0f);
        else if (name == "lowbeam")
            controls.lowBeam = OnOff(name, value);
        else if (name == "highbeam")
            controls.highBeam = OnOff(name, value);
        else if (name == "indicator") {
            const EnumMember* member = EnumInfoOf<IndicatorState>().ByName(value);
            if (member == nullptr)
                throw ScriptError("input indicator takes off, left, right or all, not " + value);
            controls.indicator = static_cast<IndicatorState>(member->value);
        } else {
            throw ScriptError("input has no " + name +
                              " (throttle, brake, steer, handbrake, lowbeam, highbeam, indicator)");
        }
    }
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Place(const ScriptLine& line) {
    VehicleController& car = PlayerCar();
    GameObject& spot = SceneQuery::ObjectOf(Query().ResolveTarget(line.words[1].text));
    CallGame(car, "place",
             [&] { Vehicles::PlaceAtRest(car, spot.transform().position(), spot.transform().rotation()); });
    return Outcome::Next;
}

namespace {

// Where the physics world holds the volume: the middle of its box, which for
// a box or a sphere is the shape's own centre.
bool VolumeStandsWhereItsObjectIs(const Collider& volume) {
    glm::vec3 lo, hi;
    if (!volume.GetWorldBounds(lo, hi))
        return true; // not in the world at all: EnterVolume says so
    constexpr float kTolerance = 1e-3f;
    const glm::vec3 wanted = volume.transform().TransformPoint(volume.center);
    return glm::distance((lo + hi) * 0.5f, wanted) <= kTolerance;
}

// A volume made or moved earlier in this frame is still where the last
// physics step left it (a copy stands where its template stood) until the
// next step catches it up; a car put there would enter nothing. It is
// brought to its object first, the same catching-up the step would do.
void CatchUpWithItsObject(const Collider& volume) {
    if (VolumeStandsWhereItsObjectIs(volume))
        return;
    GameObject& owner = volume.gameObject();
    const std::string problem =
        "the volume of " + owner.Path() + " has moved since the last physics step and is not there yet";
    // Placing a tree at rest would stop a body in it; a script that wants to
    // enter a moving body's volume runs a frame first.
    if (owner.GetComponentInChildren<Rigidbody>(true) != nullptr)
        throw ScriptError(problem + " (it is on a body): run a frame before entering it");
    Physics::PlaceAtRest(owner, owner.transform().position(), owner.transform().rotation());
    if (!VolumeStandsWhereItsObjectIs(volume))
        throw ScriptError(problem);
}

} // namespace

ScenarioRunner::Outcome ScenarioRunner::Enter(const ScriptLine& line) {
    VehicleController& car = PlayerCar();
    GameObject& target = SceneQuery::ObjectOf(Query().ResolveTarget(line.words[1].text));
    const Collider* volume = nullptr;
    for (const auto& c : target.Components())
        if (const auto* collider = dynamic_cast<const Collider*>(c.get());
            collider != nullptr && collider->isTrigger) {
            volume = collider;
            break;
        }
    if (volume == nullptr)
        throw ScriptError(target.Path() + " has no trigger volume");
    CatchUpWithItsObject(*volume);
    if (!Vehicles::EnterVolume(car, *volume))
        throw ScriptError("the player vehicle cannot reach into the volume of " + target.Path());
    return Outcome::Next;
}

ScenarioRunner::Outcome ScenarioRunner::Leave(const ScriptLine&) {
    // The traffic activation volume follows the player's car: there is no
    // leaving it, and it is not what a script means to leave.
    const auto followsTheCar = [](const Collider& volume) {
        const auto* activation = volume.gameObject().GetComponent<TrafficCarActivationController>();
        return activation != nullptr && activation->followPlayerVehicle;
    };
    if (!Vehicles::LeaveVolumes(PlayerCar(), followsTheCar))
        throw ScriptError("no free spot within 100 units clear of every trigger volume");
    return Outcome::Next;
}

namespace {

// How fast `drive` goes where the way is clear, in km/h: a brisk city pace.
constexpr float kDriveSpeed = 70.0f;

StreetRoute PlanFor(const Engine& engine, const VehicleController& car, const GameObject& target) {
    return StreetRoute::Plan(StreetGraph::FromScene(engine), car.transform().position(),
                             car.transform().forward(), target.transform().position());
}

} // namespace

// The car drives itself there with its own pedals and steering, as a player
// would: through the streets when the scene has path nodes, else straight.
ScenarioRunner::Outcome ScenarioRunner::Drive(const ScriptLine& line) {
    const VehicleController& car = PlayerCar();
    const QueryNode node = Query().ResolveTarget(line.words[1].text);
    const Ref<GameObject> target(&SceneQuery::ObjectOf(node));
    const double limit = line.words.size() > 2 ? Number(line.words[2], "drive's MAX_SECONDS") : 120.0;
    if (!(limit >= 0.0) || limit > 1e6)
        throw ScriptError("drive's MAX_SECONDS must be from 0 to 1000000");
    const std::int64_t frames = std::llround(limit * options.framesPerSecond);
    RouteDriver driver(PlanFor(CurrentEngine(), car, *target), kDriveSpeed);
    for (std::int64_t i = 0; i < frames; ++i) {
        VehicleController* driven = Vehicles::ActivePlayerVehicle();
        if (driven == nullptr || !target)
            break;
        if (driver.Step(*driven, target->transform().position(), session->FrameSeconds()))
            break;
        session->RunFrames(1);
    }
    if (VehicleController* driven = Vehicles::ActivePlayerVehicle()) {
        // Hands off the pedals again; the script's own inputs take over.
        driven->controls.throttle = 0.0f;
        driven->controls.steer = 0.0f;
    }
    return Outcome::Next;
}

// The way `drive` would take from where the player's car stands, without driving it.
ScenarioRunner::Outcome ScenarioRunner::Route(const ScriptLine& line) {
    const VehicleController& car = PlayerCar();
    const GameObject& target = SceneQuery::ObjectOf(Query().ResolveTarget(line.words[1].text));
    const StreetRoute route = PlanFor(CurrentEngine(), car, target);
    Json record = Tagged();
    record["route"] = line.words[1].text;
    record["streets"] = route.ThroughStreets();
    record["length"] = route.Length();
    record["waypoints"] = Json::array();
    for (const glm::vec3& point : route.Waypoints())
        record["waypoints"].push_back(Vec3Json(point));
    Emit(std::move(record));
    return Outcome::Next;
}

// Spawns a car from a template (a prefab:Name or a car in the scene) as the
// active player vehicle, controllable with its engine running, at the
// selected object or at the origin.
ScenarioRunner::Outcome ScenarioRunner::Spawn(const ScriptLine& line) {
    const std::string& name = line.words[1].text;
    VehicleController* original = nullptr;
    if (name.rfind("prefab:", 0) == 0) {
        if (GameObject* asset = session->CurrentEngine().scenes.Template(name.substr(7)))
            original = asset->GetComponent<VehicleController>();
    } else {
        const QueryNode source = Query().ResolveReference(name);
        original = source.kind == QueryNode::Kind::Object
                       ? source.object->GetComponent<VehicleController>()
                       : dynamic_cast<VehicleController*>(source.component);
    }
    if (original == nullptr)
        throw ScriptError(line.words[1].text + " is not a car (no VehicleController)");
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    if (line.words.size() > 2) {
        GameObject& spot = SceneQuery::ObjectOf(Query().ResolveTarget(line.words[2].text));
        position = spot.transform().position();
        rotation = spot.transform().rotation();
    }
    CallGame(*original, "spawn", [&] { Vehicles::Spawn(*original, position, rotation, true, true, true); });
    return Outcome::Next;
}

// Instrumentation that no scene carries (the traffic monitor) joins the
// running scene on a script's request, as a new root object of its own.
ScenarioRunner::Outcome ScenarioRunner::Attach(const ScriptLine& line) {
    const std::string& type = line.words[1].text;
    const ComponentType* component = ComponentRegistry::Find(type);
    if (component == nullptr)
        throw ScriptError("no component class " + type);
    CurrentEngine().CreateGameObject(type)->AddComponent(*component);
    return Outcome::Next;
}

// ---- the simulated advertising service ------------------------------------------

// Kept here and applied to every engine, so the choices survive `restart`.
void ScenarioRunner::ApplyAdSettings(Engine& engine) {
    SimulatedAdService& ads = engine.Service<SimulatedAdService>();
    for (const auto& [placement, ready] : adReadiness)
        ads.SetReady(placement, ready);
    ads.SetResult(adResult);
    ads.SetDelay(adDelay);
}

ScenarioRunner::Outcome ScenarioRunner::Ad(const ScriptLine& line) {
    const std::string& what = line.words[1].text;
    if (what == "ready" && line.words.size() == 4) {
        const std::string& state = line.words[3].text;
        if (state != "on" && state != "off")
            throw ScriptError("ad ready takes on or off, not " + state);
        adReadiness[line.words[2].text] = state == "on";
    } else if (what == "result" && line.words.size() == 3) {
        const std::optional<ShowResult> result = ParseShowResult(line.words[2].text);
        if (!result)
            throw ScriptError("ad result takes finished, skipped or failed, not " + line.words[2].text);
        adResult = *result;
    } else if (what == "delay" && line.words.size() == 3) {
        const double seconds = Number(line.words[2], "ad delay");
        if (!(seconds >= 0.0))
            throw ScriptError("ad delay takes seconds (0 or more)");
        adDelay = seconds;
    } else {
        throw ScriptError(
            "usage: ad ready PLACEMENT on/off | ad result finished/skipped/failed | ad delay S");
    }
    ApplyAdSettings(session->CurrentEngine());
    return Outcome::Next;
}

// ---- screenshots --------------------------------------------------------------

// Draws the game as the window shows it, offscreen: one more frame runs, as
// a frame of the windowed game does, and its picture is written as a PNG.
ScenarioRunner::Outcome ScenarioRunner::ScreenshotCommand(const ScriptLine& line) {
    const std::string& file = line.words[1].text;
    if (!RenderOffscreenScreenshot(session->CurrentEngine(), 1, file, kScreenshotWidth, kScreenshotHeight))
        throw ScriptError("cannot write the screenshot " + file + " (see the log)");
    Json record = Tagged();
    record["screenshot"] = file;
    Emit(std::move(record));
    return Outcome::Next;
}

} // namespace roamer
