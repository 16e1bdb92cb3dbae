#pragma once

#include <string>

#include <glm/vec2.hpp>

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace roamer {

// Dear ImGui as the screens' drawing layer: its own context, the fonts, and the
// OpenGL 3 backend. Only drawing goes through ImGui; the controls' input is
// routed by UiPointer, so that every press reaches the game through the
// controls' own operations.
class ImGuiLayer {
public:
    // Needs a current GL context. `fontFile` empty: a system sans font if one
    // is found, else ImGui's built-in font. Check Ok() before use.
    explicit ImGuiLayer(const std::string& fontFile);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;
    bool Ok() const { return error.empty(); }
    const std::string& Error() const { return error; }

    void BeginFrame(glm::ivec2 size, float deltaTime);
    // Where the screens are drawn: behind anything ImGui itself might show.
    ImDrawList& DrawList() const;
    void EndFrame();
    // The last EndFrame's draw commands and triangles.
    int DrawCalls() const { return drawCalls; }
    long long Triangles() const { return triangles; }

    // The loaded font best suited to text of `pixels` height.
    ImFont* FontFor(float pixels) const;
    // The large font and the GL texture of the atlas it lives in, for text
    // drawn in the 3D scene (made now if ImGui has not drawn yet).
    struct SceneFont {
        const ImFont* font = nullptr;
        unsigned texture = 0;
    };
    SceneFont FontForScene();

private:
    void LoadFonts(const std::string& fontFile);

    std::string error;
    ImGuiContext* context = nullptr;
    ImFont* small = nullptr;
    ImFont* large = nullptr;
    bool backendReady = false;
    int drawCalls = 0;
    long long triangles = 0;
};

} // namespace roamer
