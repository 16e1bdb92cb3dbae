#pragma once

// Small builders for scene and prefab JSON as the engine's scene builder
// reads it: objects with name, tag, layer, active, transform, components
// (type plus fields by name) and children; references as object paths from
// a root of the same file, or "prefab:Name".

#include <functional>
#include <map>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace roamer::city {

using Json = nlohmann::ordered_json;

Json Vec(glm::vec2 v);
Json Vec(glm::vec3 v);
Json Vec(glm::vec4 v);

Json Object(const std::string& name);
// Only what differs from the defaults is written, to keep files small.
void Place(Json& object, glm::vec3 position, float yaw = 0.0f, glm::vec3 scale = glm::vec3(1.0f));
void Rotate(Json& object, glm::vec3 euler);
Json& AddComponent(Json& object, const std::string& type, Json fields = Json::object());
Json& AddChild(Json& parent, Json child);

// A box or other primitive drawn in one colour; a solid box collider too when `solid`.
Json Shape(const std::string& name, const std::string& mesh, glm::vec3 position, glm::vec3 size,
           glm::vec4 colour, bool solid = false, float yaw = 0.0f);
// A trigger volume's collider, `size` across, centred on the object.
void AddTrigger(Json& object, glm::vec3 size, glm::vec3 centre = glm::vec3(0.0f));

// One operation a control calls: a component's operation by name with no
// argument (mode "Void") or one stored argument.
Json Action(const std::string& target, const std::string& component, const std::string& method);
Json Action(const std::string& target, const std::string& component, const std::string& method,
            bool argument);
Json SetActiveAction(const std::string& target, bool active);

// UI: a rectangle anchored at `anchor` (0..1 on both axes) of its parent,
// with its pivot at the same point, moved by `offset` and `size` across.
struct UiBox {
    glm::vec2 anchor{0.5f};
    glm::vec2 offset{0.0f};
    glm::vec2 size{100.0f};
};
Json UiObject(const std::string& name, const UiBox& box);
Json Panel(const std::string& name, const UiBox& box, glm::vec4 colour);
Json Label(const std::string& name, const UiBox& box, const std::string& text, int fontSize,
           glm::vec4 colour = {1, 1, 1, 1});
Json UiButton(const std::string& name, const UiBox& box, const std::string& caption, glm::vec4 colour,
              Json actions);
// A root canvas: a screen overlay at the reference resolution.
Json CanvasRoot(const std::string& name, int sortingOrder = 0);
// A modal: a canvas with a centred panel.
Json ModalRoot(const std::string& name, glm::vec2 size, glm::vec4 colour, int sortingOrder = 60);

// Removes every component whose type `known` rejects and counts them by type,
// so a map can be generated before every class of its content exists.
void PruneComponents(Json& objectOrScene, const std::function<bool(const std::string&)>& known,
                     std::map<std::string, int>& skipped);

// Every object in a scene, children included.
int CountObjects(const Json& scene);

// A scene file with one root object per line: readable in a diff, and the
// loader's batches (whole roots) stay even.
// Every written file names its generator, so nobody edits it by hand.
inline constexpr const char* kGeneratedBy = "roamer_citygen (tools/city)";

std::string WriteScene(const std::string& name, double ambientIntensity, const Json& roots);

} // namespace roamer::city
