/*
 * Draws a frame in layers and routes input back to the controls. Draw collects the scene into a
 * snapshot, renders it through the scene renderer (by way of a smaller target when the resolution
 * setting is lower), then lays the screens out from the same snapshot and paints them with ImGui.
 * Pointer events and Esc work on that stored layout, which RefreshLayout rebuilds once it is out
 * of date. VideoCovers decides whether the video overlay or the screens get the input. A failed
 * constructor leaves an error, and Draw and Stats then do nothing.
 */
#include "platform/render/Presenter.h"

#include <epoxy/gl.h>

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/ads/SimulatedAdService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/CarViewBlocker.h"
#include "platform/render/ImGuiLayer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Button.h"

namespace roamer {

Presenter::Presenter(Engine& engine, const std::string& fontFile)
    : engine(engine),
      video(engine.Service<SimulatedAdService>()),
      audio(&engine.Service<AudioSystem>()) {
    clickClip = audio->FindClip("click");
    scene = std::make_unique<SceneRenderer>();
    if (!scene->Ok()) {
        error = scene->Error();
        return;
    }
    // The snapshot borrows the renderer's files, so this has to wait until the renderer is known
    // to be good.
    snapshot.UseFiles(&scene->Files());
    imgui = std::make_unique<ImGuiLayer>(fontFile);
    if (!imgui->Ok()) {
        error = imgui->Error();
        return;
    }
    const ImGuiLayer::SceneFont font = imgui->FontForScene();
    scene->SetTextFont(font.font, font.texture);
}

// Defined here, where SceneRenderer and ImGuiLayer are complete types; the header only declares
// them, and unique_ptr needs the full type to delete one.
Presenter::~Presenter() = default;

float Presenter::RenderScale(int currentHeight, int nativeHeight) {
    if (currentHeight <= 0 || nativeHeight <= 0)
        return 1.0f;
    // 720 over a native 1080 gives 0.67. The upper bound means the scene is never drawn larger
    // than the window.
    return std::clamp(static_cast<float>(currentHeight) / static_cast<float>(nativeHeight), 0.25f, 1.0f);
}

void Presenter::RememberPoses() {
    poses.Capture(engine);
}

void Presenter::Draw(glm::ivec2 size, float realDelta, float alpha) {
    if (!Ok() || size.x <= 0 || size.y <= 0)
        return;
    windowSize = size;
    realTime += realDelta;
    // The remembered poses apply to this one Collect and are taken out again straight after, so
    // the Collect in RefreshLayout reads objects where they really stand.
    snapshot.Interpolate(&poses, alpha);
    snapshot.Collect(engine);
    snapshot.Interpolate(nullptr, 1.0f);
    PlaceChaseView(realDelta);

    const Application& app = engine.application;
    const float scale = RenderScale(app.currentResolution.height, app.nativeResolution.height);
    // Rounded to the nearest pixel and held to at least 1x1: a 1920x1080 window at 0.67 (720 of
    // 1080) draws 1280x720.
    const glm::ivec2 sceneSize = glm::max(glm::ivec2(glm::vec2(size) * scale + 0.5f), glm::ivec2(1));
    const bool reduced = sceneSize != size;
    if (reduced)
        lowResolution.Bind(sceneSize);
    else
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    scene->SetQuality(app.qualityLevel);
    scene->Draw(snapshot, sceneSize, engine.time.time, engine.time.deltaTime);
    if (reduced)
        lowResolution.BlitToWindow(size);
    // The scene's views leave the viewport at their own rectangle or at the reduced size, while
    // the screens need the whole window.
    glViewport(0, 0, size.x, size.y);

    layout.Build(snapshot, size);
    layoutFrame = engine.time.frameCount;
    pointer.LayoutRefreshed();
    imgui->BeginFrame(size, realDelta);
    // The car's mark belongs to the map, under the screens.
    PaintPlayerOnMaps(size);
    painter.Paint(layout, pointer, *imgui, realTime);
    if (VideoCovers())
        video.Paint(imgui->DrawList(), *imgui, size);
    else if (keyHelp)
        UiPainter::PaintKeyHelp(imgui->DrawList(), *imgui, size);
    imgui->EndFrame();
}

// A camera in a corner looking straight down is a map: the player's car is
// marked on it with an arrow along its heading, far clearer than the car's
// own few pixels from that height.
void Presenter::PaintPlayerOnMaps(glm::ivec2 size) {
    if (snapshot.player == nullptr)
        return;
    const glm::vec3 car(snapshot.playerWorld[3]);
    const glm::vec3 heading(snapshot.playerWorld[2]);
    ImDrawList& list = imgui->DrawList();
    for (const SceneSnapshot::CameraItem& c : snapshot.cameras) {
        const Camera& camera = *c.camera;
        const glm::vec4 r = glm::clamp(camera.rect, glm::vec4(0.0f), glm::vec4(1.0f));
        const bool corner = r.x > 0.0f || r.y > 0.0f || r.x + r.z < 1.0f || r.y + r.w < 1.0f;
        if (!camera.orthographic || !corner || r.z <= 0.0f || r.w <= 0.0f)
            continue;
        // Camera rectangles are measured from the bottom left, ImGui from the top left. A map with
        // y 0.75 and height 0.25 gets 1 - 0.75 - 0.25 = 0, the window's top edge.
        const glm::vec2 min{r.x * static_cast<float>(size.x),
                            (1.0f - r.y - r.w) * static_cast<float>(size.y)};
        const glm::vec2 extent{r.z * static_cast<float>(size.x), r.w * static_cast<float>(size.y)};
        const float half = std::max(camera.orthographicSize, 0.001f);
        // The orthographic size is half the view's height in world units: a map 200 pixels tall
        // with size 50 shows 2 pixels a unit.
        const float pixelsPerUnit = extent.y / (2.0f * half);
        const glm::quat toCamera = glm::inverse(c.rotation);
        // In the camera's own axes x is right and y is up, so the offset and the heading only need
        // their y negated to become screen directions.
        const glm::vec3 local = toCamera * (car - c.position);
        const glm::vec3 facing = toCamera * heading;
        glm::vec2 direction{facing.x, -facing.y};
        if (glm::dot(direction, direction) < 1e-6f)
            continue; // the car stands on its nose: no heading on the map
        direction = glm::normalize(direction);
        const glm::vec2 centre = min + extent * 0.5f + glm::vec2(local.x, -local.y) * pixelsPerUnit;
        if (centre.x < min.x || centre.y < min.y || centre.x > min.x + extent.x ||
            centre.y > min.y + extent.y)
            continue;
        // The centre is inside the map by now, but an arrow near the edge can still reach over it;
        // the clip cuts that part off.
        list.PushClipRect(ImVec2(min.x, min.y), ImVec2(min.x + extent.x, min.y + extent.y), true);
        UiPainter::PaintMapArrow(list, centre, direction, std::max(8.0f, extent.y * 0.06f));
        list.PopClipRect();
    }
}

void Presenter::PlaceChaseView(float realDelta) {
    if (snapshot.player == nullptr) {
        chase.Overview();
    } else {
        const glm::mat4& world = snapshot.playerWorld;
        const glm::quat rotation = glm::normalize(glm::quat_cast(glm::mat3(world)));
        // A car has a body, so the physics world is there by now.
        const Rigidbody* body = snapshot.player->GetComponent<Rigidbody>();
        if (physics == nullptr && body != nullptr)
            physics = &engine.Service<PhysicsWorld>();
        if (physics != nullptr) {
            const CarViewBlocker blocker(*physics, body);
            chase.Follow(glm::vec3(world[3]), rotation, realDelta, &blocker);
        } else {
            chase.Follow(glm::vec3(world[3]), rotation, realDelta, nullptr);
        }
    }
    // SceneRenderer builds its chase view from these values, so they must be in the snapshot
    // before scene->Draw.
    snapshot.chase = {chase.position, chase.rotation, chase.NearClipPlane()};
}

// One press does one thing, by priority: a video swallows it, then an open list closes, then the
// key help, and only then is a button pressed.
void Presenter::Escape() {
    if (VideoCovers())
        return;
    if (pointer.OpenDropdown() != nullptr) {
        pointer.CloseList();
        return;
    }
    if (keyHelp) {
        keyHelp = false;
        return;
    }
    RefreshLayout();
    const auto& elements = layout.Elements();
    // Walked from the back because later elements lie over earlier ones, so the first match is the
    // topmost.
    for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
        if (e->button == nullptr || !e->Visible() || e->button->shortcut != "Escape" ||
            !e->button->IsInteractable())
            continue;
        e->button->Press();
        // The press may have changed or removed objects the layout names; marking it stale makes
        // the next input lay it out again.
        pointer.MarkStale();
        Click();
        return;
    }
}

