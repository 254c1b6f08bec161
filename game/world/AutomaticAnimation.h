/*
 * Holds nested plain data: the component owns one base layer and a list of further layers, and
 * each layer owns its elements and its own default timings. The EnumEntries overloads pair every
 * enumerator with its name as text.
 */
#pragma once
// An authoring record kept on animated UI objects: which elements show, hide
// or idle with which animation. It has no behaviour at run time; the animator
// states it describes are played by engine::ui::Animator.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class AutomaticAnimation : public engine::Component {
public:
    // A new enumerator here, or in the two enums below, also needs an entry in the matching
    // EnumEntries; the compiler does not notice a missing one.
    enum class LayerType { BOOL_TOGGLE_DEFAULT_HIDE, BOOL_TOGGLE_DEFAULT_SHOW, IDLE_ANIMATION, RESERVED };
    enum class AnimType { SCALE, SLIDE, ROT_SCALE, ROTATE };
    enum class EventType { SHOW, HIDE, IDLE_STATIC, IDLE_ANIMATED };

    // The delay starts at the same 0.25 as defaultShowDelay, but the two are separate values and
    // nothing here copies one to the other.
    struct Element {
        engine::Ref<engine::GameObject> element;
        AnimType animType = AnimType::SCALE;
        float delay = 0.25f;
        bool foldedOut = false;
    };

    // Stored by value in each layer, so changing one layer's defaults leaves the other layers
    // alone.
    struct LayerSettings {
        float defaultShowDelay = 0.25f;
        float defaultHideDelay = 0.1f;
        float defaultShowDuration = 0.5f;
        float defaultHideDuration = 0.25f;
        float defaultRotationAmount = -180;
        float defaultOverscaleAmount = 1.25f;
    };

    // Must stay an aggregate, without constructors, because baseLayer is built with a designated
    // initialiser.
    struct Layer {
        std::string name;
        LayerType layerType = LayerType::BOOL_TOGGLE_DEFAULT_HIDE;
        std::string parameterName;
        std::vector<Element> elements;
        LayerSettings settings;
        bool foldedOut = false;
    };

    engine::Ref<engine::GameObject> animator;
    // Only the name is given; the other members keep their defaults, so the base layer starts as
    // BOOL_TOGGLE_DEFAULT_HIDE with no elements.
    Layer baseLayer{.name = "Base Layer"};
    std::vector<Layer> layers;
    bool showBaseLayer = true;
    bool showCustomLayers = false;
};

// The unnamed parameter only selects the overload; its value is not read. Being in the enum's own
// namespace, the function is found by argument-dependent lookup.
constexpr auto EnumEntries(AutomaticAnimation::LayerType) {
    using T = AutomaticAnimation::LayerType;
    // The pair deduces const char* for the text, so names of different lengths still give one
    // element type and the array can deduce its size.
    return std::array{std::pair{"BOOL_TOGGLE_DEFAULT_HIDE", T::BOOL_TOGGLE_DEFAULT_HIDE},
                      std::pair{"BOOL_TOGGLE_DEFAULT_SHOW", T::BOOL_TOGGLE_DEFAULT_SHOW},
                      std::pair{"IDLE_ANIMATION", T::IDLE_ANIMATION}, std::pair{"RESERVED", T::RESERVED}};
}
constexpr auto EnumEntries(AutomaticAnimation::AnimType) {
    using T = AutomaticAnimation::AnimType;
    return std::array{std::pair{"SCALE", T::SCALE}, std::pair{"SLIDE", T::SLIDE}, std::pair{"ROT_SCALE", T::ROT_SCALE},
                      std::pair{"ROTATE", T::ROTATE}};
}
constexpr auto EnumEntries(AutomaticAnimation::EventType) {
    using T = AutomaticAnimation::EventType;
    return std::array{std::pair{"SHOW", T::SHOW}, std::pair{"HIDE", T::HIDE}, std::pair{"IDLE_STATIC", T::IDLE_STATIC},
                      std::pair{"IDLE_ANIMATED", T::IDLE_ANIMATED}};
}

}  // namespace game
