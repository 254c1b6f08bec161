#pragma once
// The gift screen (the first gift of a tier just unlocked, worn at once) and
// the new-world screen at the end of the world map. Both are closed through
// their controls: the gift screen's Hide(), the new-world screen's button,
// which leaves the map (LevelMapDisplay.OnClickNext).
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/screens/UIBaseScreen.h"
#include "game/skins/SkinManager.h"

namespace game {

class UIGiftScreen : public UIBaseScreen {
public:
    static engine::Ref<UIGiftScreen> instance;

    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> unlockTitle;

    using UIBaseScreen::Show;
    void Show(const SkinManager::SkinReference& skin);
    // What the screen does besides showing itself: the gift becomes the shop's current skin and is worn.
    static void WearGift(const SkinManager::Skin& skin);

    void Awake() override;
    void OnDestroy() override;
};

class UINewWorldUnlock : public UIBaseScreen {
public:
    static engine::Ref<UINewWorldUnlock> instance;

    // Leaves the world map (the scene reloads into the next level).
    void OnClickNext();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
