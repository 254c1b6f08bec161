#pragma once
// Geometry on the CPU: vertices, triangles and the parts that take one
// material slot each. Built from primitives or read from a mesh file; the
// renderer uploads it once per name.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct MeshVertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0};
    glm::vec4 colour{1};  // multiplies the material's colour (models paint their details here)
};

// A run of the index list drawn with one material slot.
struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    std::vector<SubMesh> subMeshes;      // at least one once built
    glm::vec3 boundsMin{0};
    glm::vec3 boundsMax{0};

    void ComputeBounds();
    // Every triangle is wound so that cross(b - a, c - a) agrees with its vertex
    // normals (outward); on screen that reads clockwise in this left-handed system.
    void OrientTriangles();
    size_t triangleCount() const { return indices.size() / 3; }
    // Checks indices against the vertex list and sub-meshes against the index list.
    bool Validate(std::string& error) const;
};

}  // namespace engine
