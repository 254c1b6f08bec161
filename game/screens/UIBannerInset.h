#pragma once
// Keeps a stretched group of controls clear of the advert banner along the bottom edge: while a
// banner is up, the group's bottom edge rises by the banner strip's height, so the pedals and the
// wheel stay visible and touchable above it; when the banner goes, the group takes its full height
// again. The group's own layout is read once, at Awake.
#include "engine/core/Component.h"

namespace engine::ui {
class RectTransform;
}

namespace game {

class UIBannerInset : public engine::Component {
public:
    void Awake() override;
    void Update() override;

    // The inset in force (0 without a banner).
    float inset() const { return inset_; }

private:
    void Apply(float inset);

    engine::ui::RectTransform* rect_ = nullptr;
    float baseSizeY_ = 0;
    float basePositionY_ = 0;
    float inset_ = 0;
};

}  // namespace game
