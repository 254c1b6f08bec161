#pragma once
// The level timer in the gameplay HUD, from the third level on (the first two
// have no countdown). When play starts it brings its holder to `targetStart`
// and shows the level caption there, fades the caption, and slides the holder
// back to its place; from the first touch of the steering wheel it fades the
// countdown in and shows the seconds left ("∞" without a limit). On the third
// level it brings up a one-time prompt, which goes with the other hints when
// the run ends.
#include <string>
#include <utility>  // engine/core/Notification.h uses std::exchange

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/level/PlayerReferences.h"

namespace game {

class GameTimerUI : public engine::Component {
public:
    engine::Ref<engine::ui::Text> timerText;
    engine::Ref<PlayerReferences> refs;  // found on demand
    engine::Ref<engine::GameObject> tutorialPrompt;
    engine::Ref<engine::ui::RectTransform> targetStart;
    engine::Ref<engine::ui::CanvasGroup> textGroup;  // the caption's
    engine::Ref<engine::ui::Text> text;              // the caption
    bool startTimer = false;
    bool promptShown = false;

    static constexpr int kFirstTimedLevel = 2;  // stored index; the first two levels have no countdown
    static constexpr int kPromptLevel = 2;
    static constexpr float kFirstWriteDelay = 1.0f;
    static constexpr float kCaptionHold = 3.0f;
    static constexpr float kCaptionFadePerSecond = 2.0f;
    static constexpr float kSlideDelay = 0.5f;
    static constexpr float kSlideSpeed = 1000.0f;  // canvas units per second
    static constexpr float kSlideArrival = 1.0f;
    static constexpr float kPromptDelay = 1.5f;

    void StartTimer();
    void ShowPrompt();
    // Hides the prompt and drops a show still pending.
    void HidePrompt();
    engine::Routine AnimateAtStart();

    // "∞" at or below the no-limit value, else the seconds rounded halves to
    // even with at least two digits and "s": 7 -> "07s", 4.5 -> "04s", 120 -> "120s".
    static std::string FormatTime(float seconds);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    PlayerReferences* Refs();
    // The object the start animation moves: the parent of this display, or the display itself.
    engine::ui::RectTransform* Holder() const;
    void WriteTime();

    engine::Ref<engine::ui::CanvasGroup> ownGroup_;
    engine::Subscription wheelPressed_;
    int storedLevel_ = 0;
    bool promptPending_ = false;
};

}  // namespace game
