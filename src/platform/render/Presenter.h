#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/render/AdVideoOverlay.h"
#include "platform/render/ChaseCamera.h"
#include "platform/render/PoseHistory.h"
#include "platform/render/RenderStats.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SceneSnapshot.h"
#include "platform/render/UiLayout.h"
#include "platform/render/UiPainter.h"
#include "platform/render/UiPointer.h"

namespace roamer {

class AudioSystem;
class Engine;
class ImGuiLayer;
class PhysicsWorld;
class SceneRenderer;
struct AudioClip;

// Draws one frame of an engine's active and persistent scenes, the 3D views
// and then the screens over them, and feeds the screens' input back to the
// controls. It only reads the scene; everything it changes goes through the
// controls' own operations. A button the player presses clicks. While the
// advertising service shows a video, the video covers everything and takes
// every pointer, so nothing under it can be pressed. Needs the window's GL
// context to be current for its whole life.
class Presenter {
public:
    Presenter(Engine& engine, const std::string& fontFile);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;
    bool Ok() const { return error.empty(); }
    const std::string& Error() const { return error; }

    // Draws into the window's framebuffer of `size` pixels. `realDelta` is
    // the real time since the last frame (the chase camera, the caret).
    // `alpha` below 1 draws the objects that far from the poses last
    // remembered to their poses now.
    void Draw(glm::ivec2 size, float realDelta, float alpha = 1.0f);
    // Keeps every object's pose as it stands, before the last simulation
    // step of a frame drawn between steps.
    void RememberPoses();

    // Esc: closes an open list or the keys' help; else presses the topmost
    // button on screen whose shortcut is "Escape" (pause, resume, close).
    void Escape();
    // F1: the keys, over everything but a video.
    void ToggleKeyHelp() { keyHelp = !keyHelp; }
    bool KeyHelpShown() const { return keyHelp; }
    // C: the next view of the chase camera.
    void CycleView() { chase.NextView(); }
    ChaseCamera::View CurrentView() const { return chase.CurrentView(); }

    // Pointers in window pixels, y down: 0 is the mouse, fingers count from 1.
    void PointerDown(int pointerId, glm::vec2 pixel);
    void PointerMove(int pointerId, glm::vec2 pixel);
    void PointerUp(int pointerId, glm::vec2 pixel);
    bool PointerHoldsControl(int pointerId) const { return pointer.HoldsControl(pointerId); }
    // A rewarded video is up: it takes every pointer, and the game loop lets
    // go of the driving keys so the car cannot be driven blind underneath.
    bool VideoShowing() const { return video.Showing(); }
    // Text entry, for the input field being edited (none under a video).
    bool Editing() const { return !video.Showing() && pointer.Editing(); }
    void TypeText(std::string_view utf8) { pointer.TypeText(utf8); }
    void Backspace() { pointer.Backspace(); }
    void ConfirmEdit();
    void CancelEdit() { pointer.CancelEdit(); }

    // What the last Draw asked of the GPU.
    RenderStats Stats() const;

    // The screens as last laid out (what a press would hit).
    const UiLayout& Layout() const { return layout; }

    // The 3D part is drawn at this fraction of the window's size: the
    // settings' resolution over the native one, held to 0.25..1.
    static float RenderScale(int currentHeight, int nativeHeight);

private:
    void RefreshLayout();
    void PlaceChaseView(float realDelta);
    void PaintPlayerOnMaps(glm::ivec2 size);
    // Whether a video covers the screens now; when one has just come up, the
    // screens let go of every pointer.
    bool VideoCovers();
    void Click();

    Engine& engine;
    std::string error;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<ImGuiLayer> imgui;
    SceneSnapshot snapshot;
    RenderTarget lowResolution;
    UiLayout layout;
    UiPainter painter;
    UiPointer pointer;
    AdVideoOverlay video;
    bool videoCovered = false;
    PoseHistory poses;
    ChaseCamera chase;
    PhysicsWorld* physics = nullptr; // found once there is a car to look out of
    bool keyHelp = false;
    // Services outlive the presenter.
    AudioSystem* audio = nullptr;
    const AudioClip* clickClip = nullptr;
    glm::ivec2 windowSize{0, 0};
    std::int64_t layoutFrame = -1;
    double realTime = 0.0;
};

} // namespace roamer
