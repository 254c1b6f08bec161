#pragma once
// Easing functions: map a linear progress t in [0, 1] to an eased progress.
// Most start at 0 and end at 1; Back, Elastic and Spring overshoot on the way.
#include <array>
#include <utility>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    // A damped overshoot that settles on the end value.
    Spring,
};

float Evaluate(Ease ease, float t);

constexpr auto EnumEntries(Ease) {
    using P = std::pair<const char*, Ease>;
    return std::array{
        P{"Linear", Ease::Linear},           P{"InSine", Ease::InSine},
        P{"OutSine", Ease::OutSine},         P{"InOutSine", Ease::InOutSine},
        P{"InQuad", Ease::InQuad},           P{"OutQuad", Ease::OutQuad},
        P{"InOutQuad", Ease::InOutQuad},     P{"InCubic", Ease::InCubic},
        P{"OutCubic", Ease::OutCubic},       P{"InOutCubic", Ease::InOutCubic},
        P{"InQuart", Ease::InQuart},         P{"OutQuart", Ease::OutQuart},
        P{"InOutQuart", Ease::InOutQuart},   P{"InExpo", Ease::InExpo},
        P{"OutExpo", Ease::OutExpo},         P{"InOutExpo", Ease::InOutExpo},
        P{"InBack", Ease::InBack},           P{"OutBack", Ease::OutBack},
        P{"InOutBack", Ease::InOutBack},     P{"InElastic", Ease::InElastic},
        P{"OutElastic", Ease::OutElastic},   P{"InOutElastic", Ease::InOutElastic},
        P{"InBounce", Ease::InBounce},       P{"OutBounce", Ease::OutBounce},
        P{"InOutBounce", Ease::InOutBounce}, P{"Spring", Ease::Spring},
    };
}

}  // namespace engine
