#pragma once

#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"

namespace roamer {

enum class PrimitiveMesh { Box, Cylinder, Sphere, Plane, Wheel, Capsule };

// What the presenter draws for an object: a primitive mesh (unit size, scaled
// by the transform) or a mesh file, in one material colour, optionally textured.
//
// A mesh file (glTF binary, .glb, under assets/meshes/) brings its own
// materials. Its parts whose material is named "Paint" (exactly), and parts
// with no material, are the body paint: they take `color` (times the
// material's own colour, so a white "Paint" is `color` itself) and
// `emission`, which is how tuning and traffic colours reach a car body. Every
// other part keeps its own colour, texture and glow. `color`'s alpha fades the
// whole model; 0 hides it.
//
// `texture` (a picture file under assets/textures/) on a primitive is
// multiplied by `color` and repeats every `textureMetres` metres along each
// face, whatever the object's scale, so a 40 m road and a 4 m kerb show
// tiles of one size; 0 or less stretches it once over every face. Seen from
// outside, a side face's texture stands upright (its top row up). On a mesh
// file, `texture` paints the "Paint" parts that have no texture of their own,
// by the file's texture coordinates.
//
// A file that is missing or damaged is reported once and drawn as a magenta
// and black placeholder (a box of the object's size for a mesh file).
class MeshRenderer : public Component {
    ROAMER_COMPONENT(MeshRenderer)

public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    std::string meshFile; // under assets/meshes/; empty: the primitive
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    std::string texture;   // under assets/textures/; empty: plain colour
    float emission = 0.0f; // glows by itself (lamps, markers)
    float textureMetres = 1.0f;

    void Reflect(Reflector& r) override;
    void SetColor(glm::vec4 value) { color = value; }

    // The presenter's note of which of its loaded files meshFile and texture
    // are, made the first time it draws this renderer, so that a frame looks
    // no file up by name. It keeps the names it was made for: a name changed
    // later is looked up again. Not a setting: never saved, copied or reflected.
    struct FileSlots {
        std::uint32_t library = 0; // whose indices these are; 0: none yet
        std::string meshFile;
        std::string texture;
        std::int32_t model = -1;
        std::int32_t textureIndex = -1;
    };
    mutable FileSlots fileSlots;
};

} // namespace roamer

ROAMER_ENUM(roamer::PrimitiveMesh, {"Box", 0}, {"Cylinder", 1}, {"Sphere", 2}, {"Plane", 3}, {"Wheel", 4},
            {"Capsule", 5})
