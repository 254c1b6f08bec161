/*
 * Builds the popup's object tree and handles what the player does with it. Build lays out a
 * full-screen backdrop and a card, then wires the buttons to the panel component on the root. Taps
 * on the backdrop and the back key both lead to ShowCancelMessage, the link buttons to OpenLink,
 * and the accept button to Accept, which alone closes the panel. Once closed_ is set, these
 * handlers do nothing.
 */
#include "platform/PrivacyPopupPanel.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "platform/EventLog.h"
#include "platform/LinkOpener.h"
#include "platform/PanelParts.h"

namespace platform {
namespace {

using engine::GameObject;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::RectTransform;
using panel::AddButton;
using panel::AddText;
using panel::Colour;
using panel::Place;

constexpr glm::vec4 kBackdrop = Colour(0x000000, 0.62f);
constexpr glm::vec4 kCard = Colour(0xFFFFFF);
constexpr glm::vec4 kInk = Colour(0x1F2430);
constexpr glm::vec4 kBody = Colour(0x3A404C);
constexpr glm::vec4 kLinkFace = Colour(0xE8F0FE);
constexpr glm::vec4 kLinkInk = Colour(0x1A73E8);
constexpr glm::vec4 kAcceptFace = Colour(0xFF9F1C);
constexpr glm::vec4 kWarning = Colour(0xE53935);

}  // namespace

PrivacyPopupPanel* PrivacyPopupPanel::Build(engine::World& world, const PrivacyPopupTexts& texts) {
    GameObject* root = world.CreateObject(std::string(PrivacyPopup::kCanvasName));
    root->DontDestroyOnLoad();
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    canvas->sortingOrder = PrivacyPopup::kSortingOrder;
    root->AddComponent<RectTransform>()->Stretch();

    // The backdrop takes every touch beside the card: the game below cannot be played, and the
    // attempt to leave shows the cancel message.
    GameObject* backdrop = Place(world, "Backdrop", *root, {0.5f, 0.5f}, {0, 0}, {0, 0});
    backdrop->GetComponent<RectTransform>()->Stretch();
    backdrop->AddComponent<Image>()->color = kBackdrop;
    auto* leave = backdrop->AddComponent<Button>();
    // The backdrop is a button only to catch taps; equal colours keep it from changing shade when
    // pressed.
    leave->colors.pressedColor = leave->colors.normalColor;

    // A sibling of the backdrop, so a tap on the card itself is no attempt to leave.
    GameObject* card = Place(world, "Card", *root, {0.5f, 0.5f}, {0, 0}, {1240, 760});
    card->AddComponent<Image>()->color = kCard;

    AddText(*Place(world, "Title", *card, {0.5f, 1}, {0, -80}, {1120, 110}), texts.title, 64, kInk, true);
    AddText(*Place(world, "Content", *card, {0.5f, 0.5f}, {0, 110}, {1080, 220}), texts.description, 40, kBody, false);
    // The two links mirror each other about the card's centre: 500 wide at offsets of -280 and
    // 280, they span -530 to -30 and 30 to 530, leaving a gap of 60 inside the card's half width
    // of 620.
    Button* terms = AddButton(world, "Terms Of Service", *card, {0.5f, 0.5f}, {-280, -60}, {500, 96}, kLinkFace,
                              texts.tosButton, 38, kLinkInk);
    Button* privacy = AddButton(world, "Privacy Policy", *card, {0.5f, 0.5f}, {280, -60}, {500, 96}, kLinkFace,
                                texts.ppButton, 38, kLinkInk);
    // Measured from the card's bottom edge, this button covers 88 to 212 and the cancel message 18
    // to 82, so the message can appear without overlapping it.
    Button* accept = AddButton(world, "Accept", *card, {0.5f, 0}, {0, 150}, {640, 124}, kAcceptFace,
                               texts.acknowledgeButton, 48, Colour(0xFFFFFF));
    GameObject* cancel = Place(world, "Cancel Message", *card, {0.5f, 0}, {0, 50}, {1120, 64});
    AddText(*cancel, texts.cancelMessage, 34, kWarning, true);
    // Hidden until the first attempt to leave.
    cancel->SetActive(false);

    // Added once the children exist, since it keeps pointers to the accept button and the cancel
    // message. The caller sets onClosed after Build returns.
    auto* panel = root->AddComponent<PrivacyPopupPanel>();
    panel->texts_ = texts;
    panel->accept_ = accept;
    panel->cancelMessage_ = cancel;
    // The click handlers capture a Ref and test it, so a click arriving after the panel is gone
    // does nothing.
    engine::Ref<PrivacyPopupPanel> self = panel;
    leave->onClick.AddListener([self] {
        if (self) self->ShowCancelMessage();
    });
    accept->onClick.AddListener([self] {
        if (self) self->Accept();
    });
    terms->onClick.AddListener([self] {
        if (self) self->OpenLink(true);
    });
    privacy->onClick.AddListener([self] {
        if (self) self->OpenLink(false);
    });
    // A link that is not an http or https address cannot be followed.
    terms->SetInteractable(LinkOpener::IsWebLink(texts.tosUrl));
    // Each link is judged on its own address, so one bad address leaves the other button usable.
    privacy->SetInteractable(LinkOpener::IsWebLink(texts.ppUrl));
    return panel;
}

bool PrivacyPopupPanel::cancelMessageShown() const { return cancelMessage_ && cancelMessage_->activeSelf(); }

// Reached from the button and from a script that accepts at once. Setting closed_ first makes a
// second call harmless, so the event is recorded and the callback run only once.
void PrivacyPopupPanel::Accept() {
    if (closed_) return;
    closed_ = true;
    EventLog::Record(PrivacyPopup::kStandIn, "accepted");
    // Taken before Destroy because the callback still needs the world afterwards.
    engine::World& world = gameObject().world();
    world.Destroy(&gameObject());
    // The callback is moved into a local first, so it does not run from a member of the object
    // being destroyed. A panel with no callback just closes.
    if (auto closed = std::move(onClosed)) closed(world);
}

// The message stays visible once shown; further attempts only add to the event log.
void PrivacyPopupPanel::ShowCancelMessage() {
    if (closed_) return;
    EventLog::Record(PrivacyPopup::kStandIn, "cancelAttempt");
    if (cancelMessage_) cancelMessage_->SetActive(true);
}

void PrivacyPopupPanel::OpenLink(bool termsOfService) {
    if (closed_) return;
    // Records which link was chosen, not its address.
    EventLog::Record(PrivacyPopup::kStandIn, "openLink",
                     {{"link", termsOfService ? "termsOfService" : "privacyPolicy"}});
    LinkOpener::OpenWebLink(termsOfService ? texts_.tosUrl : texts_.ppUrl);
}

// The back key counts as an attempt to leave, the same as a tap on the backdrop, and never closes
// the popup.
void PrivacyPopupPanel::Update() {
    if (engine::Input::GetBackKeyDown()) ShowCancelMessage();
}

}  // namespace platform
