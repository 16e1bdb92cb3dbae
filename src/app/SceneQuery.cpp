/*
 * Turns selector text into a QueryNode and then reads, writes or dumps what that node points at.
 * Resolve picks a starting object, component or record with Select, then feeds each remaining path
 * step through Step, which dispatches on the node's kind and follows references on the way. Fields
 * are live references into engine or record memory, while states are JSON snapshots taken when the
 * step was made. Nodes hold raw engine pointers, so resolve again rather than keep one after its
 * object may have been destroyed. An empty reference or a list index past the end gives an Absent
 * node, which reads as null but cannot be written or dumped.
 */
#include "app/SceneQuery.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "app/ScriptError.h"
#include "app/ScriptValue.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Operations.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"

namespace roamer {
namespace {

// Accepts one to nine decimal digits, so the largest value is 999999999. That fits even a 32-bit
// unsigned long, which is why callers can pass the text to std::stoul without handling an
// overflow. An empty text or "-1" is refused.
bool IsIndex(std::string_view text) {
    return !text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// Gives nullopt for a name that is not an object state, which lets the callers go on to their next
// kind of lookup instead of failing here. The value is a snapshot, so a later change to the object
// does not show in it.
std::optional<Json> ObjectState(const GameObject& object, std::string_view name) {
    if (name == "active")
        return object.activeInHierarchy();
    if (name == "activeSelf")
        return object.activeSelf();
    if (name == "name")
        return object.name;
    if (name == "tag")
        return object.tag;
    if (name == "layer")
        return object.layer;
    if (name == "position")
        return Vec3Json(object.transform().position());
    if (name == "childCount")
        return object.transform().childCount();
    return std::nullopt;
}

QueryNode ObjectNode(GameObject& object, std::string label) {
    QueryNode node;
    node.kind = QueryNode::Kind::Object;
    node.object = &object;
    node.label = std::move(label);
    return node;
}

// Fills in the owning object as well as the component. ReadReference tells the two node kinds
// apart by whether `component` is set.
QueryNode ComponentNode(Component& component, std::string label) {
    QueryNode node;
    node.kind = QueryNode::Kind::Component;
    node.component = &component;
    node.object = &component.gameObject();
    node.label = std::move(label);
    return node;
}

// The FieldRef does not own the memory it points to. `keepAlive` holds the profile or settings
// record that contains the field, and must be passed on to every node made from inside that
// record; it is null for fields of components, which the engine owns.
QueryNode FieldNode(FieldRef field, std::string label, std::shared_ptr<void> keepAlive) {
    QueryNode node;
    node.kind = QueryNode::Kind::Field;
    node.field = field;
    node.label = std::move(label);
    node.keepAlive = std::move(keepAlive);
    return node;
}

// The owner pointers and `stateName` decide whether WriteState can change the value. Leaving both
// owners null and the name empty makes the node read-only.
QueryNode StateNode(Json value, GameObject* object, Component* component, std::string stateName,
                    std::string label) {
    QueryNode node;
    node.kind = QueryNode::Kind::State;
    node.state = std::move(value);
    node.object = object;
    node.component = component;
    node.stateName = std::move(stateName);
    node.label = std::move(label);
    return node;
}

QueryNode AbsentNode(std::string label, std::string reason) {
    QueryNode node;
    node.kind = QueryNode::Kind::Absent;
    node.label = std::move(label);
    node.absentReason = std::move(reason);
    return node;
}

// Callers must check this before Follow, which reads the field as a RefBase without testing its
// kind.
bool IsReference(const QueryNode& node) {
    return node.kind == QueryNode::Kind::Field &&
           (node.field.Kind() == ValueKind::ObjectRef || node.field.Kind() == ValueKind::ComponentRef);
}

// The part of a vector or quaternion named by x/y/z/w or its index.
std::optional<FieldRef> VectorPart(FieldRef field, std::string_view name) {
    int index = -1;
    if (name == "x")
        index = 0;
    else if (name == "y")
        index = 1;
    else if (name == "z")
        index = 2;
    else if (name == "w")
        index = 3;
    else if (name.size() == 1 && name[0] >= '0' && name[0] <= '3')
        index = name[0] - '0';
    if (index < 0)
        return std::nullopt;
    float* part = nullptr;
    switch (field.Kind()) {
    // An index beyond the vector's size leaves `part` null and so gives nullopt: "z" on a Vec2 is
    // index 2, which fails the test against 2.
    case ValueKind::Vec2:
        if (index < 2)
            part = &field.As<glm::vec2>()[index];
        break;
    case ValueKind::Vec3:
        if (index < 3)
            part = &field.As<glm::vec3>()[index];
        break;
    case ValueKind::Vec4:
        part = &field.As<glm::vec4>()[index];
        break;
    case ValueKind::Quat: {
        glm::quat& q = field.As<glm::quat>();
        // The parts are listed by name so that index 0 is x and index 3 is w, whatever order glm
        // stores a quaternion in.
        float* parts[] = {&q.x, &q.y, &q.z, &q.w};
        part = parts[index];
        break;
    }
    default:
        break;
    }
    if (part == nullptr)
        return std::nullopt;
    // Points straight at the one float inside the vector, so a write through this reference
    // changes that part and leaves the others alone.
    return FieldRef{part, &TypeOpsOf<float>()};
}

// Joins a conversion error to the path it belongs to. An error starting with ':' is about the
// value itself and gives "label: reason"; any other begins with a place inside the value and gets
// a dot, as in "label.place".
std::string WithPlace(const std::string& label, const std::string& error) {
    if (!error.empty() && error.front() == ':')
        return label + error;
    return label + "." + error;
}

// Cuts the steps off the end of the path text, counting one extra character per step for its dot.
// For "Car.engine.power" the steps take 7 + 6 = 13 of the 16 characters, leaving "Car".
std::string SelectorLabel(const SelectorPath& path) {
    std::size_t stepsLength = 0;
    for (const std::string& step : path.steps)
        stepsLength += step.size() + 1;
    return path.text.substr(0, path.text.size() - stepsLength);
}

} // namespace

// ---- selecting ----------------------------------------------------------------

QueryNode SceneQuery::Resolve(std::string_view text) const {
    return Resolve(ParseSelectorPath(text));
}

QueryNode SceneQuery::Resolve(const SelectorPath& path) const {
    // Starting from the selector's own text lets each step append its name, so an error quotes the
    // path as far as it got.
    QueryNode node = Select(path.selector, SelectorLabel(path));
    for (const std::string& step : path.steps)
        node = Step(node, step);
    return node;
}

QueryNode SceneQuery::ResolveTarget(std::string_view text) const {
    QueryNode node = Resolve(text);
    // One Follow is enough, because it gives an object, a component or an Absent node and never
    // another reference. An Absent node becomes an error here, since the caller needs something
    // real to act on.
    if (IsReference(node))
        node = Follow(node);
    if (node.kind == QueryNode::Kind::Absent)
        throw ScriptError(node.absentReason);
    if (node.kind != QueryNode::Kind::Object && node.kind != QueryNode::Kind::Component)
        throw ScriptError(node.label + " is not an object or a component");
    return node;
}

QueryNode SceneQuery::ResolveReference(const std::string& text) const {
    // A text with selector characters skips the lookup by name and goes straight to the selector
    // parser. Anything else is tried as an object path first, so "Canvas" finds a root object of
    // that name before it can be taken as a component class. If no such object exists, the text is
    // still tried as a selector.
    const bool looksLikeSelector = text.empty() || text.front() == '@' || text.front() == '#' ||
                                   text.find_first_of("[!.") != std::string::npos;
    if (!looksLikeSelector)
        if (GameObject* object = FindByPath(text))
            return ObjectNode(*object, text);
    return ResolveTarget(text);
}

GameObject* SceneQuery::FindByPath(std::string_view path) const {
    // For "Canvas/Panel/Title" the root name is "Canvas" and the rest is "Panel/Title". Without a
    // slash the whole text is the root name and the rest is empty, so the root itself is the
    // result.
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    std::vector<GameObject*> roots;
    for (Scene* scene : {&engine.scenes.GetActiveScene(), &engine.scenes.PersistentScene()})
        for (GameObject* root : scene->Roots())
            if (!root->IsBeingDestroyed() && root->name == rootName)
                roots.push_back(root);
    // Roots of both scenes are tried oldest first, which makes the choice between equal names
    // independent of the scene they are in. A root that lacks the rest of the path is passed over
    // for the next one with the same name.
    std::sort(roots.begin(), roots.end(), [](const GameObject* a, const GameObject* b) {
        return a->CreationSerial() < b->CreationSerial();
    });
    for (GameObject* root : roots) {
        if (rest.empty())
            return root;
        if (Transform* found = root->transform().Find(rest))
            return &found->gameObject();
    }
    return nullptr;
}

QueryNode SceneQuery::Select(const Selector& selector, const std::string& label) const {
    switch (selector.kind) {
    case Selector::Kind::Component:
        return SelectComponent(selector, label);
    case Selector::Kind::Tag:
        // Several objects may carry the tag; the first in the engine's order wins.
        for (GameObject* object : engine.AllObjects(selector.includeInactive))
            if (object->CompareTag(selector.name))
                return ObjectNode(*object, label);
        throw ScriptError(std::string(selector.includeInactive ? "no object" : "no active object") +
                          " tagged " + selector.name);
    case Selector::Kind::ObjectPath:
        if (GameObject* object = FindByPath(selector.name))
            return ObjectNode(*object, label);
        throw ScriptError("no object at " + label);
    case Selector::Kind::Profile:
    case Selector::Kind::Settings:
        return SelectRecord(selector, label);
    case Selector::Kind::Player:
        if (VehicleController* car = Vehicles::ActivePlayerVehicle())
            return ObjectNode(car->gameObject(), label);
        throw ScriptError("no active player vehicle");
    }
    throw ScriptError("bad selector " + label);
}

// The records belong to the game manager through shared pointers. Handing the pointer to the node
// as `keepAlive` keeps the record valid for as long as the node or any field node stepped from it
// exists, even if the manager swaps in another one meanwhile.
QueryNode SceneQuery::SelectRecord(const Selector& selector, const std::string& label) const {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr)
        throw ScriptError(label + ": no game manager is running");
    if (selector.kind == Selector::Kind::Profile) {
        std::shared_ptr<PlayerData> profile = manager->GetPlayerData();
        if (!profile)
            throw ScriptError(label + ": the game manager holds no profile yet");
        return FieldNode(FieldRef{profile.get(), &TypeOpsOf<PlayerData>()}, label, profile);
    }
    std::shared_ptr<GameSettings> settings = manager->GetGameSettings();
    if (!settings)
        throw ScriptError(label + ": the game manager holds no settings yet");
    return FieldNode(FieldRef{settings.get(), &TypeOpsOf<GameSettings>()}, label, settings);
}

std::vector<Component*> SceneQuery::Matches(const Selector& selector) const {
    const ComponentType* type = ComponentRegistry::Find(selector.name);
    // A registered class is matched through its own isInstance test. A class unknown to the
    // registry can only be matched by its exact type name.
    auto isOfClass = [&](const Component& c) {
        return type != nullptr ? type->isInstance(&c) : c.TypeName() == selector.name;
    };
    std::vector<Component*> found;
    for (GameObject* object : engine.AllObjects(selector.includeInactive))
        for (const auto& c : object->Components())
            if (!c->IsBeingDestroyed() && isOfClass(*c))
                found.push_back(c.get());
    if (found.empty() && type == nullptr) {
        // A class the registry does not know may still be on an inactive object.
        bool anywhere = false;
        // Searching inactive objects too separates a class that merely has no active component,
        // which gives an empty result, from a name that no component bears, which throws.
        for (GameObject* object : engine.AllObjects(true))
            for (const auto& c : object->Components())
                anywhere = anywhere || isOfClass(*c);
        if (!anywhere)
            throw ScriptError("no component class named " + selector.name);
    }
    // The filter runs last, so it sees only components of the right class that are not being
    // destroyed. A filter naming a field that does not exist throws out of the whole search rather
    // than counting as no match.
    if (selector.filter)
        std::erase_if(found, [&](Component* c) { return !FilterHolds(*c, *selector.filter); });
    return found;
}

// Walks the filter's field path with the same Step as ordinary paths, so it may cross references,
// and a path through an empty one compares as null. The wanted text is first normalized to the
// type of the field reached; for a state there is no such type and null is passed.
bool SceneQuery::FilterHolds(Component& component, const Selector::Filter& filter) const {
    QueryNode node = ComponentNode(component, std::string(component.TypeName()));
    for (const std::string& step : filter.field)
        node = Step(node, step);
    const Json expected = NormalizeExpected(TypeOf(node), CompareOp::Equal, ParseValueText(filter.value));
    return ValuesEqual(Read(node), expected);
}

QueryNode SceneQuery::SelectComponent(const Selector& selector, const std::string& label) const {
    const std::vector<Component*> found = Matches(selector);
    // No index means the first match. Indexes count from 0 after filtering: with 4 matches, index
    // 3 is the last and index 4 gives "there are only 4".
    const std::size_t index = selector.index.value_or(0);
    if (index < found.size())
        return ComponentNode(*found[index], label);
    const std::string which = selector.includeInactive ? "" : "active ";
    if (selector.index && !found.empty())
        throw ScriptError(label + ": there are only " + std::to_string(found.size()) + " " + which +
                          selector.name);
    if (selector.filter)
        throw ScriptError("no " + which + label);
    throw ScriptError("no " + which + selector.name);
}

// A known class without matches counts as 0, but a class name found nowhere throws from Matches.
// An index is refused because it would pick a single component instead of a set to count.
std::size_t SceneQuery::Count(const Selector& selector) const {
    if (selector.kind == Selector::Kind::Tag) {
        std::size_t n = 0;
        for (GameObject* object : engine.AllObjects(selector.includeInactive))
            n += object->CompareTag(selector.name);
        return n;
    }
    if (selector.kind != Selector::Kind::Component || selector.index)
        throw ScriptError("count takes Type, Type!, Type[field=value] or #Tag");
    return Matches(selector).size();
}

// ---- paths ----------------------------------------------------------------------

QueryNode SceneQuery::Follow(const QueryNode& reference) {
    EngineObject* target = reference.field.As<RefBase>().GetObject();
    if (auto* object = dynamic_cast<GameObject*>(target))
        return ObjectNode(*object, reference.label);
    if (auto* component = dynamic_cast<Component*>(target))
        return ComponentNode(*component, reference.label);
    return AbsentNode(reference.label, reference.label + " is null");
}

QueryNode SceneQuery::Step(const QueryNode& at, const std::string& name) const {
    switch (at.kind) {
    case QueryNode::Kind::Absent:
        // The label grows but the reason stays. If Car.target is empty, Car.target.body.name still
        // reports "Car.target is null".
        return AbsentNode(at.label + "." + name, at.absentReason);
    case QueryNode::Kind::Field:
        // The step applies to what the reference points at, not to the reference itself. Follow
        // never returns a Field, so this recursion goes only one level deep.
        if (IsReference(at))
            return Step(Follow(at), name);
        return StepIntoField(at, name);
    case QueryNode::Kind::Component:
        return StepIntoComponent(at, name);
    case QueryNode::Kind::Object:
        return StepIntoObject(at, name);
    case QueryNode::Kind::State:
        // Only array states such as .position have parts: x, y, z and w stand for 0 to 3, and
        // digits work too. On a three-number position "y" gives entry 1, while "w" is index 3 and
        // throws. The part has no owner or state name, so it can be read but not set.
        if (at.state.is_array()) {
            std::optional<std::size_t> index;
            if (IsIndex(name))
                index = std::stoul(name);
            else if (name.size() == 1 && std::string_view("xyzw").find(name[0]) != std::string_view::npos)
                index = std::string_view("xyzw").find(name[0]);
            if (index && *index < at.state.size())
                return StateNode(at.state[*index], nullptr, nullptr, "", at.label + "." + name);
        }
        throw ScriptError(at.label + " has no ." + name);
    }
    throw ScriptError(at.label + " has no ." + name);
}

QueryNode SceneQuery::StepIntoField(const QueryNode& at, const std::string& name) const {
    const std::string label = at.label + "." + name;
    const FieldRef field = at.field;
    switch (field.Kind()) {
    case ValueKind::Record: {
        // The fields found lie inside the same record, so the new node must take over `keepAlive`
        // as well.
        const Reflector fields = ReflectRecord(field);
        if (FieldRef inner = fields.Find(name))
            return FieldNode(inner, label, at.keepAlive);
        throw ScriptError(at.label + " (" + std::string(field.ops->typeName) + ") has no field " + name);
    }
    case ValueKind::List: {
        if (name == "count")
            return StateNode(static_cast<std::int64_t>(field.Size()), nullptr, nullptr, "", label);
        if (!IsIndex(name))
            throw ScriptError(at.label + " is a list: use ." + "N or .count, not ." + name);
        const std::size_t index = std::stoul(name);
        // Unlike a wrong field name, an index past the end is not an error yet: with 2 entries,
        // index 2 gives an Absent node. Scripts can thus read it as null, but a write to it still
        // throws.
        if (index >= field.Size())
            return AbsentNode(label, label + " is past the end of " + at.label + " (" +
                                         std::to_string(field.Size()) + " entries)");
        return FieldNode(field.Element(index), label, at.keepAlive);
    }
    case ValueKind::Vec2:
    case ValueKind::Vec3:
    case ValueKind::Vec4:
    case ValueKind::Quat:
        if (const auto part = VectorPart(field, name))
            return FieldNode(*part, label, at.keepAlive);
        break;
    default:
        break;
    }
    throw ScriptError(at.label + " is " + std::string(KindName(field.Kind())) + " and has no ." + name);
}

QueryNode SceneQuery::StepIntoComponent(const QueryNode& at, const std::string& name) const {
    Component& component = *at.component;
    Reflector fields;
    component.Reflect(fields);
    const std::string label = at.label + "." + name;
    // The order settles name clashes. The component's own reflected field comes first, then the
    // state of its object, then `enabled`, and last a sibling component by type name; a field
    // called "name" therefore hides the object's name.
    if (FieldRef field = fields.Find(name))
        return FieldNode(field, label, nullptr);
    if (auto state = ObjectState(component.gameObject(), name))
        return StateNode(std::move(*state), &component.gameObject(), nullptr, name, label);
    if (name == "enabled")
        return StateNode(component.enabled(), nullptr, &component, name, label);
    if (Component* sibling = FindComponentByTypeName(component.gameObject(), name))
        return ComponentNode(*sibling, label);
    throw ScriptError(at.label + " (" + std::string(component.TypeName()) +
                      ") has no field, object state or component " + name);
}

QueryNode SceneQuery::StepIntoObject(const QueryNode& at, const std::string& name) const {
    GameObject& object = *at.object;
    const std::string label = at.label + "." + name;
    // Object states take precedence over components, so a component whose type name equals a state
    // name cannot be reached by this step.
    if (auto state = ObjectState(object, name))
        return StateNode(std::move(*state), &object, nullptr, name, label);
    if (Component* component = FindComponentByTypeName(object, name))
        return ComponentNode(*component, label);
    throw ScriptError(at.label + " (object " + object.Path() + ") has no state or component " + name);
}

// ---- reading and writing --------------------------------------------------------

GameObject& SceneQuery::ObjectOf(const QueryNode& node) {
    if (node.kind == QueryNode::Kind::Object)
        return *node.object;
    if (node.kind == QueryNode::Kind::Component)
        return node.component->gameObject();
    throw ScriptError(node.label + " is not an object or a component");
}

const TypeOps* SceneQuery::TypeOf(const QueryNode& node) {
    return node.kind == QueryNode::Kind::Field ? node.field.ops : nullptr;
}

// A Field is converted at the moment of the call, while a State returns the value stored when the
// node was made. A component reads as the path of its object, so two components on one object read
// the same.
Json SceneQuery::Read(const QueryNode& node) const {
    switch (node.kind) {
    case QueryNode::Kind::Absent:
        return nullptr;
    case QueryNode::Kind::Object:
        return node.object->Path();
    case QueryNode::Kind::Component:
        return node.component->gameObject().Path();
    case QueryNode::Kind::Field:
        return ToJson(node.field);
    case QueryNode::Kind::State:
        return node.state;
    }
    return nullptr;
}

// Returns an empty text on success, otherwise an error starting with ':' in the form WithPlace
// expects. A ScriptError from the lookup is turned into such a text, so that the conversion
// calling this can report it with the place of the reference.
std::string SceneQuery::ReadReference(const Json& value, RefBase& reference, const TypeOps& type) const {
    if (!value.is_string())
        return ": expected an object path or null";
    const std::string text = value.get<std::string>();
    GameObject* object = nullptr;
    Component* component = nullptr;
    // The prefix "prefab:" is 7 characters long, so "prefab:Crate" looks up the template "Crate"
    // instead of searching the scenes.
    if (text.rfind("prefab:", 0) == 0) {
        object = engine.scenes.Template(text.substr(7));
        if (object == nullptr)
            return ": no prefab named " + text.substr(7);
    } else {
        try {
            const QueryNode target = ResolveReference(text);
            object = &ObjectOf(target);
            component = target.component;
        } catch (const ScriptError& e) {
            return std::string(": ") + e.what();
        }
    }
    if (type.kind == ValueKind::ObjectRef) {
        reference.SetHandle(object->Handle());
        return {};
    }
    // A component named by the path itself is preferred, which matters when its object has several
    // that fit. Otherwise the first fitting component on the object is taken, so a plain object
    // path is enough to set a component reference.
    if (component != nullptr && type.accepts(component)) {
        reference.SetHandle(component->Handle());
        return {};
    }
    for (const auto& c : object->Components()) {
        if (!c->IsBeingDestroyed() && type.accepts(c.get())) {
            reference.SetHandle(c->Handle());
            return {};
        }
    }
    return ": " + object->Path() + " has no component that fits";
}

// Only fields and states can be set; the other kinds throw. For a text field, a bare word that
// parsed as a number or bool is replaced by the word as written, but a bare null stays null.
void SceneQuery::Write(const QueryNode& node, const ScriptWord& word) const {
    Json value = ParseValue(word);
    switch (node.kind) {
    case QueryNode::Kind::Absent:
        throw ScriptError("cannot set " + node.label + ": " + node.absentReason);
    case QueryNode::Kind::Object:
    case QueryNode::Kind::Component:
        throw ScriptError("cannot set " + node.label + ": it is an object or a component; name a field");
    case QueryNode::Kind::State:
        WriteState(node, value);
        return;
    case QueryNode::Kind::Field:
        break;
    }
    // A bare word meant as a text may look like a number ("set X.name 12").
    if (node.field.Kind() == ValueKind::String && !word.quoted && !value.is_string() && !value.is_null())
        value = word.text;
    JsonOptions options;
    // Converting a reference needs a scene lookup, which the JSON conversion gets through this
    // callback. It also serves references nested inside a record or list being set as a whole.
    options.readRef = [this](const Json& j, RefBase& reference, const TypeOps& type) {
        return ReadReference(j, reference, type);
    };
    if (const std::string error = FromJson(value, node.field, options); !error.empty())
        throw ScriptError("cannot set " + WithPlace(node.label, error));
}

void SceneQuery::WriteState(const QueryNode& node, const Json& value) const {
    const std::string& name = node.stateName;
    // Throws every time, so the code after each check can rely on the value's type. Bytes that are
    // not valid UTF-8 are replaced in the message, since a strict dump would throw a JSON
    // exception in place of the ScriptError.
    auto fail = [&](const std::string& want) -> void {
        throw ScriptError("cannot set " + node.label + ": expected " + want + ", got " +
                          value.dump(-1, ' ', false, Json::error_handler_t::replace));
    };
    // This state is handled before the owner check because it belongs to a component, and its node
    // has no `object` set.
    if (name == "enabled") {
        if (!value.is_boolean())
            fail("a bool");
        node.component->SetEnabled(value.get<bool>());
        return;
    }
    if (node.object == nullptr || name.empty())
        throw ScriptError("cannot set " + node.label + ": it is read-only");
    GameObject& object = *node.object;
    // The two names read different values but are written alike, both through SetActive on this
    // object.
    if (name == "active" || name == "activeSelf") {
        if (!value.is_boolean())
            fail("a bool");
        object.SetActive(value.get<bool>());
    } else if (name == "name" || name == "tag") {
        if (!value.is_string())
            fail("a text");
        (name == "name" ? object.name : object.tag) = value.get<std::string>();
    } else if (name == "layer") {
        // A value that is neither a text nor a whole number, such as 2.5 or true, becomes -1 and
        // fails the range check below.
        const int layer = value.is_string() ? Layers::NameToLayer(value.get<std::string>())
                                            : (value.is_number_integer() ? value.get<int>() : -1);
        if (layer < 0 || layer > 31)
            fail("a layer name or a number from 0 to 31");
        object.layer = layer;
    } else if (name == "position") {
        if (!value.is_array() || value.size() != 3 ||
            !std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_number(); }))
            fail("an array of 3 numbers");
        object.transform().SetPosition({value[0].get<float>(), value[1].get<float>(), value[2].get<float>()});
    } else {
        throw ScriptError("cannot set " + node.label + ": it is read-only");
    }
}

