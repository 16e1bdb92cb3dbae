#include "platform/render/Presenter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/ads/SimulatedAdService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/render/ImGuiLayer.h"
#include "platform/render/SceneRenderer.h"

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
    imgui = std::make_unique<ImGuiLayer>(fontFile);
    if (!imgui->Ok()) {
        error = imgui->Error();
        return;
    }
    const ImGuiLayer::SceneFont font = imgui->FontForScene();
    scene->SetTextFont(font.font, font.texture);
}

Presenter::~Presenter() = default;

float Presenter::RenderScale(int currentHeight, int nativeHeight) {
    if (currentHeight <= 0 || nativeHeight <= 0)
        return 1.0f;
    return std::clamp(static_cast<float>(currentHeight) / static_cast<float>(nativeHeight), 0.25f, 1.0f);
}

void Presenter::Draw(glm::ivec2 size, float realDelta) {
    if (!Ok() || size.x <= 0 || size.y <= 0)
        return;
    windowSize = size;
    realTime += realDelta;
    snapshot.Collect(engine);

    const Application& app = engine.application;
    const float scale = RenderScale(app.currentResolution.height, app.nativeResolution.height);
    const glm::ivec2 sceneSize = glm::max(glm::ivec2(glm::vec2(size) * scale + 0.5f), glm::ivec2(1));
    const bool reduced = sceneSize != size;
    if (reduced)
        lowResolution.Bind(sceneSize);
    else
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    scene->Draw(snapshot, sceneSize, engine.time.time, engine.time.deltaTime, realDelta);
    if (reduced)
        lowResolution.BlitToWindow(size);
    glViewport(0, 0, size.x, size.y);

    layout.Build(snapshot, size);
    layoutFrame = engine.time.frameCount;
    pointer.LayoutRefreshed();
    imgui->BeginFrame(size, realDelta);
    painter.Paint(layout, pointer, *imgui, realTime);
    if (VideoCovers())
        video.Paint(imgui->DrawList(), *imgui, size);
    imgui->EndFrame();
}

RenderStats Presenter::Stats() const {
    if (!Ok())
        return {};
    RenderStats s = scene->Stats();
    s.uiDrawCalls = imgui->DrawCalls();
    s.uiTriangles = imgui->Triangles();
    return s;
}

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
    if (!pointer.LayoutStale() && layoutFrame == engine.time.frameCount)
        return;
    snapshot.Collect(engine);
    layout.Build(snapshot, windowSize);
    layoutFrame = engine.time.frameCount;
    pointer.LayoutRefreshed();
}

void Presenter::PointerDown(int pointerId, glm::vec2 pixel) {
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
