#pragma once
// The download bar of a level pack: shown while the pack the game asked for is on its way, filled by
// its progress, hidden once it has arrived (or when there is none to wait for).
#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace game {

class UILevelPackProgress : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::ui::Image> fill;  // a horizontally filled image
    engine::Ref<engine::ui::Text> label;

    void Start() override;
    void Update() override;

private:
    int shownPercent_ = -1;
};

}  // namespace game
