#pragma once

#include <cstdint>

namespace roamer {

// What the last drawn frame asked of the GPU, for the render benchmark and
// for anyone wondering why a scene is slow: the scene's draws and triangles
// (every view), and the screens' (ImGui's) over them.
struct RenderStats {
    int sceneDrawCalls = 0;
    std::int64_t sceneTriangles = 0;
    int uiDrawCalls = 0;
    std::int64_t uiTriangles = 0;
    // Shader programs made during the frame: a number of lamps seen for the
    // first time. The driver compiles as it goes, so such a frame allocates.
    int programsMade = 0;

    int DrawCalls() const { return sceneDrawCalls + uiDrawCalls; }
    std::int64_t Triangles() const { return sceneTriangles + uiTriangles; }
};

} // namespace roamer
