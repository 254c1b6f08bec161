#pragma once
// Base of every full-screen panel: owns one panel object, shows and hides it
// through the animator states "Show", "Hide" and "Idle", collects the
// buttons under it so they can be switched off together, and calls back when
// the show or hide animation has ended (the animator's end of state).
//
// States: hidden (panel off), showing ("Show" playing), shown, hiding ("Hide"
// playing, panel still on). Show moves any state to showing; Hide moves to
// hiding, and the end of "Hide" turns the panel off, then runs the hide
// callback once; HideInstant turns the panel off at once and drops both
// pending callbacks. A callback given to Show or Hide replaces one that has
// not run yet.
//
// A screen without an animator shows at once; its Hide turns the panel off
// and runs the callback at once (logged, since every screen should have one).
//
// The creation hook is Awake: the animator of the screen's own object is
// taken, the buttons active under the screen at that moment are collected
// (so panels are authored active and hidden here), then the panel is set to
// `startHidden` (when it is named by then).
#include <cstdint>
#include <functional>
#include <utility>  // engine/core/Notification.h uses std::exchange
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "sdk/ads/AdVariant.h"

namespace game {

class UIBaseScreen : public engine::Component {
public:
    using Callback = std::function<void()>;
    enum class ScreenState { Hidden, Showing, Shown, Hiding };

    engine::Ref<engine::GameObject> panel;  // the screen's own object when not set
    bool startHidden = true;
    engine::Ref<engine::ui::Animator> anim;
    std::vector<engine::Ref<engine::ui::Button>> _buttons;
    Callback showCallback;
    Callback hideCallback;

    virtual void Show();
    void Show(Callback callback);
    virtual void Hide();
    void Hide(Callback callback);
    virtual void HideInstant();
    virtual void OnHideAnimationFinished();
    virtual void OnShowAnimationFinished();

    // The panel object is on (showing, shown or hiding).
    bool isVisible() const;
    bool shown() const { return isVisible(); }
    void EnableButtons(bool on);

    ScreenState screenState() const { return state_; }
    // Counts the shows; an answer that arrives for an earlier show can tell it is late.
    std::uint64_t showSerial() const { return showSerial_; }

    void Awake() override;

protected:
    engine::GameObject* Panel() const;
    // Makes `button` interactable when a rewarded advert of `variant` can be shown now; otherwise runs
    // `recheck` again in 1 s. One poll at a time, however often a show or a refused advert asks; it is
    // dropped with the screen.
    void PollRewarded(SDKManager::AdVariant variant, engine::ui::Button* button, std::function<void()> recheck);
    // Asks for a rewarded advert on behalf of this show of the screen. `onAnswer(watched)` runs only while
    // the answer is still wanted: the screen exists, it is the same show, visible and not hiding, and
    // `stillOpen()` holds; an answer for an earlier show, or after the screen was closed, does nothing.
    void RequestRewarded(SDKManager::AdVariant variant, std::function<bool()> stillOpen,
                         std::function<void(bool)> onAnswer);

public:
    // A rewarded advert asked for by this show has not answered yet.
    bool advertPending() const { return advertPending_; }

protected:
private:
    // Plays a state from its start; false when there is no animator or no such state.
    bool Animate(const char* state);
    void OnAnimationEnded(const std::string& state);
    ScreenState state_ = ScreenState::Hidden;
    std::uint64_t showSerial_ = 0;
    bool rewardedPollPending_ = false;
    bool advertPending_ = false;
};

}  // namespace game
