// Reading mesh files: node transforms and glTF's axes turned into the
// engine's, materials, embedded pictures, and damaged files refused with a
// reason (never a crash, never a read outside the file).

#include "platform/render/GltfModel.h"

#include <functional>

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "GlbBuilder.h"

namespace roamer::test {
namespace {

// Every byte is 200, alpha included; these tests look at sizes and not at colours. The width is
// widened before multiplying so that the product is not computed as an int.
std::string Png(int width, int height) {
    return PngBytes(width, height,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 200));
}

// One triangle, facing down in the file's axes.
GlbPart Triangle(int material) {
    GlbPart part;
    // The edges from the first corner give (1, 0, 0) x (0, 0, 1) = (0, -1, 0), so the winding
    // agrees with the normals below.
    part.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    part.normals = {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}};
    // AddMesh stores the indices after the other attributes, so in a file holding just this part
    // they end the buffer. The damage that overwrites the last four bytes relies on this: it turns
    // index 2 into 9, past the three vertices.
    part.indices = {0, 1, 2};
    part.material = material;
    return part;
}

TEST(GltfModel, NodeTransformsAndTheFilesAxesAreBakedIntoTheEnginesWithWindingAndNormalsKept) {
    GlbBuilder glb;
    const int paint = glb.AddMaterial({"Paint", {1, 1, 1, 1}, {0, 0, 0}, false, -1});
    const int glass = glb.AddMaterial({"Glass", {0.2f, 0.3f, 0.4f, 0.4f}, {0.5f, 0.25f, 0}, true, -1});
    const int mesh = glb.AddMesh({Triangle(paint), Cube({0, 0, 0}, 0.5f, glass)});
    // The mesh hangs on a child and the turn, scale and larger offset on its parent, so the
    // positions come out right only if both transforms are combined in the right order.
    const int child = glb.AddNode(mesh, {0, 1, 0});
    const int root = glb.AddNode(-1, {1, 2, 3}, glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)),
                                 glm::vec3(2.0f), {child});
    std::string error;
    const std::optional<GltfModel> model = GltfModel::Parse(glb.Build({root}), error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->parts.size(), 2u);

    // File point p lands at T R S (p + child's offset), then X is mirrored.
    const GltfModel::Part& triangle = model->parts[0];
    ASSERT_EQ(triangle.vertices.size(), 3u);
    // For the second corner, (1, 0, 0) plus the child's offset is (1, 1, 0), doubled (2, 2, 0),
    // turned a quarter about Y (0, 2, -2), moved (1, 4, 1), and mirrored (-1, 4, 1).
    const glm::vec3 expected[] = {{-1, 4, 3}, {-1, 4, 1}, {-3, 4, 3}};
    for (int i = 0; i < 3; ++i)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(triangle.vertices[static_cast<std::size_t>(i)].position[axis], expected[i][axis],
                        1e-5f)
                << "vertex " << i << " axis " << axis;
    // Mirroring one axis reverses the winding of a triangle, so the order of its corners has to be
    // reversed too. The geometric normal is compared with the stored one, which catches either
    // being left unconverted; a triangle collapsed to no area fails as well.
    for (const GltfModel::Part& part : model->parts)
        for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            const GltfModel::Vertex& a = part.vertices[part.indices[i]];
            const GltfModel::Vertex& b = part.vertices[part.indices[i + 1]];
            const GltfModel::Vertex& c = part.vertices[part.indices[i + 2]];
            EXPECT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0.0f)
                << "counter-clockwise seen from where its normal points";
            // The root's scale of 2 would show here if normals were transformed without being
            // brought back to unit length.
            EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-5f);
        }
    // Neither a turn about Y nor the mirrored X touches the Y component, so down stays down.
    EXPECT_NEAR(triangle.vertices[0].normal.y, -1.0f, 1e-5f);

    ASSERT_EQ(model->materials.size(), 2u);
    EXPECT_EQ(model->materials[0].name, "Paint");
    EXPECT_FALSE(model->materials[0].blend);
    EXPECT_TRUE(model->materials[1].blend);
    EXPECT_FLOAT_EQ(model->materials[1].baseColor.a, 0.4f);
    EXPECT_FLOAT_EQ(model->materials[1].emissive.r, 0.5f);
    EXPECT_EQ(model->parts[1].material, 1);
    // Measured over the converted vertices: the triangle's corner at (-3, 4, 3) is already about
    // 5.83 from the origin, while no point of the mesh as stored is farther than 1, so a radius
    // taken before the transforms would fail.
    float farthest = 0.0f;
    for (const GltfModel::Part& part : model->parts)
        for (const GltfModel::Vertex& v : part.vertices)
            farthest = std::max(farthest, glm::length(v.position));
    EXPECT_NEAR(model->radius, farthest, 1e-5f) << "the sphere round the origin holds every vertex, snugly";
}

