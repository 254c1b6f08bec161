#pragma once
// The settings screen: the sound and haptics toggles, the consent dialogue
// and the privacy-policy and terms-of-use links (from the application
// metadata service). The back key closes it.
#include "engine/core/Object.h"
#include "game/screens/UIBaseScreen.h"
#include "game/screens/UIMuteButton.h"

namespace game {

class UISettingsScreen : public UIBaseScreen {
public:
    static engine::Ref<UISettingsScreen> instance;

    engine::Ref<UIMuteButton> muteButton;

    void OnPrivacyPolicyClicked();
    void OnTermsOfUseClicked();
    // Asks for the privacy-policy and analytics consents (3) and waits for the answer.
    void ShowConsent();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace game
