/*
 * Registers the fields of Material under text names during static initialisation; a field added to
 * the struct needs its own Field line to join them.
 */
#include "engine/graphics/Material.h"

namespace engine {
namespace {
const bool registered = RegisterStruct<Material>("Material")
                            .Field("colour", &Material::colour)
                            .Field("texture", &Material::texture)
                            .Field("tiling", &Material::tiling)
                            .Field("unlit", &Material::unlit)
                            .Field("smoothness", &Material::smoothness)
                            .Done();
}
}  // namespace engine