TEST(GltfModel, APartWithoutNormalsGetsSmoothOnesFacingOut) {
    GlbPart cube = Cube({0, 0, 0}, 1.0f);
    // With no normals in the part, AddMesh leaves the attribute out of the file, and the parser
    // has to derive them from the triangles.
    cube.normals.clear();
    GlbBuilder glb;
    const int mesh = glb.AddMesh({cube});
    std::string error;
    const std::optional<GltfModel> model = GltfModel::Parse(glb.Build({glb.AddNode(mesh)}), error);
    ASSERT_TRUE(model) << error;
    // The cube is centred on the origin, so a vertex's position itself points outwards, and the
    // test holds for face normals and averaged ones alike. Normals derived from a winding not
    // corrected for the mirroring would point inwards and give a negative product.
    for (const GltfModel::Vertex& v : model->parts[0].vertices)
        EXPECT_GT(glm::dot(v.normal, v.position), 0.0f);
}

TEST(GltfModel, EmbeddedPicturesAreDecodedAndABadOneLeavesTheModelWhole) {
    GlbBuilder glb;
    const int good = glb.AddImage(Png(4, 2));
    const int bad = glb.AddImage(Png(2, 2));
    const int m0 = glb.AddMaterial({"Decal", glm::vec4(1.0f), glm::vec3(0.0f), false, good});
    const int m1 = glb.AddMaterial({"Badge", glm::vec4(1.0f), glm::vec3(0.0f), false, bad});
    const int mesh = glb.AddMesh({Cube({0, 0, 0}, 1.0f, m0), Cube({2, 0, 0}, 1.0f, m1)});
    const int node = glb.AddNode(mesh);
    // The second picture's view runs past the end of the buffer.
    glb.json["bufferViews"][glb.json["images"][1]["bufferView"].get<int>()]["byteLength"] = 1 << 20;
    std::string error;
    const std::optional<GltfModel> model = GltfModel::Parse(glb.Build({node}), error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->images.size(), 2u);
    EXPECT_EQ(model->images[0].width, 4);
    EXPECT_EQ(model->images[0].height, 2);
    // 4 x 2 pixels of four bytes each.
    EXPECT_EQ(model->images[0].rgba.size(), 32u);
    // The failed picture keeps its place in the list, without pixels but with a reason, so that
    // the image indices held by the materials still match.
    EXPECT_TRUE(model->images[1].rgba.empty());
    EXPECT_FALSE(model->images[1].error.empty());
    EXPECT_EQ(model->materials[0].image, 0);
    EXPECT_EQ(model->materials[1].image, 1);
}

