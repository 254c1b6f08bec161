/*
 * Registers the Outline component and its fields by name while a namespace-scope constant is
 * initialised, so nobody has to call a registration function.
 */
#include "engine/fx/Outline.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {
namespace {
const bool registered = RegisterComponent<Outline>("Outline")
                            .Field("outlineMode", &Outline::outlineMode)
                            .Field("outlineColor", &Outline::outlineColor)
                            .Field("outlineWidth", &Outline::outlineWidth)
                            .Done();
}  // namespace
}  // namespace engine
