#include "game/screens/UIBannerInset.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "platform/WebViewAdPanel.h"
#include "platform/WebViewAds.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<UIBannerInset>("UIBannerInset").Done();
}  // namespace

void UIBannerInset::Awake() {
    rect_ = gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rect_) return;
    baseSizeY_ = rect_->sizeDelta.y;
    basePositionY_ = rect_->anchoredPosition.y;
}

void UIBannerInset::Update() {
    Apply(platform::WebViewAds::BannerVisible() ? platform::WebViewAdPanel::kBannerHeight : 0.0f);
}

void UIBannerInset::Apply(float inset) {
    if (!rect_ || inset == inset_) return;
    inset_ = inset;
    // Raising only the bottom edge: the size shrinks by the inset and the centre moves up by half of it.
    rect_->sizeDelta.y = baseSizeY_ - inset;
    rect_->anchoredPosition.y = basePositionY_ + inset / 2;
}

}  // namespace game
