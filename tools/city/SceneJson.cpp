/*
 * Builds scene and prefab JSON as plain value trees and turns a finished set of roots into file
 * text. An object starts as a bare name; placing, component and child helpers then edit it in
 * place, while the shape and UI builders combine those steps and return the result by value.
 * Pruning, counting and writing work on finished trees. Nothing is kept between calls, so the
 * caller owns every tree and sets the order of its components and children.
 */
#include "city/SceneJson.h"

#include <cmath>

namespace roamer::city {
namespace {

// Centimetres are plenty for a city, and short numbers keep the files small.
double Round(float value) {
    // The sum is done in double so the printed number is short: 0.1f widens to about 0.100000001
    // and comes back as 0.1, and 1.23456 becomes 1.235.
    return std::round(static_cast<double>(value) * 1000.0) / 1000.0;
}

// With both anchors on one point the rectangle does not stretch with its parent, so sizeDelta is
// simply the box's size.
Json RectTransform(const UiBox& box) {
    Json fields;
    fields["anchorMin"] = Vec(box.anchor);
    fields["anchorMax"] = Vec(box.anchor);
    fields["pivot"] = Vec(box.anchor);
    fields["anchoredPosition"] = Vec(box.offset);
    fields["sizeDelta"] = Vec(box.size);
    return fields;
}

} // namespace

Json Vec(glm::vec2 v) {
    return Json::array({Round(v.x), Round(v.y)});
}
Json Vec(glm::vec3 v) {
    return Json::array({Round(v.x), Round(v.y), Round(v.z)});
}
Json Vec(glm::vec4 v) {
    return Json::array({Round(v.x), Round(v.y), Round(v.z), Round(v.w)});
}

Json Object(const std::string& name) {
    Json o;
    o["name"] = name;
    return o;
}

// A default value is skipped, not written, so placing an object a second time at the origin leaves
// its earlier position in the JSON.
void Place(Json& object, glm::vec3 position, float yaw, glm::vec3 scale) {
    if (position != glm::vec3(0.0f))
        object["position"] = Vec(position);
    if (yaw != 0.0f)
        object["rotation"] = Vec(glm::vec3(0.0f, yaw, 0.0f));
    if (scale != glm::vec3(1.0f))
        object["scale"] = Vec(scale);
}

// Replaces the whole rotation, including a yaw that Place wrote; a later Place with a nonzero yaw
// replaces this one in turn.
void Rotate(Json& object, glm::vec3 euler) {
    object["rotation"] = Vec(euler);
}

// The first call creates the components array. The returned reference points into that array, so
// use it before adding another component to the same object, which may move the elements.
Json& AddComponent(Json& object, const std::string& type, Json fields) {
    Json c;
    c["type"] = type;
    if (!fields.empty())
        c["fields"] = std::move(fields);
    object["components"].push_back(std::move(c));
    return object["components"].back();
}

// The child is moved in as it stands, and the reference returned lasts only until the parent gets
// another child.
Json& AddChild(Json& parent, Json child) {
    parent["children"].push_back(std::move(child));
    return parent["children"].back();
}

// The size is written as the object's scale, and the collider gets no size of its own.
Json Shape(const std::string& name, const std::string& mesh, glm::vec3 position, glm::vec3 size,
           glm::vec4 colour, bool solid, float yaw) {
    Json o = Object(name);
    Place(o, position, yaw, size);
    if (solid)
        AddComponent(o, "BoxCollider");
    AddComponent(o, "MeshRenderer", {{"mesh", mesh}, {"color", Vec(colour)}});
    return o;
}

void AddTrigger(Json& object, glm::vec3 size, glm::vec3 centre) {
    Json fields{{"isTrigger", true}, {"size", Vec(size)}};
    if (centre != glm::vec3(0.0f))
        fields["center"] = Vec(centre);
    AddComponent(object, "BoxCollider", std::move(fields));
}

Json Action(const std::string& target, const std::string& component, const std::string& method) {
    return {{"target", target}, {"component", component}, {"method", method}, {"mode", "Void"}};
}

Json Action(const std::string& target, const std::string& component, const std::string& method,
            bool argument) {
    return {{"target", target},
            {"component", component},
            {"method", method},
            {"mode", "Bool"},
            {"boolArgument", argument}};
}

Json SetActiveAction(const std::string& target, bool active) {
    return Action(target, "GameObject", "SetActive", active);
}

// The RectTransform is added first, so it precedes whatever Panel, Label or a caller adds to the
// object.
Json UiObject(const std::string& name, const UiBox& box) {
    Json o = Object(name);
    AddComponent(o, "RectTransform", RectTransform(box));
    return o;
}

Json Panel(const std::string& name, const UiBox& box, glm::vec4 colour) {
    Json o = UiObject(name, box);
    AddComponent(o, "Image", {{"color", Vec(colour)}});
    return o;
}

Json Label(const std::string& name, const UiBox& box, const std::string& text, int fontSize,
           glm::vec4 colour) {
    Json o = UiObject(name, box);
    AddComponent(
        o, "Text",
        {{"text", text}, {"fontSize", fontSize}, {"alignment", "MiddleCenter"}, {"color", Vec(colour)}});
    return o;
}

Json UiButton(const std::string& name, const UiBox& box, const std::string& caption, glm::vec4 colour,
              Json actions) {
    Json o = Panel(name, box, colour);
    AddComponent(o, "Button", {{"onClick", {{"actions", std::move(actions)}}}});
    // The caption takes 45% of the button's height, cut to a whole number and capped at 40: a
    // height of 50 gives 22, a height of 100 would give 45 and gets 40.
    const int fontSize = static_cast<int>(std::min(box.size.y * 0.45f, 40.0f));
    // The label has the button's own size and shares its centre, so the caption is centred on the
    // button.
    AddChild(o, Label("Label", {{0.5f, 0.5f}, {0.0f, 0.0f}, box.size}, caption, fontSize));
    return o;
}

Json CanvasRoot(const std::string& name, int sortingOrder) {
    Json o = Object(name);
    Json canvas{{"referenceResolution", Json::array({1920, 1080})}};
    if (sortingOrder != 0)
        canvas["sortingOrder"] = sortingOrder;
    AddComponent(o, "Canvas", std::move(canvas));
    // Anchors at opposite corners with a zero sizeDelta make the rectangle fill the whole area.
    AddComponent(o, "RectTransform",
                 {{"anchorMin", Json::array({0, 0})},
                  {"anchorMax", Json::array({1, 1})},
                  {"sizeDelta", Json::array({0, 0})}});
    return o;
}

// Canvas, rectangle and image sit on one object, so the root is itself the panel and content goes
// in as its direct children.
Json ModalRoot(const std::string& name, glm::vec2 size, glm::vec4 colour, int sortingOrder) {
    Json o = Object(name);
    AddComponent(o, "Canvas",
                 {{"referenceResolution", Json::array({1920, 1080})}, {"sortingOrder", sortingOrder}});
    AddComponent(o, "RectTransform", RectTransform({{0.5f, 0.5f}, {0.0f, 0.0f}, size}));
    AddComponent(o, "Image", {{"color", Vec(colour)}});
    return o;
}

// Objects stay even when they lose every component, so the tree's shape and the object count do
// not change. Counts are added to what `skipped` already holds.
void PruneComponents(Json& object, const std::function<bool(const std::string&)>& known,
                     std::map<std::string, int>& skipped) {
    if (object.contains("objects")) {
        for (Json& root : object["objects"])
            PruneComponents(root, known, skipped);
        return;
    }
    // Kept components are moved to a new array in their old order; one without a type is tested as
    // an empty string.
    if (auto components = object.find("components"); components != object.end()) {
        Json kept = Json::array();
        for (Json& c : *components) {
            const std::string type = c.value("type", std::string());
            if (known(type))
                kept.push_back(std::move(c));
            else
                ++skipped[type];
        }
        if (kept.empty())
            object.erase("components");
        else
            *components = std::move(kept);
    }
    // Looked up only now, because erasing a key from an ordered object shifts the entries after it
    // and would spoil an iterator taken earlier.
    if (auto children = object.find("children"); children != object.end())
        for (Json& child : *children)
            PruneComponents(child, known, skipped);
}

// The scene itself is not counted: one root with two children gives 3, and a single object without
// children gives 1.
int CountObjects(const Json& object) {
    int count = 0;
    if (const auto roots = object.find("objects"); roots != object.end()) {
        for (const Json& root : *roots)
            count += CountObjects(root);
        return count;
    }
    count = 1;
    if (const auto children = object.find("children"); children != object.end())
        for (const Json& child : *children)
            count += CountObjects(child);
    return count;
}

std::string WriteScene(const std::string& name, double ambientIntensity, const Json& roots) {
    // The outer level is put together by hand to control the line breaks, while names still go
    // through dump for quoting and escaping.
    std::string out = "{\"name\": " + Json(name).dump() + ", \"generatedBy\": " + Json(kGeneratedBy).dump() +
                      ", \"ambientIntensity\": " + Json(ambientIntensity).dump() + ", \"objects\": [\n";
    // A comma follows each root but the last; with no roots the list closes empty and the text is
    // still valid JSON.
    for (std::size_t i = 0; i < roots.size(); ++i)
        out += roots[i].dump() + (i + 1 < roots.size() ? ",\n" : "\n");
    out += "]}\n";
    return out;
}

} // namespace roamer::city
