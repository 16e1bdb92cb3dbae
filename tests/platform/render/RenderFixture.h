#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Light.h"
#include "platform/render/OffscreenSession.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAction.h"
#include "support/EngineTest.h"

namespace roamer::testing {

// The engine fixture and a small way to lay out screens on it.
class RenderTest : public EngineTest {
protected:
    GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* object = engine->CreateGameObject(name);
        object->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        Place(*object, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        return *object;
    }
    // A control under `parent`, anchored at one point (or stretched between two).
    GameObject& Control(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                        glm::vec2 size) {
        GameObject* object = engine->CreateGameObject(name, &parent.transform());
        Place(*object, anchor, anchor, position, size);
        return *object;
    }
    static void Place(GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                      glm::vec2 size) {
        auto* rect = object.AddComponent<RectTransform>();
        rect->anchorMin = anchorMin;
        rect->anchorMax = anchorMax;
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
    }
    static Image& Paint(GameObject& object, glm::vec4 color) {
        auto* image = object.AddComponent<Image>();
        image->color = color;
        return *image;
    }
    static UiAction Hide(GameObject& target) {
        UiAction action;
        action.target = &target;
        action.component = "GameObject";
        action.method = "SetActive";
        action.mode = UiActionMode::Bool;
        action.boolArgument = false;
        return action;
    }

    // A camera straight down from 8 m over the origin (it sees about 16 x 9 m
    // there, magenta where nothing is drawn) and a sun at a slant: the view
    // the ground's cut-into-pieces tests compare across the cuts at x = 0 and z = 0.
    void LookStraightDownInSunlight() {
        GameObject* eye = engine->CreateGameObject("Eye");
        eye->transform().localPosition = {0, 8, 0};
        eye->transform().SetLocalEulerAngles({90, 0, 0});
        eye->AddComponent<Camera>()->backgroundColor = {1, 0, 1, 1};
        GameObject* sun = engine->CreateGameObject("Sun");
        sun->transform().SetLocalEulerAngles({60, 30, 0});
        sun->AddComponent<Light>()->type = LightType::Directional;
    }

    OffscreenSession& Session(int width = 640, int height = 360) {
        std::string error;
        session = OffscreenSession::Open(*engine, width, height, error);
        if (!session)
            throw std::runtime_error("no offscreen session: " + error);
        return *session;
    }

    std::unique_ptr<OffscreenSession> session;
};

// The colour of one pixel, 0..255 per channel.
inline glm::ivec3 PixelAt(const Screenshot& shot, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.size.x) + static_cast<std::size_t>(x)) *
        4;
    return {shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]};
}

inline glm::ivec3 Bytes(glm::vec4 color) {
    return {static_cast<int>(std::lround(color.r * 255.0f)), static_cast<int>(std::lround(color.g * 255.0f)),
            static_cast<int>(std::lround(color.b * 255.0f))};
}

// Whether two colours agree to within `tolerance` per channel.
inline ::testing::AssertionResult Near(glm::ivec3 actual, glm::ivec3 expected, int tolerance = 3) {
    const glm::ivec3 d = glm::abs(actual - expected);
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// Variance of the pixels' brightness: 0 for a picture of one flat colour.
inline double BrightnessVariance(const Screenshot& shot) {
    double sum = 0.0, squares = 0.0;
    const std::size_t n = shot.rgba.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = (shot.rgba[i * 4] + shot.rgba[i * 4 + 1] + shot.rgba[i * 4 + 2]) / 3.0;
        sum += v;
        squares += v * v;
    }
    const double mean = sum / static_cast<double>(n);
    return squares / static_cast<double>(n) - mean * mean;
}

} // namespace roamer::testing
