/*
 * Draws the scene's texts as textured glyph quads on two opposite faces of each item's model box.
 * Prepare lays out all glyphs in world space and uploads them; Draw then needs only a
 * view-projection matrix, so one Prepare can serve several views. SetFont has to come before
 * Prepare, because the vertices carry the font's atlas coordinates, and the atlas texture must
 * belong to that same font. The constructor, Prepare, Draw and the destructor make GL calls, so
 * the context must be current for them.
 */
#include "platform/render/WorldTextRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>
#include <imgui_internal.h>

#include "platform/render/GlBuffers.h"
#include "platform/ui/Text.h"

namespace roamer {
namespace {

// Takes no model matrix: AddFace has already put the positions in world space.
const char* const kTextVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Only the atlas's alpha is used, as the glyph's coverage; the colour comes from the vertex.
const char* const kTextFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).a);
}
)";

// Calls `glyph` for each glyph of `text` the font has, with the pen's x
// before it; returns the pen's x after the last.
template <class F> float ForEachGlyph(const ImFont& font, const std::string& text, F&& glyph) {
    // The pen counts in font pixels and starts at 0. Line breaks are skipped without moving it, so
    // a text of several lines comes out as one.
    float pen = 0.0f;
    const char* at = text.c_str();
    const char* end = at + text.size();
    while (at < end) {
        unsigned int c = 0;
        const int bytes = ImTextCharFromUtf8(&c, at, end);
        // Steps at least one byte, so the loop ends whatever the decoder reports.
        at += bytes > 0 ? bytes : 1;
        if (c == 0 || c == '\n' || c == '\r')
            continue;
        const ImFontGlyph* g = font.FindGlyph(static_cast<ImWchar>(c));
        if (g == nullptr)
            continue;
        glyph(*g, pen);
        pen += g->AdvanceX;
    }
    return pen;
}

} // namespace

