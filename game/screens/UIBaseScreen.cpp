/*
 * Drives one panel through its four states by playing named animator states and listening for
 * their end. Awake gathers the buttons and subscribes to the animator. Show and Hide start an
 * animation, and its end comes back through OnAnimationEnded to the finish methods, which settle
 * the state and run the stored callback. The advert helpers at the end poll for availability and
 * use showSerial_ to tie an answer to the show that asked for it.
 */
#include "game/screens/UIBaseScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/ComponentAction.h"
#include "framework/utility/CInvoker.h"
#include "sdk/ads/Ads.h"

namespace game {
namespace {
constexpr const char* kShow = "Show";
constexpr const char* kHide = "Hide";
constexpr const char* kIdle = "Idle";

using ScreenFn = void (UIBaseScreen::*)();

// Registration is a side effect of initialising this constant. The casts on Show and Hide pick the
// overload without arguments, since the bare address of an overloaded method would be ambiguous.
const bool registered =
    engine::RegisterComponent<UIBaseScreen>("UIBaseScreen")
        .Field("panel", &UIBaseScreen::panel)
        .Field("startHidden", &UIBaseScreen::startHidden)
        .Field("anim", &UIBaseScreen::anim)
        .Done() &&
    engine::ui::RegisterAction<UIBaseScreen>("Show", static_cast<ScreenFn>(&UIBaseScreen::Show)) &&
    engine::ui::RegisterAction<UIBaseScreen>("Hide", static_cast<ScreenFn>(&UIBaseScreen::Hide)) &&
    engine::ui::RegisterAction<UIBaseScreen>("HideInstant", &UIBaseScreen::HideInstant) &&
    engine::ui::RegisterAction<UIBaseScreen>("OnShowAnimationFinished", &UIBaseScreen::OnShowAnimationFinished) &&
    engine::ui::RegisterAction<UIBaseScreen>("OnHideAnimationFinished", &UIBaseScreen::OnHideAnimationFinished) &&
    engine::ui::RegisterAction<UIBaseScreen>("EnableButtons", &UIBaseScreen::EnableButtons);
}  // namespace

engine::GameObject* UIBaseScreen::Panel() const { return panel ? panel.get() : &gameObject(); }

void UIBaseScreen::Awake() {
    if (!anim) anim = GetComponent<engine::ui::Animator>();
    // Emptied first, so that waking again would not list the buttons twice.
    _buttons.clear();
    // Active below the screen: switched on itself and in every object up to the screen (whose own
    // activation may still be under way while it wakes).
    for (engine::ui::Button* button : gameObject().GetComponentsInChildren<engine::ui::Button>(true)) {
        bool active = true;
        for (const engine::Transform* t = &button->transform(); t && t != &transform(); t = t->parent())
            active = active && t->gameObject().activeSelf();
        if (active) _buttons.emplace_back(button);
    }
    if (engine::ui::Animator* a = anim.get())
        a->onStateEnd.Subscribe(this, [this](const std::string& state) { OnAnimationEnded(state); });
    // A screen whose panel is not named yet (one assembled in code) leaves its own object alone: turning
    // that off would switch the screen itself off.
    if (!panel) return;
    // Must follow the collection above: with a panel below the screen already off, the walk from
    // each of its buttons would meet an inactive object and leave the button out.
    panel->SetActive(!startHidden);
    if (!startHidden) {
        // A screen that starts visible does not go through Show, so overrides of Show do not run
        // here and the serial is counted by hand.
        ++showSerial_;
        state_ = Animate(kShow) ? ScreenState::Showing : ScreenState::Shown;
    }
}

bool UIBaseScreen::Animate(const char* state) {
    engine::ui::Animator* a = anim.get();
    return a && a->Play(state, 0, 0);
}

void UIBaseScreen::OnAnimationEnded(const std::string& state) {
    // The state check drops the end of an animation that has been overtaken. If "Show" ends after
    // Hide has set Hiding, the show callback does not run.
    if (state == kShow && state_ == ScreenState::Showing) OnShowAnimationFinished();
    if (state == kHide && state_ == ScreenState::Hiding) OnHideAnimationFinished();
}

bool UIBaseScreen::isVisible() const { return Panel()->activeSelf(); }

void UIBaseScreen::EnableButtons(bool on) {
    for (const auto& button : _buttons)
        if (button) button->SetInteractable(on);
}

void UIBaseScreen::Show() {
    // The new serial makes answers to adverts of earlier shows stale, which is why the pending
    // flag can be cleared with it.
    ++showSerial_;
    advertPending_ = false;
    Panel()->SetActive(true);
    state_ = Animate(kShow) ? ScreenState::Showing : ScreenState::Shown;
}

void UIBaseScreen::Show(Callback callback) {
    showCallback = std::move(callback);
    Show();
}

void UIBaseScreen::Hide() {
    state_ = ScreenState::Hiding;
    if (Animate(kHide)) return;
    // Without a hide animation nothing would ever end the hide: the panel would stay over the game.
    engine::Log::Warning("{} on '{}' has no \"Hide\" animation: the panel is turned off at once",
                         engine::ComponentRegistry::NameOf(*this), gameObject().name());
    OnHideAnimationFinished();
}

void UIBaseScreen::Hide(Callback callback) {
    // Stored before the hide starts, because without a hide animation Hide() finishes inside the
    // call and would find no callback to run.
    hideCallback = std::move(callback);
    Hide();
}

// Does not pass through OnHideAnimationFinished, so a subclass's override of that method does not
// run either.
void UIBaseScreen::HideInstant() {
    showCallback = nullptr;
    hideCallback = nullptr;
    Animate(kIdle);
    Panel()->SetActive(false);
    state_ = ScreenState::Hidden;
}

void UIBaseScreen::OnShowAnimationFinished() {
    if (state_ == ScreenState::Showing) state_ = ScreenState::Shown;
    if (Callback callback = std::exchange(showCallback, nullptr)) callback();
}

void UIBaseScreen::OnHideAnimationFinished() {
    Panel()->SetActive(false);
    state_ = ScreenState::Hidden;
    // The field is emptied before the call, so the callback runs once and may itself store a new
    // one without having it wiped afterwards.
    if (Callback callback = std::exchange(hideCallback, nullptr)) callback();
}

void UIBaseScreen::PollRewarded(SDKManager::AdVariant variant, engine::ui::Button* button,
                                std::function<void()> recheck) {
    const bool available = SDKManager::Ads::IsRewardedAvailable(variant, "");
    if (button) button->SetInteractable(available);
    // A call made while a check is already queued still updates its button, but its own recheck is
    // dropped.
    if (available || rewardedPollPending_) return;
    rewardedPollPending_ = true;
    Talvex::CInvoker::InvokeDelayed(
        this,
        [this, recheck = std::move(recheck)] {
            // Cleared before recheck, which may call PollRewarded again; with the flag still set,
            // that call would stop at the guard and the polling would end.
            rewardedPollPending_ = false;
            recheck();
        },
        1.0f);
}

void UIBaseScreen::RequestRewarded(SDKManager::AdVariant variant, std::function<bool()> stillOpen,
                                   std::function<void(bool)> onAnswer) {
    const engine::Ref<UIBaseScreen> self(this);
    const std::uint64_t serial = showSerial_;
    advertPending_ = true;
    SDKManager::Ads::ShowRewarded(
        variant,
        [self, serial, stillOpen = std::move(stillOpen), onAnswer = std::move(onAnswer)](bool watched) {
            UIBaseScreen* screen = self.get();
            if (!screen) return;
            // A stale answer leaves before advertPending_ is touched, since the flag now belongs
            // to the newer show. If show 4 asked and show 5 is up, the answer carries 4 and show
            // 5's flag stays as it is.
            if (serial != screen->showSerial_) return;
            screen->advertPending_ = false;
            if (!screen->isVisible() || screen->state_ == ScreenState::Hiding || !stillOpen()) return;
            onAnswer(watched);
        },
        "", {});
}

}  // namespace game
