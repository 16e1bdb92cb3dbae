#pragma once

#include <array>

#include <glm/vec2.hpp>

#include "platform/render/UiPointer.h"

struct ImDrawList;

namespace roamer {

class ImGuiLayer;
class SimulatedAdService;

// The rewarded video as the player sees it. While the simulated advertising
// service shows one, this is drawn over everything, full-screen: a short
// looping picture (a car on an open road), a title, the seconds
// left and a skip control. It moves with the video's own game time, so a
// paused game holds it as it holds the video. A press and lift on the skip
// control skips the video (Skipped arrives with the next frame update); the
// presenter gives it every pointer meanwhile, so nothing under it is pressed.
class AdVideoOverlay {
public:
    explicit AdVideoOverlay(SimulatedAdService& ads) : ads(ads) {}

    bool Showing() const;
    // Forgets pointers from an earlier video.
    void Begin();
    void Paint(ImDrawList& list, const ImGuiLayer& imgui, glm::ivec2 windowSize);

    // Pointers in window pixels, as the presenter has them, in a window of
    // the size last drawn.
    void Down(int pointerId, glm::vec2 pixel, glm::ivec2 windowSize);
    void Move(int pointerId, glm::vec2 pixel);
    // True when this lift skipped the video.
    bool Up(int pointerId, glm::vec2 pixel, glm::ivec2 windowSize);

    struct Box {
        glm::vec2 min{};
        glm::vec2 max{};
        bool Contains(glm::vec2 p) const {
            return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
        }
    };
    // Where the skip control sits in a window of this size: the lower right,
    // clear of the progress bar.
    static Box SkipControl(glm::ivec2 windowSize);

private:
    void PaintPicture(ImDrawList& list, glm::vec2 size, float unit, float elapsed) const;
    void PaintCaptions(ImDrawList& list, const ImGuiLayer& imgui, glm::vec2 size, float unit) const;
    void PaintSkip(ImDrawList& list, const ImGuiLayer& imgui, glm::ivec2 windowSize, float unit) const;

    SimulatedAdService& ads;
    glm::vec2 hover{-1.0f, -1.0f};
    std::array<bool, UiPointer::kMaxFingers + 1> pressedSkip{};
};

} // namespace roamer
