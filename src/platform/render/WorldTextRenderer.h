#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/SceneSnapshot.h"
#include "platform/render/ShaderProgram.h"

struct ImFont;

namespace roamer {

// Paints the labels that sit in the 3D scene rather than on a screen (the
// number plates) onto their objects, in glyphs from the screens' font atlas.
// A label fills the front and the back face of its object's unit box (local
// +Z and -Z), each readable from its own side, with a margin round it; it is
// as tall as the face allows unless it is too long for the width. Its
// alignment places it on the face. Glyph quads are built once a frame into
// storage kept from frame to frame, and drawn in one call per view.
class WorldTextRenderer {
public:
    // Needs a current GL context. Check Ok() before use.
    WorldTextRenderer();
    ~WorldTextRenderer();
    WorldTextRenderer(const WorldTextRenderer&) = delete;
    WorldTextRenderer& operator=(const WorldTextRenderer&) = delete;
    bool Ok() const { return program.Id() != 0; }
    const std::string& Error() const { return error; }

    // The font and its atlas texture; until there is one nothing is drawn.
    void SetFont(const ImFont* font, unsigned atlasTexture);

    struct Vertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 color;
    };
    // The frame's glyph quads, two triangles each, in world space, built and
    // handed to the GPU once for all views.
    void Prepare(const std::vector<SceneSnapshot::TextItem>& texts);
    const std::vector<Vertex>& Vertices() const { return vertices; }
    // Over the opaque meshes, blended, without writing depth. Returns the
    // triangles drawn (0: no draw call made).
    std::int64_t Draw(const glm::mat4& viewProjection);

    // How far in front of its face a label floats, in metres: clear of the
    // face in the depth buffer, too little to see.
    static constexpr float kLift = 0.002f;
    // The share of the face's height and width a label may take.
    static constexpr float kHeightShare = 0.72f;
    static constexpr float kWidthShare = 0.9f;

private:
    void AddFace(const SceneSnapshot::TextItem& item, float side, float widthInFont);

    std::string error;
    ShaderProgram program;
    int viewProjectionUniform = -1;
    int atlasUniform = -1;
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    std::size_t capacity = 0;
    const ImFont* font = nullptr;
    unsigned atlas = 0;
    std::vector<Vertex> vertices;
};

} // namespace roamer
