// A bubble's words sit in the middle of the bubble: the painter draws a
// callout's notch outside its rectangle, so the label inside it fills the
// whole rectangle, in every shipped scene and prefab.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Returns the first component of that type, or null if there is none. The pointer leads into the
// given object, so it is valid only while that document lives.
const Json* ComponentOf(const Json& object, const std::string& type) {
    if (const auto list = object.find("components"); list != object.end())
        for (const Json& c : *list)
            if (c.value("type", "") == type)
                return &c;
    return nullptr;
}

// A missing component, a missing "fields" and a missing name all give the fallback, so callers can
// pass ComponentOf's result unchecked.
Json Field(const Json* component, const std::string& name, Json otherwise) {
    if (component == nullptr)
        return otherwise;
    const auto fields = component->find("fields");
    // The contains test must come first: operator[] on a const Json may not be given an absent
    // key.
    if (fields == component->end() || !fields->contains(name))
        return otherwise;
    return (*fields)[name];
}

// The painter's rule: a sprite named for an arrow or a pointer is a callout.
bool IsCallout(const Json& object) {
    const std::string sprite = Field(ComponentOf(object, "Image"), "sprite", "").get<std::string>();
    return sprite.find("arrow") != std::string::npos || sprite.find("pointer") != std::string::npos;
}

// Walks the tree depth first, testing each object against its direct children only; a label nested
// deeper inside a callout is not counted for it.
void Check(const Json& object, const std::string& path, int& bubbles) {
    const std::string here = path + "/" + object.value("name", "");
    const auto children = object.find("children");
    if (children == object.end())
        return;
    for (const Json& child : *children) {
        if (IsCallout(object) && ComponentOf(child, "Text") != nullptr) {
            ++bubbles;
            const Json* rect = ComponentOf(child, "RectTransform");
            // Absent anchors fall back to null and fail the comparison, while an absent sizeDelta
            // or anchoredPosition below counts as zero and passes.
            EXPECT_EQ(Field(rect, "anchorMin", nullptr), Json::array({0, 0})) << here;
            EXPECT_EQ(Field(rect, "anchorMax", nullptr), Json::array({1, 1})) << here;
            EXPECT_EQ(Field(rect, "sizeDelta", Json::array({0, 0})), Json::array({0, 0})) << here;
            EXPECT_EQ(Field(rect, "anchoredPosition", Json::array({0, 0})), Json::array({0, 0})) << here;
        }
        Check(child, here, bubbles);
    }
}

TEST(BubbleTextTest, EveryBubbleLabelFillsItsBubble) {
    int bubbles = 0;
    for (const char* folder : {"scenes", "prefabs"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(ROAMER_ASSETS_DIR) / folder)) {
            if (entry.path().extension() != ".json")
                continue;
            const Json file = Json::parse(std::ifstream(entry.path()));
            const std::string name = entry.path().filename().string();
            // A file with an "objects" list has several roots; otherwise the file itself is the
            // root object.
            if (const auto objects = file.find("objects"); objects != file.end())
                for (const Json& root : *objects)
                    Check(root, name, bubbles);
            else
                Check(file, name, bubbles);
        }
    }
    // Without a match no expectation in Check runs, so a count of zero has to fail here.
    EXPECT_GT(bubbles, 0) << "the main menu and the garage have first-run bubbles";
}

} // namespace
