/*
 * Turns scene or prefab JSON into objects in two passes over documents it keeps in memory.
 * ParseScene or ParsePrefab lists the root entries, BuildRoots creates objects and components for
 * a range of them, and ApplyFields, called after the last batch, resolves references and writes
 * the fields queued meanwhile. BuildObject recurses through plain entries and prefab instances,
 * and each instance adds a Scope that decides how its errors are labelled and where its references
 * lead. The queue holds raw pointers into the documents and scopes, so both must stay in place
 * until ApplyFields has run.
 */
#include "platform/engine/SceneBuilder.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/JsonValue.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Scene.h"

namespace roamer {

// One set of fields waiting for ApplyFields. The same component can be queued twice, by its prefab
// and then by an instance's override; the queue is worked in order, so the later values win.
struct SceneBuilder::PendingComponent {
    Ref<Component> component;
    const Json* fields;
    const Scope* scope; // whose paths the references are
    std::string place;  // "Object/Path: Type"
};

namespace {

// Our deepest hierarchy is under ten objects; a file nesting far more is
// damage, and building it would take the stack with it.
constexpr int kMaxObjectDepth = 64;
// The maps span a few kilometres and no field of ours is near a million:
// anything past it cannot be right, and a position of 1e30 would stall every
// frame's physics.
constexpr double kMaxMagnitude = 1e6;
// Compared with the absolute value of each axis: a mirroring scale of -1 passes, while 1e-7 on a
// single axis is refused.
constexpr float kMinScale = 1e-6f;

// The common base for ApplyHeader and ApplyFields, so that placements and component fields obey
// the same limit.
JsonOptions BoundedOptions() {
    JsonOptions options;
    options.maxMagnitude = kMaxMagnitude;
    return options;
}

// A string member, or the fallback when it is absent or not a string (where
// Json::value would throw on the wrong type).
std::string StringOr(const Json& entry, const char* key, const std::string& fallback) {
    const auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : fallback;
}
} // namespace

SceneBuilder::SceneBuilder(Engine& engine, Scene& target, std::string fileLabel)
    : engine(engine),
      target(target),
      fileLabel(std::move(fileLabel)) {}

// Defaulted here because the header only declares PendingComponent and the JSON type, and
// destroying the members needs both complete.
SceneBuilder::~SceneBuilder() = default;

// A null scope means the file being built. An empty place is left out, so messages read
// "scenes/2.json: City/Lamp: unknown layer 40" or just "scenes/2.json: not a JSON object".
void SceneBuilder::Error(const Scope* scope, const std::string& place, const std::string& problem) {
    const std::string& label = scope != nullptr ? scope->label : fileLabel;
    engine.log.Error(label + ": " + (place.empty() ? "" : place + ": ") + problem);
}

bool SceneBuilder::ParseDocument(const std::string& text) {
    doc = std::make_unique<Json>();
    std::string error;
    if (!ParseJsonBounded(text, kMaxAssetNesting, *doc, error)) {
        Error(nullptr, "", "not a JSON object (" + error + ")");
        return false;
    }
    if (!doc->is_object()) {
        Error(nullptr, "", "not a JSON object");
        return false;
    }
    return true;
}

bool SceneBuilder::ParseScene(const std::string& text) {
    if (!ParseDocument(text))
        return false;
    if (const auto name = doc->find("name"); name != doc->end() && name->is_string())
        sceneName = *name;
    // A bad level is logged and the default stays; it does not fail the scene.
    if (const auto ambient = doc->find("ambientIntensity"); ambient != doc->end()) {
        if (ambient->is_number() && std::isfinite(ambient->get<double>()) && ambient->get<double>() >= 0.0)
            ambientIntensity = ambient->get<float>();
        else
            Error(nullptr, "", "\"ambientIntensity\" must be a number of 0 or more");
    }
    const auto objects = doc->find("objects");
    // A scene without the list is valid and simply has no roots.
    if (objects == doc->end())
        return true;
    if (!objects->is_array()) {
        Error(nullptr, "", "\"objects\" must be a list");
        return false;
    }
    // The entries are not checked here; BuildObject reports and skips one that is not an object.
    // The pointers stay good because doc is not changed after parsing.
    for (const auto& entry : *objects)
        roots.push_back(&entry);
    return true;
}

bool SceneBuilder::ParsePrefab(const std::string& text) {
    if (!ParseDocument(text))
        return false;
    roots.push_back(doc.get());
    return true;
}

std::size_t SceneBuilder::RootCount() const {
    return roots.size();
}

// The range is half open and clipped to the list: with 80 roots, batches 0 to 50 and 50 to 100
// build each root once. Entries that fail are skipped, so builtRoots can end up shorter than
// RootCount.
void SceneBuilder::BuildRoots(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < roots.size(); ++i)
        if (GameObject* root = BuildObject(*roots[i], nullptr, "", nullptr))
            builtRoots.push_back(root);
}