RenderStats Presenter::Stats() const {
    if (!Ok())
        return {};
    RenderStats s = scene->Stats();
    s.uiDrawCalls = imgui->DrawCalls();
    s.uiTriangles = imgui->Triangles();
    return s;
}

// Acts on the change, not the state: the first call that finds a video showing starts the overlay
// and cancels the held pointers, whose release would otherwise go to the video and leave a control
// held down. The flag drops when the video ends, so the next one starts afresh.
bool Presenter::VideoCovers() {
    if (!video.Showing()) {
        videoCovered = false;
        return false;
    }
    if (!videoCovered) {
        videoCovered = true;
        video.Begin();
        pointer.CancelAll(layout);
    }
    return true;
}

void Presenter::Click() {
    if (clickClip != nullptr)
        audio->Play(*clickClip, 1.0f, 1.0f, false);
}

// Presses are routed against what the player last saw; but once the game has
// run a frame since, or a press has called into it, that picture may name
// objects that are gone, so it is laid out again first.
void Presenter::RefreshLayout() {
    // Draw records the frame it laid out, so input arriving before the engine's next frame reuses
    // that layout. layoutFrame starts at -1, which forces a build if input comes before any
    // drawing.
    if (!pointer.LayoutStale() && layoutFrame == engine.time.frameCount)
        return;
    snapshot.Collect(engine);
    layout.Build(snapshot, windowSize);
    layoutFrame = engine.time.frameCount;
    pointer.LayoutRefreshed();
}

void Presenter::PointerDown(int pointerId, glm::vec2 pixel) {
    // Comes before VideoCovers, which may cancel pointers against the layout and so needs one that
    // names only live objects.
    RefreshLayout();
    if (VideoCovers())
        video.Down(pointerId, pixel, windowSize);
    else
        pointer.Down(layout, pointerId, pixel);
}

void Presenter::PointerMove(int pointerId, glm::vec2 pixel) {
    RefreshLayout();
    if (VideoCovers())
        video.Move(pointerId, pixel);
    else
        pointer.Move(layout, pointerId, pixel);
}

void Presenter::PointerUp(int pointerId, glm::vec2 pixel) {
    RefreshLayout();
    const bool clicked =
        VideoCovers() ? video.Up(pointerId, pixel, windowSize) : pointer.Up(layout, pointerId, pixel);
    if (clicked)
        Click();
}

void Presenter::ConfirmEdit() {
    pointer.ConfirmEdit();
}

} // namespace roamer