// If the shaders do not build, no GL objects are made and their reason stays in `error`. The
// attribute locations 0, 1 and 2 must match the layout numbers in the vertex shader and the fields
// of Vertex.
WorldTextRenderer::WorldTextRenderer() {
    if (!program.Build(kTextVertex, kTextFragment, error))
        return;
    viewProjectionUniform = program.Uniform("uViewProjection");
    atlasUniform = program.Uniform("uAtlas");
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

WorldTextRenderer::~WorldTextRenderer() {
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
}

void WorldTextRenderer::SetFont(const ImFont* value, unsigned atlasTexture) {
    font = value;
    atlas = atlasTexture;
}

// The old vertices are cleared first, so without a usable font Draw has nothing to draw. FontSize
// is a divisor in AddFace, hence the check for a positive one. Each item's text pointer must be
// valid.
void WorldTextRenderer::Prepare(const std::vector<SceneSnapshot::TextItem>& texts) {
    vertices.clear();
    if (font == nullptr || font->FontSize <= 0.0f)
        return;
    for (const SceneSnapshot::TextItem& item : texts) {
        const Text& text = *item.text;
        // The negated comparison skips fully transparent texts and a NaN alpha alike.
        if (text.text.empty() || !(text.color.a > 0.0f))
            continue;
        // A first pass with a callback that does nothing, just to measure the line; AddFace needs
        // its full width before it can place the first glyph.
        const float width = ForEachGlyph(*font, text.text, [](const ImFontGlyph&, float) {});
        if (!(width > 0.0f))
            continue;
        AddFace(item, 1.0f, width);
        AddFace(item, -1.0f, width);
    }
    if (vertices.empty() || !Ok())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    if (vertices.size() > capacity) {
        // At least doubles, so a slowly growing scene does not reallocate each time: from room for
        // 600 vertices, 700 lead to 1200, while 1500 lead to 1500. The buffer never shrinks.
        capacity = std::max(vertices.size(), capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(Vertex)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                    vertices.data());
}

// `side` +1 is the face at local z = +0.5, seen from +Z, where the reader's
// right is local -X; -1 the face opposite, where it is +X.
void WorldTextRenderer::AddFace(const SceneSnapshot::TextItem& item, float side, float widthInFont) {
    const glm::mat4& m = item.model;
    const glm::vec3 right = glm::vec3(m[0]) * -side; // the face's full width
    const glm::vec3 up(m[1]);                        // its full height
    const glm::vec3 out = glm::vec3(m[2]) * side;
    const float faceWidth = glm::length(right);
    const float faceHeight = glm::length(up);
    const float outLength = glm::length(out);
    // These lengths are divisors below. A box flattened to nothing along an axis, or one with a
    // NaN or infinite face size, gets no text.
    if (!(faceWidth > 1e-6f) || !(faceHeight > 1e-6f) || !(outLength > 1e-9f) || !std::isfinite(faceWidth) ||
        !std::isfinite(faceHeight))
        return;
    const glm::vec3 rightDir = right / faceWidth;
    const glm::vec3 upDir = up / faceHeight;
    // Half the depth axis leads from the box's centre to its face. kLift is added along the unit
    // normal, so that gap does not change with the box's depth.
    const glm::vec3 centre = glm::vec3(m[3]) + out * 0.5f + out / outLength * kLift;

    // Metres per font pixel: the line as tall as the face allows, narrower if need be.
    const float scale =
        std::min(kHeightShare * faceHeight / font->FontSize, kWidthShare * faceWidth / widthInFont);
    const float lineWidth = widthInFont * scale;
    const float lineHeight = font->FontSize * scale;
    const int anchor = static_cast<int>(item.text->alignment);
    // The anchors count row by row, three to a row: 5 gives column 2 and row 1, which is right and
    // middle.
    const int column = anchor % 3; // left, centre, right
    const int row = anchor / 3;    // upper, middle, lower
    const float usableWidth = kWidthShare * faceWidth;
    const float usableHeight = kHeightShare * faceHeight;
    const float left = column == 0   ? -usableWidth * 0.5f
                       : column == 2 ? usableWidth * 0.5f - lineWidth
                                     : -lineWidth * 0.5f;
    const float top = row == 0   ? usableHeight * 0.5f
                      : row == 2 ? -usableHeight * 0.5f + lineHeight
                                 : lineHeight * 0.5f;

    const glm::vec4 color = item.text->color;
    ForEachGlyph(*font, item.text->text, [&](const ImFontGlyph& g, float pen) {
        // Blank glyphs such as the space need no quad; ForEachGlyph still moves the pen past them.
        if (!g.Visible)
            return;
        // Font pixels run right and down from the line's top left.
        const auto at = [&](float x, float y) {
            // y is subtracted because font pixels grow downwards while upDir points up.
            return centre + rightDir * (left + (pen + x) * scale) + upDir * (top - y * scale);
        };
        const Vertex a{at(g.X0, g.Y0), {g.U0, g.V0}, color};
        const Vertex b{at(g.X1, g.Y0), {g.U1, g.V0}, color};
        const Vertex c{at(g.X1, g.Y1), {g.U1, g.V1}, color};
        const Vertex d{at(g.X0, g.Y1), {g.U0, g.V1}, color};
        // Two triangles sharing the diagonal from top left to bottom right, six vertices per
        // glyph, as Draw uses no index buffer.
        vertices.insert(vertices.end(), {a, b, c, a, c, d});
    });
}

// Returns the number of triangles drawn, 0 when nothing was. Blending and depth state are not set
// here, so they stay as the caller left them.
std::int64_t WorldTextRenderer::Draw(const glm::mat4& viewProjection) {
    if (vertices.empty() || atlas == 0 || !Ok())
        return 0;
    glUseProgram(program.Id());
    glUniformMatrix4fv(viewProjectionUniform, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(atlasUniform, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    // With culling off, the quads show whichever way their corners wind on screen. It is switched
    // on afterwards, whatever it was before the call.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glEnable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return static_cast<std::int64_t>(vertices.size() / 3);
}

} // namespace roamer
