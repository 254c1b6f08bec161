/*
 * Checks the sources of mesh data: shapes built in code, the text mesh format and the library that
 * hands out both by name. Built shapes are measured by bounds, normals and enclosed volume. The
 * text format is parsed, written and parsed again, then tried with malformed input whose messages
 * must name the fault. The library test loads a real content file and needs it to be present.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/MeshFile.h"
#include "engine/graphics/MeshLibrary.h"
#include "engine/graphics/Primitives.h"

namespace {

using engine::MeshData;
using engine::PrimitiveType;

// Signed volume by the divergence theorem: positive only when every triangle
// faces outwards, and equal to the shape's volume when the surface is closed.
double SignedVolume(const MeshData& m) {
    double v = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        // Positions are widened to double so that rounding does not build up over the many small
        // terms.
        const glm::dvec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                         c = m.vertices[m.indices[t + 2]].position;
        // Each term is the signed volume of the tetrahedron from the origin to the triangle. A
        // triangle turned inwards subtracts its share, so the sum misses the expected volume.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

TEST(PrimitivesTest, ShapesAreClosedOutwardFacingAndSizedAsDocumented) {
    const double pi = 3.14159265358979;
    struct Case {
        PrimitiveType type;
        glm::vec3 size;
        double volume;
        double tolerance;
        size_t parts;
    };
    // Round shapes are made of flat facets and enclose slightly less than the exact volume, hence
    // their looser tolerances. The capsule is a cylinder of radius 0.5 and length 1 plus one full
    // sphere: 0.785 + 0.524 = 1.309.
    const Case cases[] = {
        {PrimitiveType::Box, {1, 1, 1}, 1.0, 1e-6, 1},
        {PrimitiveType::Wedge, {1, 1, 1}, 0.5, 1e-6, 1},
        {PrimitiveType::Cylinder, {1, 1, 1}, pi * 0.25, 0.02, 2},
        {PrimitiveType::Sphere, {1, 1, 1}, pi / 6, 0.02, 1},
        {PrimitiveType::Capsule, {1, 2, 1}, pi * 0.25 + pi / 6, 0.04, 1},
    };
    for (const Case& c : cases) {
        const MeshData m = engine::BuildPrimitive(c.type, 48);
        std::string error;
        ASSERT_TRUE(m.Validate(error)) << engine::PrimitiveName(c.type) << ": " << error;
        EXPECT_LT(glm::length(m.boundsMax - m.boundsMin - c.size), 1e-4f) << engine::PrimitiveName(c.type);
        // The two corners cancel out when the box is centred on the origin.
        EXPECT_LT(glm::length(m.boundsMax + m.boundsMin), 1e-4f) << engine::PrimitiveName(c.type) << " is centred";
        // The tolerance is a share of the volume: 0.02 of the cylinder's 0.785 allows about 0.016.
        EXPECT_NEAR(SignedVolume(m), c.volume, c.volume * c.tolerance) << engine::PrimitiveName(c.type);
        EXPECT_EQ(m.subMeshes.size(), c.parts) << engine::PrimitiveName(c.type);
        for (const auto& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
    }
    const MeshData plane = engine::BuildPrimitive(PrimitiveType::Plane);
    // A plane encloses no volume, so its facing is checked from one triangle's winding instead.
    ASSERT_EQ(plane.triangleCount(), 2u);
    const glm::vec3 a = plane.vertices[plane.indices[0]].position, b = plane.vertices[plane.indices[1]].position,
                    c = plane.vertices[plane.indices[2]].position;
    EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "the plane faces up";
    EXPECT_TRUE(engine::BuildPrimitive(PrimitiveType::None).vertices.empty());
}

// The normals point up. Triangle 0 1 2 has edges (1, 0, 0) and (0, 0, 1), whose cross product has
// y = -1, so it has to be turned; 2 1 0 gives +1 and already faces up.
constexpr const char* kTriangleFile = R"(tpmesh 1
# one triangle per part, wound the wrong way on purpose
v 0 0 0  0 1 0  0 0
v 1 0 0  0 1 0  1 0
v 0 0 1  0 1 0  0 1
t 0 1 2
part
t 2 1 0
)";

TEST(MeshFileTest, ReadsPartsAndTurnsTrianglesAlongTheirNormals) {
    std::string error;
    auto mesh = engine::ParseMeshFile(kTriangleFile, error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->vertices.size(), 3u);
    ASSERT_EQ(mesh->subMeshes.size(), 2u);
    // Both parts share one index list, so the second starts after the first triangle's three
    // indices.
    EXPECT_EQ(mesh->subMeshes[1].firstIndex, 3u);
    for (size_t t = 0; t < 6; t += 3) {
        const auto& v = mesh->vertices;
        const glm::vec3 n = glm::cross(v[mesh->indices[t + 1]].position - v[mesh->indices[t]].position,
                                       v[mesh->indices[t + 2]].position - v[mesh->indices[t]].position);
        EXPECT_GT(n.y, 0);
    }
    // What we write, we read back the same.
    auto again = engine::ParseMeshFile(engine::WriteMeshFile(*mesh), error);
    ASSERT_TRUE(again) << error;
    // The triangles were turned on the first read, so a second read finds nothing to turn and the
    // indices stay equal.
    EXPECT_EQ(again->indices, mesh->indices);
    EXPECT_EQ(again->subMeshes.size(), 2u);
    EXPECT_EQ(again->vertices[2].position, mesh->vertices[2].position);
}

TEST(MeshFileTest, RefusesBrokenFilesWithTheLine) {
    struct Case {
        const char* text;
        const char* expect;
    };
    // Lines count from 1, the header included. A nan is refused with the same message as a missing
    // number, and a negative index fails as a number, not as an undefined vertex. In the triangle
    // 0 0 1 just vertex 0 exists, so 1 is out of range.
    const Case cases[] = {
        {"", "empty"},
        {"obj 1\n", "line 1: not a mesh file"},
        {"tpmesh 2\n", "line 1: unsupported"},
        {"tpmesh 1\nv 0 0 0 0 1 0 0\n", "line 2: a vertex needs eight numbers"},
        {"tpmesh 1\nv 0 0 nan 0 1 0 0 0\n", "line 2: a vertex needs eight numbers"},
        {"tpmesh 1\nv 0 0 0 0 1 0 0 0 9\n", "line 2: unexpected text"},
        {"tpmesh 1\nv 0 0 0 0 1 0 0 0\nt 0 0 1\n", "line 3: vertex 1 is not defined"},
        {"tpmesh 1\nv 0 0 0 0 1 0 0 0\nt 0 0 -1\n", "line 3: a triangle needs three"},
        {"tpmesh 1\nf 1 2 3\n", "line 2: unknown record 'f'"},
        {"tpmesh 1\nv 0 0 0 0 1 0 0 0\n", "no triangles"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::ParseMeshFile(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.expect), std::string::npos) << "got: " << error;
    }
    std::string error;
    // The first limit is 2 and the file has three vertices, so the third one breaks it.
    engine::MeshFileLimits tight{2, 10};
    EXPECT_FALSE(engine::ParseMeshFile(kTriangleFile, error, tight));
    EXPECT_NE(error.find("too many vertices"), std::string::npos) << error;
}

TEST(MeshLibraryTest, LoadsMeshFilesAndPrimitivesByName) {
    auto cone = engine::MeshLibrary::Get("demo/meshes/cone");
    ASSERT_TRUE(cone);
    EXPECT_EQ(cone->subMeshes.size(), 3u);
    EXPECT_NEAR(cone->boundsMax.y, 0.75f, 1e-3f);
    // Compares the pointers, not the contents: the second request must return the same mesh
    // object.
    EXPECT_EQ(engine::MeshLibrary::Get("demo/meshes/cone"), cone) << "parsed once";
    EXPECT_EQ(engine::MeshLibrary::Get("demo/meshes/no-such-mesh"), nullptr);
    // A name that climbs out of the content folder gives null, just as an unknown one does.
    EXPECT_EQ(engine::MeshLibrary::Get("../etc/passwd"), nullptr);
    EXPECT_EQ(engine::MeshLibrary::Get("primitive:Teapot"), nullptr);
    auto box = engine::MeshLibrary::Get(PrimitiveType::Box);
    ASSERT_TRUE(box);
    // Six faces of two triangles each.
    EXPECT_EQ(box->triangleCount(), 12u);
}

}  // namespace
