/*
 * Builds and runs the on-screen panel for a test advert. Build creates the canvas, backdrop, texts
 * and buttons and then attaches the component, which reads the current show from MediationSdk
 * again on each Update. The buttons only pass clicks to MediationSdk, and the panel keeps no show
 * state of its own: when MediationSdk reports no current show, Update destroys the root object and
 * the panel with it.
 */
#include "platform/MediationAdPanel.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "platform/MediationSdk.h"
#include "platform/PanelParts.h"

namespace platform {
namespace {

using engine::GameObject;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using panel::AddButton;
using panel::AddText;
using panel::Colour;
using panel::Place;

constexpr glm::vec4 kBackdrop = Colour(0x14213D);
constexpr glm::vec4 kInk = Colour(0xFFFFFF);
constexpr glm::vec4 kSoftInk = Colour(0xC9D2E3);
constexpr glm::vec4 kLearnFace = Colour(0x2EC4B6);
constexpr glm::vec4 kCloseFace = Colour(0xFFFFFF, 0.18f);

// An empty placement leaves out the separator too, so the title is just the kind.
std::string TitleOf(const MediationShowState& show) {
    const char* kind = show.format == MediationAdFormat::Rewarded ? "Rewarded test advert" : "Test advert";
    return show.placement.empty() ? kind : fmt::format("{} · {}", kind, show.placement);
}

}  // namespace

MediationAdPanel* MediationAdPanel::Build(engine::World& world) {
    GameObject* root = world.CreateObject(kCanvasName);
    root->DontDestroyOnLoad();
    root->AddComponent<engine::ui::Canvas>()->sortingOrder = kSortingOrder;
    root->AddComponent<RectTransform>()->Stretch();

    // The backdrop is a button without an action: it takes every touch meant for the game below.
    GameObject* backdrop = Place(world, "Backdrop", *root, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Overrides the zero size given above, so that the backdrop covers the whole canvas.
    backdrop->GetComponent<RectTransform>()->Stretch();
    backdrop->AddComponent<Image>()->color = kBackdrop;
    auto* cover = backdrop->AddComponent<Button>();
    // The pressed colour equals the normal one, so a touch on the backdrop shows no change.
    cover->colors.pressedColor = cover->colors.normalColor;

    // With no current show the panel is still built, under a plain title; Update then removes it
    // if there is still none.
    const std::optional<MediationShowState> show = MediationSdk::CurrentShow();
    AddText(*Place(world, "Title", *root, {0.5f, 0.5f}, {0, 160}, {1600, 140}), show ? TitleOf(*show) : "Test advert",
            72, kInk, true);
    Text* countdown =
        AddText(*Place(world, "Countdown", *root, {0.5f, 0.5f}, {0, 20}, {1400, 90}), "", 48, kSoftInk, false);
    Button* learnMore =
        AddButton(world, "Learn More", *root, {0.5f, 0.5f}, {0, -180}, {560, 120}, kLearnFace, "Learn more", 46, kInk);
    Button* close = AddButton(world, "Close", *root, {1, 1}, {-110, -90}, {140, 110}, kCloseFace, "X", 56, kInk);

    auto* panel = root->AddComponent<MediationAdPanel>();
    panel->countdown_ = countdown;
    panel->close_ = close;
    panel->learnMore_ = learnMore;
    // Neither handler touches the panel, so neither captures it; removal is left to Update.
    close->onClick.AddListener([] { MediationSdk::CloseShow(); });
    learnMore->onClick.AddListener([] { MediationSdk::ClickShow(); });
    // Fills the empty countdown at once instead of leaving it blank until the first Update.
    panel->Refresh();
    return panel;
}

std::string MediationAdPanel::countdownText() const { return countdown_ ? countdown_->text : std::string(); }

void MediationAdPanel::Refresh() {
    const std::optional<MediationShowState> show = MediationSdk::CurrentShow();
    if (!show || !countdown_) return;
    // Rounded up, so 4.2 shows 5 and 0.3 still shows 1; the closing text appears only at 0 or
    // below.
    const int seconds = static_cast<int>(std::ceil(show->remainingSeconds));
    if (seconds <= 0)
        countdown_->text = "You can close the advert";
    else if (show->format == MediationAdFormat::Rewarded)
        countdown_->text = fmt::format("Reward in {} s", seconds);
    else
        countdown_->text = fmt::format("Advert ends in {} s", seconds);
}

void MediationAdPanel::Update() {
    if (!MediationSdk::CurrentShow()) {
        world().Destroy(&gameObject());
        return;
    }
    Refresh();
}

}  // namespace platform