// Each case damages an otherwise good file of one triangle. View 0 and accessor 0 are its
// positions, the first thing AddMesh stores, which is why so many of the edits aim at index 0.
TEST(GltfModel, DamagedFilesAreRefusedWithAReason) {
    const struct {
        const char* what;
        std::function<void(GlbBuilder&)> damage;
    } cases[] = {
        {"a buffer in another file",
         [](GlbBuilder& g) {
             // Build leaves an existing buffer entry alone, so this one replaces the entry it
             // would have written.
             g.json["buffers"] = {{{"uri", "../secret.bin"}, {"byteLength", 4}}};
         }},
        {"an index past the vertices",
         [](GlbBuilder& g) { g.bin.replace(g.bin.size() - 4, 4, std::string("\x09\0\0\0", 4)); }},
        {"an accessor longer than its view", [](GlbBuilder& g) { g.json["accessors"][0]["count"] = 1000; }},
        {"an accessor far past its view",
         [](GlbBuilder& g) { g.json["accessors"][0]["byteOffset"] = 4000000000u; }},
        {"a view past its buffer", [](GlbBuilder& g) { g.json["bufferViews"][0]["byteLength"] = 1 << 20; }},
        {"a view of no buffer", [](GlbBuilder& g) { g.json["bufferViews"][0]["buffer"] = 7; }},
        {"a bad stride", [](GlbBuilder& g) { g.json["bufferViews"][0]["byteStride"] = 4; }},
        {"nodes in a loop", [](GlbBuilder& g) { g.json["nodes"][0]["children"] = {0}; }},
        {"a mesh that does not exist", [](GlbBuilder& g) { g.json["nodes"][0]["mesh"] = 5; }},
        {"a child that does not exist", [](GlbBuilder& g) { g.json["nodes"][0]["children"] = {9}; }},
        {"positions that are not floats",
         [](GlbBuilder& g) { g.json["accessors"][0]["componentType"] = 5123; }},
        {"positions of the wrong type", [](GlbBuilder& g) { g.json["accessors"][0]["type"] = "VEC2"; }},
        {"no triangles", [](GlbBuilder& g) { g.json["meshes"][0]["primitives"][0]["mode"] = 1; }},
        {"a transform that is not a number",
         [](GlbBuilder& g) {
             // 1e38 fits in a float, whose limit is about 3.4e38, so each scale is valid by
             // itself. Parent times child would be 1e76, which overflows to infinity, so the fault
             // appears only in the combined transform.
             g.json["nodes"][0]["scale"] = {1e38, 1e38, 1e38};
             g.json["nodes"][0]["children"] = {1};
             g.json["nodes"].push_back({{"scale", {1e38, 1e38, 1e38}}, {"mesh", 0}});
         }},
    };
    for (const auto& c : cases) {
        // A new builder for each case, so that one case's damage does not carry over into the
        // next.
        GlbBuilder glb;
        const int mesh = glb.AddMesh({Triangle(-1)});
        const int node = glb.AddNode(mesh);
        // The damage has to fall between the last Add call and Build, which turns the tree and the
        // buffer into the file's bytes.
        c.damage(glb);
        std::string error;
        EXPECT_FALSE(GltfModel::Parse(glb.Build({node}), error)) << c.what;
        // The string is new for each case, so a reason found in it comes from this very parse.
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// The container's chunk lengths are checked against the file itself: a BIN
// chunk that claims up to its own 8-byte header more than the file holds
// once led the library to copy past the end of the bytes.
TEST(GltfModel, ABinChunkLongerThanTheFileHoldsIsRefused) {
    // Below, equal to and above the size of the chunk's 8-byte header. All are multiples of four,
    // so the claimed length cannot be refused for its alignment.
    for (const std::uint32_t over : {4u, 8u, 12u}) {
        GlbBuilder glb;
        const int mesh = glb.AddMesh({Triangle(-1)});
        const int node = glb.AddNode(mesh);
        // The JSON claims the same length as the chunk will, so the two agree with each other and
        // disagree just with the file.
        glb.json["buffers"] = {{{"byteLength", glb.bin.size() + over}}};
        std::string bytes = glb.Build({node});
        // The buffer is 36 bytes of positions, 36 of normals and 12 of indices. That is 84,
        // already a multiple of four, so Build adds no padding and the chunk's header starts
        // exactly 84 + 8 bytes before the end.
        const std::size_t binHeader = bytes.size() - glb.bin.size() - 8;
        const auto claimed = static_cast<std::uint32_t>(glb.bin.size() + over);
        // The chunk's length is the first word of its header. With 8 over, it claims 92 bytes
        // where 84 remain; the total in the file's header is left as it was.
        std::memcpy(&bytes[binHeader], &claimed, 4);
        // Exactly the file's bytes, so that a read past them is caught.
        const std::vector<char> file(bytes.begin(), bytes.end());
        std::string error;
        EXPECT_FALSE(GltfModel::Parse(std::string_view(file.data(), file.size()), error)) << over;
        EXPECT_FALSE(error.empty());
    }
}

// Every cut of a good file, and every byte of it turned over: refused or
// read, never a crash (the sanitizers watch the reads).
TEST(GltfModel, TruncatedAndCorruptedFilesNeverCrash) {
    GlbBuilder glb;
    // A picture, a material, uvs and indices are all included so that the cuts and flips below
    // fall in each of these kinds of data. The model is kept small because the file is parsed
    // twice for each of its bytes.
    const int image = glb.AddImage(Png(2, 2));
    const int material = glb.AddMaterial({"Paint", glm::vec4(1.0f), glm::vec3(0.0f), false, image});
    const int mesh = glb.AddMesh({Cube({0, 0, 0}, 1.0f, material)});
    const std::string good = glb.Build({glb.AddNode(mesh)});
    std::string error;
    // Without this check the refusals below could come from a file that was never readable.
    ASSERT_TRUE(GltfModel::Parse(good, error)) << error;
    // Starts with an empty file and stops one byte short of the whole one.
    for (std::size_t length = 0; length < good.size(); ++length)
        EXPECT_FALSE(GltfModel::Parse(good.substr(0, length), error)) << "cut at " << length;
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::string bad = good;
        // Turns over all eight bits of one byte. The result is not checked, because some changes,
        // such as one inside a vertex position, may still leave a readable file.
        bad[at] = static_cast<char>(~bad[at]);
        (void)GltfModel::Parse(bad, error);
    }
}

TEST(GltfModel, PicturesDecodeToFourBytesAPixelOrSayWhyNot) {
    const std::string png = Png(3, 2);
    // The last 12 bytes of a PNG are its end chunk, so the picture cut short has all its pixel
    // data and is still to be refused. The too wide one is a sound PNG a single pixel over the
    // limit.
    const struct {
        const char* what;
        std::string bytes;
        bool decodes;
    } cases[] = {
        {"a picture", png, true},
        {"empty", "", false},
        {"cut short", png.substr(0, png.size() - 12), false},
        {"not a picture", std::string(64, '\x42'), false},
        // The decoder reads other kinds too; a 16-bit greyscale PNM header
        // with no pixels after it once made it read far past the bytes.
        {"not a PNG", "P5555\t555\t55555Z5", false},
        {"wider than a texture may be", Png(GltfModel::kMaxImageSide + 1, 1), false},
    };
    for (const auto& c : cases) {
        // A new image for each case, so that neither pixels nor a reason are left from the one
        // before.
        GltfModel::Image image;
        EXPECT_EQ(GltfModel::DecodeImage(c.bytes, image), c.decodes) << c.what;
        if (c.decodes) {
            EXPECT_EQ(image.width, 3);
            EXPECT_EQ(image.rgba.size(), 3u * 2u * 4u);
        } else {
            // A refusal must leave no partly decoded pixels behind, since an empty rgba is how a
            // failed picture is recognised in a model.
            EXPECT_TRUE(image.rgba.empty()) << c.what;
            EXPECT_FALSE(image.error.empty()) << c.what;
        }
    }
}

} // namespace
} // namespace roamer::test