// Returns null when this entry is left out; the callers carry on with its siblings.
GameObject* SceneBuilder::BuildObject(const Json& entry, GameObject* parent, const std::string& parentPath,
                                      const Scope* scope, const std::string* nameOverride) {
    if (!entry.is_object()) {
        Error(scope, parentPath, "an object entry must be a JSON object");
        return nullptr;
    }
    // Counted across prefab instances too, which a chain of prefabs could nest without end.
    if (depth >= kMaxObjectDepth) {
        Error(scope, parentPath,
              "objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                  " levels; the deeper ones are left out");
        return nullptr;
    }
    // A prefab instance takes two levels while its copy is built, one for the instance entry and
    // one for the prefab's root entry, which comes back through this method.
    ++depth;
    GameObject* built = entry.contains("prefab")
                            ? BuildInstance(entry, parent, parentPath, scope)
                            : BuildPlainObject(entry, parent, parentPath, scope, nameOverride);
    --depth;
    return built;
}

GameObject* SceneBuilder::BuildPlainObject(const Json& entry, GameObject* parent,
                                           const std::string& parentPath, const Scope* scope,
                                           const std::string* nameOverride) {
    const std::string name = StringOr(entry, "name", "GameObject");
    // The path uses the name written in the file even when nameOverride renames the object, so
    // messages from inside a prefab copy point to the prefab's own text.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    GameObject* object = target.Adopt(std::make_unique<GameObject>(nameOverride ? *nameOverride : name));
    if (parent != nullptr)
        object->transform().SetParent(&parent->transform(), false);
    // The header comes before the components, so the object's active flag is already set when they
    // are added.
    ApplyHeader(entry, *object, path, scope);
    AddComponents(entry, *object, path, scope);
    BuildChildren(entry, *object, path, scope);
    return object;
}

GameObject* SceneBuilder::BuildInstance(const Json& entry, GameObject* parent, const std::string& parentPath,
                                        const Scope* scope) {
    const auto prefab = entry.find("prefab");
    const std::string prefabName = prefab->is_string() ? prefab->get<std::string>() : std::string();
    const std::string name = StringOr(entry, "name", prefabName);
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    // The list holds just the prefabs whose copies are under construction, so A inside B inside A
    // is refused, while two copies of A side by side are fine.
    if (std::find(instancing.begin(), instancing.end(), prefabName) != instancing.end()) {
        Error(scope, path, "prefab \"" + prefabName + "\" holds an instance of itself");
        return nullptr;
    }
    std::string why;
    const Json* prefabDocument = prefab->is_string() ? PrefabDocument(prefabName, why) : nullptr;
    if (prefabDocument == nullptr) {
        Error(scope, path, "no prefab named " + prefab->dump() + (why.empty() ? "" : ": " + why));
        return nullptr;
    }
    // Each scope is allocated on its own because queued fields keep its address, and nested
    // instances grow this vector while inner is still in use.
    auto& inner = *scopes.emplace_back(std::make_unique<Scope>());
    inner.label = "prefabs/" + prefabName + ".json (instance " + path + " in " +
                  (scope != nullptr ? scope->label : fileLabel) + ")";
    inner.prefabName = prefabName;
    inner.rootName = StringOr(*prefabDocument, "name", "GameObject");

    instancing.push_back(prefabName);
    // The empty parent path and the inner scope make paths inside the copy start at the prefab's
    // own root, while the override gives the new object the instance's name.
    GameObject* instance = BuildObject(*prefabDocument, parent, "", &inner, &name);
    // Taken off before the instance's added children are built, so those may hold another copy of
    // the same prefab.
    instancing.pop_back();
    if (instance == nullptr)
        return nullptr;
    // The root is known only now, after the copy's fields were queued. That is early enough, since
    // references are not resolved before ApplyFields.
    inner.root = Ref<GameObject>(instance);

    // From here on the outer scope applies, because this text belongs to the file that holds the
    // instance. The prefab root's own header has already run, so the values named here replace it.
    ApplyHeader(entry, *instance, path, scope);
    // Must precede the two calls below: overrides then look only at what the prefab itself built,
    // not at components or children that this entry adds.
    QueueOverrides(entry, *instance, path, scope);
    AddComponents(entry, *instance, path, scope);
    BuildChildren(entry, *instance, path, scope);
    return instance;
}

// Only what the entry names, so an instance keeps what its prefab says of the rest.
void SceneBuilder::ApplyHeader(const Json& entry, GameObject& object, const std::string& path,
                               const Scope* scope) {
    if (const auto tag = entry.find("tag"); tag != entry.end()) {
        if (tag->is_string())
            object.tag = *tag;
        else
            Error(scope, path, "\"tag\" must be a string");
    }
    if (const auto layer = entry.find("layer"); layer != entry.end()) {
        // Numbers 0 to 31 are taken as they are. A value such as 32, -1 or 1.5 falls through to
        // the error, and the object keeps the layer it had.
        if (layer->is_number_integer() && *layer >= 0 && *layer < 32)
            object.layer = *layer;
        else if (layer->is_string() && Layers::NameToLayer(layer->get<std::string>()) >= 0)
            object.layer = Layers::NameToLayer(layer->get<std::string>());
        else
            Error(scope, path, "unknown layer " + layer->dump());
    }
    if (const auto active = entry.find("active"); active != entry.end()) {
        if (active->is_boolean())
            object.SetActive(*active);
        else
            Error(scope, path, "\"active\" must be true or false");
    }
    Transform& t = object.transform();
    const JsonOptions options = BoundedOptions();
    const std::pair<const char*, FieldRef> placement[] = {
        {"position", {&t.localPosition, &TypeOpsOf<glm::vec3>()}},
        {"rotation", {&t.localRotation, &TypeOpsOf<glm::quat>()}},
    };
    for (const auto& [key, field] : placement)
        if (const auto value = entry.find(key); value != entry.end())
            if (std::string error = FromJson(*value, field, options); !error.empty())
                Error(scope, path, key + error);
    if (const auto value = entry.find("scale"); value != entry.end()) {
        // A zero scale flattens the object for good: nothing can be placed inside it again.
        glm::vec3 scale = t.localScale;
        // Read into a copy, so a refused scale leaves the transform as it was.
        std::string error = FromJson(*value, {&scale, &TypeOpsOf<glm::vec3>()}, options);
        if (error.empty() && glm::any(glm::lessThan(glm::abs(scale), glm::vec3(kMinScale))))
            error = ": a scale of 0 flattens the object";
        if (error.empty())
            t.localScale = scale;
        else
            Error(scope, path, "scale" + error);
    }
}

void SceneBuilder::AddComponents(const Json& entry, GameObject& object, const std::string& path,
                                 const Scope* scope) {
    const auto components = entry.find("components");
    if (components == entry.end() || !components->is_array())
        return;
    for (const auto& c : *components) {
        const std::string typeName = c.is_object() ? StringOr(c, "type", "") : std::string();
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (type == nullptr) {
            Error(scope, path, "unknown component type \"" + typeName + "\"");
            continue;
        }
        Component* made = object.AddComponent(*type);
        if (const auto enabled = c.find("enabled"); enabled != c.end() && enabled->is_boolean())
            made->SetEnabled(*enabled);
        // Only a pointer is queued, as a reference in these fields may name an object that a later
        // batch builds.
        if (const auto fields = c.find("fields"); fields != c.end())
            pendingComponents.push_back({made, &*fields, scope, path + ": " + typeName});
    }
}

void SceneBuilder::BuildChildren(const Json& entry, GameObject& object, const std::string& path,
                                 const Scope* scope) {
    if (const auto children = entry.find("children"); children != entry.end() && children->is_array())
        for (const auto& child : *children)
            BuildObject(child, &object, path, scope);
}

// Header values of an override take effect at once, while its fields join the queue. A faulty
// override is logged by its index and the others still apply.
void SceneBuilder::QueueOverrides(const Json& entry, GameObject& instance, const std::string& path,
                                  const Scope* scope) {
    const auto overrides = entry.find("overrides");
    if (overrides == entry.end())
        return;
    if (!overrides->is_array()) {
        Error(scope, path, "\"overrides\" must be a list");
        return;
    }
    for (std::size_t i = 0; i < overrides->size(); ++i) {
        const Json& o = (*overrides)[i];
        const std::string place = path + ": overrides " + std::to_string(i);
        if (!o.is_object()) {
            Error(scope, place, "an override is {\"path\", \"component\", \"fields\"}");
            continue;
        }
        const std::string childPath = StringOr(o, "path", "");
        Transform* found = childPath.empty() ? &instance.transform() : instance.transform().Find(childPath);
        if (found == nullptr) {
            Error(scope, place, "no object at \"" + childPath + "\" in the instance");
            continue;
        }
        // For the instance "City/Lamp12", the override path "Arm/Bulb" gives
        // "City/Lamp12/Arm/Bulb" in messages.
        const std::string objectPath = childPath.empty() ? path : path + "/" + childPath;
        ApplyHeader(o, found->gameObject(), objectPath, scope);
        const auto fields = o.find("fields");
        // An override that only changes placement or flags ends here and needs no component name.
        if (fields == o.end())
            continue;
        const std::string typeName = StringOr(o, "component", "");
        const auto& components = found->gameObject().Components();
        const auto component = std::find_if(components.begin(), components.end(),
                                            [&](const auto& c) { return c->TypeName() == typeName; });
        if (component == components.end()) {
            Error(scope, place, "\"" + objectPath + "\" has no component \"" + typeName + "\"");
            continue;
        }
        // The prefab's own fields were queued while its copy was built, so these come after them
        // and win. The outer scope makes their references paths of the file that holds the
        // instance.
        pendingComponents.push_back({component->get(), &*fields, scope, objectPath + ": " + typeName});
    }
}

// Loads each prefab once and shares the parsed document among its instances. Queued fields point
// into it, so a loaded document must not be replaced or dropped before ApplyFields.
const SceneBuilder::Json* SceneBuilder::PrefabDocument(const std::string& name, std::string& why) {
    if (const auto known = prefabDocuments.find(name); known != prefabDocuments.end())
        return known->second.get();
    // The slot is created before loading and stays null if anything below fails. A later instance
    // of that name then gets null at once, without another read and with why left empty.
    std::unique_ptr<Json>& slot = prefabDocuments[name];
    const std::optional<std::filesystem::path> file = engine.scenes.PrefabFile(name, why);
    if (!file)
        return nullptr;
    const std::optional<std::string> text = ReadWholeFile(*file, kMaxOutsideFileBytes, &why);
    if (!text)
        return nullptr;
    auto parsed = std::make_unique<Json>();
    std::string error;
    if (!ParseJsonBounded(*text, kMaxAssetNesting, *parsed, error) || !parsed->is_object()) {
        Error(nullptr, "",
              "prefabs/" + name + ".json is not a JSON object" + (error.empty() ? "" : " (" + error + ")"));
        return nullptr;
    }
    slot = std::move(parsed);
    return slot.get();
}

// A path leads to one of three places: a template for "prefab:Name", the copy when the text came
// from a prefab, or else the roots built from the file. The template case is tested first, so it
// works the same inside a copy.
GameObject* SceneBuilder::ResolvePath(const std::string& path, const Scope* scope) const {
    if (path.rfind("prefab:", 0) == 0)
        return engine.scenes.Template(path.substr(7));
    // "Canvas/Panel/Title" splits into the root "Canvas" and the rest "Panel/Title". Without a
    // slash the whole path is the root name and the rest is empty.
    const std::size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    const auto within = [&](GameObject* root) -> GameObject* {
        if (rest.empty())
            return root;
        Transform* found = root->transform().Find(rest);
        return found != nullptr ? &found->gameObject() : nullptr;
    };
    // Inside a copy the first part must be the asset's name or the name its root entry gives
    // itself; the instance's own name does not count. There is no fallback to the file's roots, so
    // a prefab cannot reach objects outside its copy by path.
    if (scope != nullptr) {
        GameObject* root = scope->root.Get();
        const bool named = rootName == scope->prefabName || rootName == scope->rootName;
        return root != nullptr && named ? within(root) : nullptr;
    }
    // Roots may share a name, so the search goes on until one of them also contains the rest of
    // the path; the first such root wins.
    for (GameObject* root : builtRoots)
        if (root->name == rootName)
            if (GameObject* found = within(root))
                return found;
    return nullptr;
}

// Must run after the last BuildRoots call, since a reference to a root not yet built is logged as
// missing and is not tried again.
void SceneBuilder::ApplyFields() {
    const Scope* scope = nullptr; // of the component being filled in
    JsonOptions options = BoundedOptions();
    // One callback serves the whole queue. It captures scope by reference, so the assignment in
    // the loop below decides where each component's references lead.
    options.readRef = [this, &scope](const Json& value, RefBase& ref, const TypeOps& ops) -> std::string {
        if (!value.is_string())
            return ": a reference must be an object path or null";
        GameObject* object = ResolvePath(value.get<std::string>(), scope);
        if (object == nullptr)
            return ": no object at \"" + value.get<std::string>() + "\"";
        // A reference to an object takes the object itself. Any other kind takes the first
        // component on it that the type accepts, so with two matching components the earlier one
        // is used.
        if (ops.kind == ValueKind::ObjectRef) {
            ref.SetHandle(object->Handle());
            return {};
        }
        for (const auto& c : object->Components())
            if (ops.accepts(c.get())) {
                ref.SetHandle(c->Handle());
                return {};
            }
        return ": \"" + value.get<std::string>() + "\" has no component of the referenced type";
    };
    for (const PendingComponent& pending : pendingComponents) {
        Component* component = pending.component.Get();
        // The component may have been destroyed between its batch and this pass.
        if (component == nullptr)
            continue;
        scope = pending.scope;
        if (!pending.fields->is_object()) {
            Error(scope, pending.place, "\"fields\" must be a JSON object");
            continue;
        }
        Reflector r;
        component->Reflect(r);
        // Only keys present in the JSON are written, which is why an override leaves the
        // component's other fields alone. An unknown key or a bad value is logged and the
        // remaining keys still apply.
        for (const auto& [key, value] : pending.fields->items()) {
            const FieldRef field = r.Find(key);
            if (!field) {
                Error(scope, pending.place, "no field " + key);
                continue;
            }
            // FromJson names the place inside the field ("1: ..." in a list).
            if (std::string error = FromJson(value, field, options); !error.empty())
                Error(scope, "", pending.place + "." + key + (error.front() == ':' ? error : "." + error));
        }
    }
    // Emptied so that another call does not write the same fields again.
    pendingComponents.clear();
}

} // namespace roamer
