#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScriptLine.h"
#include "app/SelectorPath.h"
#include "platform/engine/JsonValue.h"
#include "platform/engine/Reflection.h"

namespace roamer {

class Component;
class Engine;
class GameObject;

// Where a selector path leads.
// The check cannot see that Json's move constructor, noexcept, never throws.
struct QueryNode { // NOLINT(bugprone-exception-escape)
    enum class Kind {
        Absent,    // through an empty reference or past the end of a list: reads as null
        Object,    // a game object
        Component, // a component
        Field,     // a reflected value: a field, a record, a list entry, a vector part
        State,     // an object's own state (.active, .name, .position...) or a list's .count
    };

    Kind kind = Kind::Absent;
    GameObject* object = nullptr;    // Object; the owner of an object State
    Component* component = nullptr;  // Component; the owner of a component State (.enabled)
    FieldRef field;                  // Field
    Json state;                      // State: its value now
    std::string stateName;           // State: what a write changes; empty when read-only
    std::string label;               // the path so far, for messages
    std::string absentReason;        // Absent: why
    std::shared_ptr<void> keepAlive; // the profile or settings record a Field lies in
};

// Looks selectors and paths up in the loaded scenes (the active scene and the
// persistent objects), reads, writes and dumps what they lead to. Everything
// here walks the scenes by name: it is for scripts, never the frame loop.
// Every failure throws ScriptError with its reason.
class SceneQuery {
public:
    explicit SceneQuery(Engine& engine) : engine(engine) {}

    QueryNode Resolve(const SelectorPath& path) const;
    QueryNode Resolve(std::string_view text) const;
    // A path that must end at an object or a component; a reference at its
    // end is followed.
    QueryNode ResolveTarget(std::string_view text) const;
    // What a reference field is set to from text: an object path as `get`
    // prints it ("Canvas/Panel"), any selector path, or "prefab:Name".
    QueryNode ResolveReference(const std::string& text) const;

    // How many components (or objects, for #Tag) a selector matches.
    std::size_t Count(const Selector& selector) const;

    Json Read(const QueryNode& node) const;
    void Write(const QueryNode& node, const ScriptWord& value) const;
    // Every field of a component or record, or an object's own state.
    Json Dump(const QueryNode& node) const;

    static GameObject& ObjectOf(const QueryNode& node);
    // The reflected type of a Field, else null.
    static const TypeOps* TypeOf(const QueryNode& node);
    // An object by the names on its path from a scene root; null if none.
    GameObject* FindByPath(std::string_view path) const;

private:
    QueryNode Select(const Selector& selector, const std::string& label) const;
    QueryNode SelectComponent(const Selector& selector, const std::string& label) const;
    QueryNode SelectRecord(const Selector& selector, const std::string& label) const;
    std::vector<Component*> Matches(const Selector& selector) const;
    bool FilterHolds(Component& component, const Selector::Filter& filter) const;
    QueryNode Step(const QueryNode& at, const std::string& name) const;
    QueryNode StepIntoField(const QueryNode& at, const std::string& name) const;
    QueryNode StepIntoComponent(const QueryNode& at, const std::string& name) const;
    QueryNode StepIntoObject(const QueryNode& at, const std::string& name) const;
    static QueryNode Follow(const QueryNode& reference);
    void WriteState(const QueryNode& node, const Json& value) const;
    std::string ReadReference(const Json& value, RefBase& reference, const TypeOps& type) const;

    Engine& engine;
};

} // namespace roamer
