#pragma once
// The mesh file format for authored models (".mesh", plain text, UTF-8):
//
//   tpmesh 1                         first line: magic and version
//   # a comment                      blank lines and lines starting with # are ignored
//   v  px py pz  nx ny nz  u v       a vertex: position, normal, texture coordinate
//   part                             starts the next material slot (the first is implicit)
//   t  a b c                         a triangle of 0-based vertex indices
//
// Triangles may be wound either way: they are turned to face along their
// vertex normals. Limits: 1,000,000 vertices and 3,000,000 triangles.
// Errors name the line; a file with an error yields no mesh at all.
#include <optional>
#include <string>
#include <string_view>

#include "engine/graphics/MeshData.h"

namespace engine {

struct MeshFileLimits {
    size_t maxVertices = 1'000'000;
    size_t maxTriangles = 3'000'000;
};

std::optional<MeshData> ParseMeshFile(std::string_view text, std::string& error, MeshFileLimits limits = {});
std::string WriteMeshFile(const MeshData& mesh);

}  // namespace engine
