/*
 * Derives bounds and winding from the vertex and index lists, and checks that indices and parts
 * stay inside them. OrientTriangles reads vertices without a range check, so the indices must be
 * known to be good before it runs.
 */
#include "engine/graphics/MeshData.h"

#include <fmt/format.h>
#include <cmath>
#include <utility>

namespace engine {

void MeshData::ComputeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = glm::vec3(0);
        return;
    }
    boundsMin = boundsMax = vertices.front().position;
    for (const auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

void MeshData::OrientTriangles() {
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const MeshVertex& a = vertices[indices[t]];
        const MeshVertex& b = vertices[indices[t + 1]];
        const MeshVertex& c = vertices[indices[t + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // Example: a (0,0,0), b (1,0,0), c (0,0,1) give face (0,-1,0); with three normals of
        // (0,1,0) the dot product is -3, so b and c change places.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(indices[t + 1], indices[t + 2]);
    }
}

bool MeshData::Validate(std::string& error) const {
    if (indices.size() % 3 != 0) return error = "the index count is not a multiple of three", false;
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices.size())
            return error = fmt::format("index {} points at vertex {} of {}", i, indices[i], vertices.size()), false;
    for (size_t s = 0; s < subMeshes.size(); ++s) {
        const SubMesh& sm = subMeshes[s];
        // Summed in 64 bits, because a firstIndex near the 32-bit maximum would wrap to a small
        // number and pass.
        if (sm.indexCount % 3 != 0 || std::uint64_t(sm.firstIndex) + sm.indexCount > indices.size())
            return error = fmt::format("part {} runs outside the triangle list", s), false;
    }
    for (const auto& v : vertices)
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z))
            return error = "a vertex position is not a finite number", false;
    return true;
}

}  // namespace engine
