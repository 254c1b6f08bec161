#pragma once
// Models as glTF 2.0 binaries (".glb"). Every triangle primitive of every mesh
// reachable from the default scene's nodes is flattened into one MeshData in
// the node's frame of the scene root; primitives that share a material share a
// part, parts follow the order of the file's materials (primitives without one
// come last). Read per vertex: POSITION, NORMAL (flat normals when absent),
// TEXCOORD_0 and COLOR_0 (RGB or RGBA, floats or normalised integers), which
// is multiplied by the material's base colour factor, so the renderer's
// material colour tints the model on top. Pictures in the file are not read:
// materials name their pictures in the templates.
// Triangles are turned to face along their vertex normals, as mesh files are.
// Errors name the problem; a file with an error yields no mesh at all.
#include <optional>
#include <string>
#include <string_view>

#include "engine/graphics/MeshData.h"

namespace engine {

struct GltfLimits {
    size_t maxVertices = 1'000'000;
    size_t maxTriangles = 3'000'000;
};

std::optional<MeshData> ParseGlb(std::string_view bytes, std::string& error, GltfLimits limits = {});

}  // namespace engine
