#pragma once
// Meshes by name: "primitive:Box" for the built-in shapes, or a mesh file
// under the content folder ("meshes/truck_cab" reads meshes/truck_cab.mesh), or a
// glTF binary named with its extension ("models/truck.glb", see GltfFile.h).
// Parsed once and kept; a name that cannot be read logs once and yields null.
#include <memory>
#include <string>
#include <string_view>

#include "engine/graphics/MeshData.h"
#include "engine/graphics/Primitives.h"

namespace engine {

class MeshLibrary {
public:
    static std::shared_ptr<const MeshData> Get(std::string_view name);
    static std::shared_ptr<const MeshData> Get(PrimitiveType type);
    static std::string PrimitiveKey(PrimitiveType type);
    // Adds or replaces a mesh made by code.
    static void Register(std::string name, MeshData mesh);
    static void Clear();
};

}  // namespace engine
