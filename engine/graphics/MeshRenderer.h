#pragma once
// Draws a mesh at its object's transform: a built-in primitive, or a mesh
// file named by `mesh` (which wins when set). Part i of the mesh takes
// materials[i]; parts beyond the list take the last material, so a single
// material paints a whole model. Skins swap materials with SetMaterial.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshData.h"
#include "engine/graphics/Primitives.h"

namespace engine {

class MeshRenderer : public Component {
public:
    PrimitiveType primitive = PrimitiveType::Box;
    AssetName mesh;
    std::vector<Material> materials{Material{}};
    bool castShadows = true;
    bool receiveShadows = true;

    // The geometry named by `mesh` or `primitive` (null when none resolves).
    std::shared_ptr<const MeshData> sharedMesh() const;
    // The material of a part (the last one when the list is shorter; white when empty).
    const Material& MaterialFor(size_t part) const;
    // Grows the list when slot is past its end.
    void SetMaterial(size_t slot, const Material& m);
    Material& material();  // slot 0

    // World-space box around the drawn mesh (empty box at the origin without a mesh).
    void WorldBounds(glm::vec3& min, glm::vec3& max) const;
};

}  // namespace engine
