#pragma once
// A button that offers a rewarded advert: made non-interactable while no
// advert of its variant is available, and polled (after 0.01 s, then every
// second) until one is. Every button polls under a call identifier of its
// own, so cancelling one button's poll never stops another's.
#include <array>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "sdk/ads/AdVariant.h"

namespace SDKManager {
// The variant's names as content files write them (the field of a rewarded-advert button).
constexpr auto EnumEntries(AdVariant) {
    using V = AdVariant;
    return std::array<std::pair<const char*, V>, kAdVariantCount>{{{"RV_MENU_UPGRADE", V::RV_MENU_UPGRADE},
                                                                   {"RV_COLLECT_X3", V::RV_COLLECT_X3},
                                                                   {"RV_UNLOCK_VEHICLE", V::RV_UNLOCK_VEHICLE},
                                                                   {"RV_REVIVE", V::RV_REVIVE},
                                                                   {"RV_SHOP_UNLOCK", V::RV_SHOP_UNLOCK},
                                                                   {"I_RETRY", V::I_RETRY},
                                                                   {"I_COLLECT", V::I_COLLECT},
                                                                   {"I_RETRY_COLLECT", V::I_RETRY_COLLECT}}};
}
}  // namespace SDKManager

namespace game {

class UIRVButton : public engine::Component {
public:
    SDKManager::AdVariant rewardedVariant = SDKManager::AdVariant::RV_SHOP_UNLOCK;
    engine::Ref<engine::ui::Button> button;  // the first button among its children

    static constexpr float kFirstPoll = 0.01f;
    static constexpr float kPollInterval = 1.0f;

    void SetStateButton(bool interactable, bool checkRV);
    void CheckRV();
    virtual bool RVIsAvailable();

    bool polling() const { return polling_; }
    const std::string& pollId() const { return pollId_; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void StopPolling();
    void StartPolling(float delay);
    void Poll();

    std::string pollId_;
    bool polling_ = false;
    unsigned pollGeneration_ = 0;
};

}  // namespace game
