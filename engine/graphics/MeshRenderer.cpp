/*
 * Resolves the component's geometry through MeshLibrary on each call, so a change of mesh or
 * primitive shows at the next one, and matches mesh parts to a material list that may be shorter
 * than the parts.
 */
#include "engine/graphics/MeshRenderer.h"

#include <algorithm>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshLibrary.h"

namespace engine {
namespace {
const bool registered = RegisterComponent<MeshRenderer>("MeshRenderer")
                            .Field("primitive", &MeshRenderer::primitive)
                            .Field("mesh", &MeshRenderer::mesh)
                            .Field("materials", &MeshRenderer::materials)
                            .Field("castShadows", &MeshRenderer::castShadows)
                            .Field("receiveShadows", &MeshRenderer::receiveShadows)
                            .Done();
// Lives as long as the program, so MaterialFor can return a reference to it.
const Material kWhite{};
}  // namespace

std::shared_ptr<const MeshData> MeshRenderer::sharedMesh() const {
    if (!mesh.empty()) return MeshLibrary::Get(mesh.name);
    return MeshLibrary::Get(primitive);
}

const Material& MeshRenderer::MaterialFor(size_t part) const {
    if (materials.empty()) return kWhite;
    // With two materials, part 0 takes index 0 and part 5 takes index 1.
    return materials[std::min(part, materials.size() - 1)];
}

void MeshRenderer::SetMaterial(size_t slot, const Material& m) {
    // New slots copy the last material, which MaterialFor already gave those parts. Growing a list
    // of one for slot 3 thus leaves parts 1 and 2 looking as before.
    if (slot >= materials.size()) materials.resize(slot + 1, materials.empty() ? Material{} : materials.back());
    materials[slot] = m;
}

Material& MeshRenderer::material() {
    if (materials.empty()) materials.emplace_back();
    return materials.front();
}

void MeshRenderer::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    const auto m = sharedMesh();
    if (!m) {
        min = max = transform().position();
        return;
    }
    const glm::mat4 world = transform().localToWorldMatrix();
    // Inverted limits, so the first corner replaces both.
    min = glm::vec3(std::numeric_limits<float>::max());
    max = glm::vec3(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the sides: i = 5 takes max x, min y and max z. All eight corners are
        // needed because a rotation can carry any of them to an extreme.
        const glm::vec3 corner((i & 1) ? m->boundsMax.x : m->boundsMin.x, (i & 2) ? m->boundsMax.y : m->boundsMin.y,
                               (i & 4) ? m->boundsMax.z : m->boundsMin.z);
        const glm::vec3 p = glm::vec3(world * glm::vec4(corner, 1.0f));
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
}

}  // namespace engine
