/*
 * Makes the animation record known to the engine by name; it consists of registrations alone and
 * runs no animation code. The nested types come first and the component that holds them last. All
 * of it happens during static initialisation, through the initialisers of two constants.
 */
#include "game/world/AutomaticAnimation.h"

#include "engine/core/ComponentRegistry.h"

namespace game {
namespace {
using A = AutomaticAnimation;

// Element and LayerSettings are registered before Layer because Layer has fields of both types.
// The && chain keeps that order, and it also stops at the first registration that returns false,
// leaving the later ones undone.
const bool structs = engine::RegisterStruct<A::Element>("AutomaticAnimation.Element")
                         .Field("element", &A::Element::element)
                         .Field("animType", &A::Element::animType)
                         .Field("delay", &A::Element::delay)
                         .Field("foldedOut", &A::Element::foldedOut)
                         .Done() &&
                     engine::RegisterStruct<A::LayerSettings>("AutomaticAnimation.LayerSettings")
                         .Field("defaultShowDelay", &A::LayerSettings::defaultShowDelay)
                         .Field("defaultHideDelay", &A::LayerSettings::defaultHideDelay)
                         .Field("defaultShowDuration", &A::LayerSettings::defaultShowDuration)
                         .Field("defaultHideDuration", &A::LayerSettings::defaultHideDuration)
                         .Field("defaultRotationAmount", &A::LayerSettings::defaultRotationAmount)
                         .Field("defaultOverscaleAmount", &A::LayerSettings::defaultOverscaleAmount)
                         .Done() &&
                     engine::RegisterStruct<A::Layer>("AutomaticAnimation.Layer")
                         .Field("name", &A::Layer::name)
                         .Field("layerType", &A::Layer::layerType)
                         .Field("parameterName", &A::Layer::parameterName)
                         .Field("elements", &A::Layer::elements)
                         .Field("settings", &A::Layer::settings)
                         .Field("foldedOut", &A::Layer::foldedOut)
                         .Done();

// Constants in one source file are initialised from top to bottom, so the structs above are
// already registered when the component's baseLayer and layers fields are named. Moving this above
// them would reverse that.
const bool registered = engine::RegisterComponent<A>("AutomaticAnimation")
                            .Field("animator", &A::animator)
                            .Field("baseLayer", &A::baseLayer)
                            .Field("layers", &A::layers)
                            .Field("showBaseLayer", &A::showBaseLayer)
                            .Field("showCustomLayers", &A::showCustomLayers)
                            .Done();
}  // namespace
}  // namespace game