Json SceneQuery::Dump(const QueryNode& start) const {
    // A reference is dumped as what it points at. An empty one throws with its reason, where Read
    // would have returned null.
    const QueryNode node = IsReference(start) ? Follow(start) : start;
    switch (node.kind) {
    case QueryNode::Kind::Component: {
        Reflector fields;
        node.component->Reflect(fields);
        Json dump = Json::object();
        for (const Reflector::Entry& entry : fields.Fields())
            dump[std::string(entry.name)] = ToJson(entry.field);
        return dump;
    }
    case QueryNode::Kind::Object: {
        const GameObject& object = *node.object;
        // An object lists only the type names of its components. Their fields are dumped by naming
        // the component in the path.
        Json components = Json::array();
        for (const auto& c : object.Components())
            if (!c->IsBeingDestroyed())
                components.push_back(c->TypeName());
        return Json{{"name", object.name},
                    {"tag", object.tag},
                    {"layer", object.layer},
                    {"activeSelf", object.activeSelf()},
                    {"active", object.activeInHierarchy()},
                    {"position", Vec3Json(object.transform().position())},
                    {"childCount", object.transform().childCount()},
                    {"components", components}};
    }
    case QueryNode::Kind::Field:
        // Lists, numbers and other plain fields fall through to the error at the end; Read handles
        // those.
        if (node.field.Kind() == ValueKind::Record)
            return ToJson(node.field);
        break;
    case QueryNode::Kind::Absent:
        throw ScriptError(node.absentReason);
    default:
        break;
    }
    throw ScriptError("dump needs a component, an object or a record; " + node.label + " is none of them");
}

} // namespace roamer
