/*
 * Generates the built-in meshes in code. BuildPrimitive clamps the segment count and picks a shape
 * function, which fills a local Builder with vertices and index triples and returns what Finish
 * hands over. The Builder's partStart marks where the open part's indices begin, so EndPart has to
 * come after the triangles it should cover. Neighbouring flat faces get their own copies of shared
 * corners, because a vertex holds just one normal and one texture coordinate.
 */
#include "engine/graphics/Primitives.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    MeshData mesh;
    std::uint32_t partStart = 0;

    std::uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        mesh.vertices.push_back({p, n, uv});
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { mesh.indices.insert(mesh.indices.end(), {a, b, c}); }
    // A flat quad a-b-c-d (in order around its edge) with one normal.
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
        // Declarators run from left to right, so the corners get consecutive indices. With 4
        // vertices already present they are 4 to 7, and the triangles 4-5-6 and 4-6-7 share the
        // diagonal a-c.
        const auto i0 = Vertex(a, n, {0, 0}), i1 = Vertex(b, n, {1, 0}), i2 = Vertex(c, n, {1, 1}),
                   i3 = Vertex(d, n, {0, 1});
        Tri(i0, i1, i2);
        Tri(i0, i2, i3);
    }
    void EndPart() {
        const auto end = static_cast<std::uint32_t>(mesh.indices.size());
        // The pair is the first index and the index count. With no new triangles nothing is added,
        // so an extra call leaves no empty part.
        if (end > partStart) mesh.subMeshes.push_back({partStart, end - partStart});
        partStart = end;
    }
    MeshData Finish() {
        // Closes the part still open; otherwise triangles added since the last EndPart would
        // belong to no part.
        EndPart();
        mesh.OrientTriangles();
        mesh.ComputeBounds();
        // A member is not moved implicitly on return, hence the explicit move. The Builder is
        // spent afterwards.
        return std::move(mesh);
    }
};

MeshData Box() {
    Builder b;
    const float h = 0.5f;
    b.Quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    b.Quad({h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
    b.Quad({h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
    b.Quad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
    b.Quad({-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
    b.Quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    return b.Finish();
}

MeshData Plane() {
    Builder b;
    const float h = 0.5f;
    // By the right-hand rule this corner order faces -Y; the normal, not the order, states the
    // intended side.
    b.Quad({-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, 1, 0});
    return b.Finish();
}

MeshData Wedge() {
    Builder b;
    const float h = 0.5f;
    b.Quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});  // floor
    b.Quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});       // tall face
    // The ramp runs along (0, 1, 1); its dot product with (0, 1, -1) is 0, so this is
    // perpendicular to it and points up and towards -Z.
    const glm::vec3 slope = glm::normalize(glm::vec3(0, 1, -1));
    b.Quad({-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, slope);
    for (float x : {-h, h}) {
        const glm::vec3 n(x > 0 ? 1.0f : -1.0f, 0, 0);
        // The language leaves the order of these three Vertex calls open. The numbering may vary,
        // but each corner still gets the index of its own vertex.
        b.Tri(b.Vertex({x, -h, -h}, n, {0, 0}), b.Vertex({x, -h, h}, n, {1, 0}), b.Vertex({x, h, h}, n, {1, 1}));
    }
    return b.Finish();
}

MeshData Cylinder(int segments) {
    Builder b;
    const float r = 0.5f, h = 0.5f;
    // Runs to segments inclusive: the last column repeats the first position with u = 1 instead of
    // 0, so the texture doesn't run backwards across the seam.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 n(std::cos(a), 0, std::sin(a));
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        b.Vertex({n.x * r, -h, n.z * r}, n, {u, 0});
        b.Vertex({n.x * r, h, n.z * r}, n, {u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        // Each column holds a bottom vertex (even index) and a top one (odd), so column i starts
        // at 2 * i. For i = 1 the triangles are 2-4-5 and 2-5-3.
        const auto k = static_cast<std::uint32_t>(2 * i);
        b.Tri(k, k + 2, k + 3);
        b.Tri(k, k + 3, k + 1);
    }
    // With 24 segments the side part is indices 0 to 143; Finish then closes both caps as a second
    // part of 144 more.
    b.EndPart();
    for (float y : {-h, h}) {
        const glm::vec3 n(0, y > 0 ? 1.0f : -1.0f, 0);
        const auto centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            b.Vertex({std::cos(a) * r, y, std::sin(a) * r}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int i = 0; i < segments; ++i)
            b.Tri(centre, centre + 1 + static_cast<std::uint32_t>(i), centre + 2 + static_cast<std::uint32_t>(i));
    }
    return b.Finish();
}

// A latitude-longitude sphere; with stretch > 0 the two halves are pulled
// apart along Y by that much each (a capsule).
MeshData RoundShape(int segments, float stretch) {
    Builder b;
    // 24 segments give 12 rings; 6 give 3, rounded up to 4.
    const int rings = std::max(4, segments / 2 + (segments / 2) % 2);  // even: the equator is a ring
    const float r = 0.5f;
    std::vector<float> ringAngles;
    std::vector<float> ringOffsets;
    for (int i = 0; i <= rings; ++i) {
        const float phi = kPi * static_cast<float>(i) / static_cast<float>(rings);
        ringAngles.push_back(phi);
        ringOffsets.push_back(i <= rings / 2 ? stretch : -stretch);
        if (stretch > 0 && i == rings / 2) {  // the equator twice, once per half
            ringAngles.push_back(phi);
            ringOffsets.push_back(-stretch);
        }
    }
    const auto ringCount = static_cast<int>(ringAngles.size());
    // Makes v run from 0 at the bottom to 1 at the top: the height is 1 for the sphere and 2 for a
    // stretch of 0.5.
    const float height = 2 * r + 2 * stretch;
    for (int i = 0; i < ringCount; ++i) {
        const float phi = ringAngles[static_cast<size_t>(i)];
        for (int j = 0; j <= segments; ++j) {
            const float theta = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            const glm::vec3 p = n * r + glm::vec3(0, ringOffsets[static_cast<size_t>(i)], 0);
            b.Vertex(p, n, {static_cast<float>(j) / static_cast<float>(segments), 0.5f + p.y / height});
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int i = 0; i + 1 < ringCount; ++i)
        for (int j = 0; j < segments; ++j) {
            const auto a = static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(j);
            const auto c = a + stride;
            // All vertices of a pole ring lie on one point, so the triangle with two corners there
            // would have no area. The first band skips this one, the last band the next.
            if (i != 0) b.Tri(a, c, a + 1);
            if (i + 2 != ringCount) b.Tri(a + 1, c, c + 1);
        }
    return b.Finish();
}

}  // namespace

const char* PrimitiveName(PrimitiveType type) {
    // The argument only selects the EnumEntries overload. The names are string literals, so the
    // returned pointer outlives the temporary array.
    for (const auto& [name, value] : EnumEntries(type))
        if (value == type) return name;
    return "None";
}

MeshData BuildPrimitive(PrimitiveType type, int segments) {
    segments = std::clamp(segments, 6, 256);
    switch (type) {
        case PrimitiveType::Box:
            return Box();
        case PrimitiveType::Cylinder:
            return Cylinder(segments);
        case PrimitiveType::Sphere:
            return RoundShape(segments, 0.0f);
        case PrimitiveType::Capsule:
            return RoundShape(segments, 0.5f);
        case PrimitiveType::Plane:
            return Plane();
        case PrimitiveType::Wedge:
            return Wedge();
        case PrimitiveType::None:
            break;
    }
    // None, or a value outside the enum, gives a default-constructed MeshData.
    return {};
}

}  // namespace engine
