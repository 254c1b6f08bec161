#pragma once
// The in-game panel behind PrivacyPopup: a dimmed backdrop over the whole screen (it takes every
// touch, so nothing under it can be pressed), a card with the title, the text, the two link
// buttons, Accept and the cancel message (hidden until the player tries to leave).
//
// Objects, under the canvas "Privacy Popup": "Backdrop", "Card" and, in the card, "Title",
// "Content", "Terms Of Service", "Privacy Policy", "Accept" (each button with a "Label" text) and
// "Cancel Message".
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/PrivacyPopup.h"

namespace engine {
class World;
}
namespace engine::ui {
class Text;
}

namespace platform {

class PrivacyPopupPanel : public engine::Component {
public:
    // Builds the panel in `world` on a new persistent canvas; answers the panel on the canvas root.
    static PrivacyPopupPanel* Build(engine::World& world, const PrivacyPopupTexts& texts);

    const PrivacyPopupTexts& texts() const { return texts_; }
    engine::ui::Button* acceptButton() const { return accept_.get(); }
    bool cancelMessageShown() const;
    bool closed() const { return closed_; }

    // What the panel's own controls call.
    void Accept();
    void ShowCancelMessage();
    void OpenLink(bool termsOfService);

    // Called once, when the panel closes (accepted), with the panel's world.
    std::function<void(engine::World&)> onClosed;

    void Update() override;

private:
    PrivacyPopupTexts texts_;
    engine::Ref<engine::ui::Button> accept_;
    engine::Ref<engine::GameObject> cancelMessage_;
    bool closed_ = false;
};

}  // namespace platform
