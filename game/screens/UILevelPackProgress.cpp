/*
 * Mirrors the state of the level pack service into a panel, a fill image and a text, once per
 * frame. Update settles the panel first and goes on to the bar only while a pack is loading, so
 * the last values stay in place after the panel goes off.
 */
#include "game/screens/UILevelPackProgress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "framework/host/Core.h"
#include "game/host/LevelPack.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<UILevelPackProgress>("UILevelPackProgress")
                            .Field("panel", &UILevelPackProgress::panel)
                            .Field("fill", &UILevelPackProgress::fill)
                            .Field("label", &UILevelPackProgress::label)
                            .Done();
}  // namespace

void UILevelPackProgress::Start() {
    // Content cannot name an image's kind (its "type" is the component's), so the bar is made filled here.
    if (fill) {
        fill->type = engine::ui::ImageType::Filled;
        fill->fillMethod = engine::ui::FillMethod::Horizontal;
        fill->SetFillAmount(0);
    }
}

void UILevelPackProgress::Update() {
    const auto pack = Talvex::Core::GetService<LevelPack>();
    const bool loading = pack && pack->IsLoading();
    if (panel && panel->activeSelf() != loading) panel->SetActive(loading);
    if (!loading) return;
    // Reached only with a pack, since loading is false without one. A reported progress of 1.2
    // counts as 1.
    const float progress = std::clamp(pack->Progress(), 0.0f, 1.0f);
    if (fill) fill->SetFillAmount(progress);
    const int percent = static_cast<int>(std::floor(progress * 100));
    // Starts at -1, which no percentage equals, so even 0% is written once; later the text is
    // rebuilt only when the whole number changes. Rounding down makes 0.999 read as 99%.
    if (label && percent != shownPercent_) {
        label->text = "DOWNLOADING LEVELS " + std::to_string(percent) + "%";
        shownPercent_ = percent;
    }
}

}  // namespace game
