#include "platform/engine/SceneBuilder.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonValue.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Scene.h"

namespace roamer {

struct SceneBuilder::PendingComponent {
    Ref<Component> component;
    const nlohmann::ordered_json* fields;
    std::string place; // "Object/Path: Type"
};

SceneBuilder::SceneBuilder(Engine& engine, Scene& target, std::string fileLabel)
    : engine(engine),
      target(target),
      fileLabel(std::move(fileLabel)) {}

SceneBuilder::~SceneBuilder() = default;

void SceneBuilder::Error(const std::string& place, const std::string& problem) {
    engine.log.Error(fileLabel + ": " + (place.empty() ? "" : place + ": ") + problem);
}

bool SceneBuilder::ParseScene(const std::string& text) {
    doc = std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::parse(text, nullptr, false));
    if (doc->is_discarded() || !doc->is_object()) {
        Error("", "not a JSON object");
        return false;
    }
    if (const auto name = doc->find("name"); name != doc->end() && name->is_string())
        sceneName = *name;
    const auto objects = doc->find("objects");
    if (objects == doc->end())
        return true;
    if (!objects->is_array()) {
        Error("", "\"objects\" must be a list");
        return false;
    }
    for (const auto& entry : *objects)
        roots.push_back(&entry);
    return true;
}

bool SceneBuilder::ParsePrefab(const std::string& text) {
    doc = std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::parse(text, nullptr, false));
    if (doc->is_discarded() || !doc->is_object()) {
        Error("", "not a JSON object");
        return false;
    }
    roots.push_back(doc.get());
    return true;
}

std::size_t SceneBuilder::RootCount() const {
    return roots.size();
}

void SceneBuilder::BuildRoots(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < roots.size(); ++i)
        if (GameObject* root = BuildObject(*roots[i], nullptr, ""))
            builtRoots.push_back(root);
}

GameObject* SceneBuilder::BuildObject(const nlohmann::ordered_json& entry, GameObject* parent,
                                      const std::string& parentPath) {
    if (!entry.is_object()) {
        Error(parentPath, "an object entry must be a JSON object");
        return nullptr;
    }
    const std::string name = entry.value("name", std::string("GameObject"));
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    GameObject* object = target.Adopt(std::make_unique<GameObject>(name));
    if (parent != nullptr)
        object->transform().SetParent(&parent->transform(), false);

    object->tag = entry.value("tag", std::string("Untagged"));
    if (const auto layer = entry.find("layer"); layer != entry.end()) {
        if (layer->is_number_integer() && *layer >= 0 && *layer < 32)
            object->layer = *layer;
        else if (layer->is_string() && Layers::NameToLayer(layer->get<std::string>()) >= 0)
            object->layer = Layers::NameToLayer(layer->get<std::string>());
        else
            Error(path, "unknown layer " + layer->dump());
    }
    if (const auto active = entry.find("active"); active != entry.end()) {
        if (active->is_boolean())
            object->SetActive(*active);
        else
            Error(path, "\"active\" must be true or false");
    }
    Transform& t = object->transform();
    const std::pair<const char*, FieldRef> placement[] = {
        {"position", {&t.localPosition, &TypeOpsOf<glm::vec3>()}},
        {"rotation", {&t.localRotation, &TypeOpsOf<glm::quat>()}},
        {"scale", {&t.localScale, &TypeOpsOf<glm::vec3>()}},
    };
    for (const auto& [key, field] : placement)
        if (const auto value = entry.find(key); value != entry.end())
            if (std::string error = FromJson(*value, field); !error.empty())
                Error(path, key + error);

    if (const auto components = entry.find("components");
        components != entry.end() && components->is_array()) {
        for (const auto& c : *components) {
            const std::string typeName = c.is_object() ? c.value("type", std::string()) : std::string();
            const ComponentType* type = ComponentRegistry::Find(typeName);
            if (type == nullptr) {
                Error(path, "unknown component type \"" + typeName + "\"");
                continue;
            }
            Component* made = object->AddComponent(*type);
            if (const auto enabled = c.find("enabled"); enabled != c.end() && enabled->is_boolean())
                made->SetEnabled(*enabled);
            if (const auto fields = c.find("fields"); fields != c.end())
                pendingComponents.push_back({made, &*fields, path + ": " + typeName});
        }
    }
    if (const auto children = entry.find("children"); children != entry.end() && children->is_array())
        for (const auto& child : *children)
            BuildObject(child, object, path);
    return object;
}

GameObject* SceneBuilder::ResolvePath(const std::string& path) const {
    if (path.rfind("prefab:", 0) == 0)
        return engine.scenes.Template(path.substr(7));
    const std::size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (GameObject* root : builtRoots) {
        if (root->name != rootName)
            continue;
        if (slash == std::string::npos)
            return root;
        if (Transform* found = root->transform().Find(path.substr(slash + 1)))
            return &found->gameObject();
    }
    return nullptr;
}

void SceneBuilder::ApplyFields() {
    JsonOptions options;
    options.readRef = [this](const Json& value, RefBase& ref, const TypeOps& ops) -> std::string {
        if (!value.is_string())
            return ": a reference must be an object path or null";
        GameObject* object = ResolvePath(value.get<std::string>());
        if (object == nullptr)
            return ": no object at \"" + value.get<std::string>() + "\"";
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
        if (component == nullptr)
            continue;
        if (!pending.fields->is_object()) {
            Error(pending.place, "\"fields\" must be a JSON object");
            continue;
        }
        Reflector r;
        component->Reflect(r);
        for (const auto& [key, value] : pending.fields->items()) {
            const FieldRef field = r.Find(key);
            if (!field) {
                Error(pending.place, "no field " + key);
                continue;
            }
            // FromJson names the place inside the field ("1: ..." in a list).
            if (std::string error = FromJson(value, field, options); !error.empty())
                Error("", pending.place + "." + key + (error.front() == ':' ? error : "." + error));
        }
    }
    pendingComponents.clear();
}

} // namespace roamer
