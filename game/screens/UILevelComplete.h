#pragma once
// The level complete screen, shown 3 s after a win: one to three stars, the
// score breakdown typed out line by line, the coin reward counted up, then
// two ways to collect: triple the reward for a rewarded advert, or take the
// plain reward (an interstitial may follow). Either way the level advances
// once and the scene moves on.
//
// The breakdown sequence, on game time; each wait resumes on the first frame
// at or after its due time:
//   the total (TS) is read when the screen shows; the total, the x3 button and
//   the plain button are scaled to zero; 100 ms; each line's label typed at
//   15 ms a character, 100 ms, its value at once, 100 ms; the total pops in
//   over half a second; the reward counts up from 000 to TS in steps of 3,
//   each step 1 + round(20 (c / TS)^6) ms; 100 ms; the x3 button pops in over
//   a quarter second; 3000 ms; the plain button appears.
// A button scaled to zero is not hit by a touch, so neither collect can be
// pressed before it has appeared. From the first collect (plain, or x3
// watched) the screen credits once and advances once; an advert answer that
// comes after that, after the screen was hidden or shown again, or after the
// scene was reloaded does nothing.
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/fx/AnimationCurve.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/UIBaseScreen.h"

namespace game {

class UILevelComplete : public UIBaseScreen {
public:
    static engine::Ref<UILevelComplete> instance;

    engine::Ref<engine::ui::Button> RVButton;
    engine::Ref<engine::ui::Text> rewardAmount;
    engine::Ref<engine::ui::RectTransform> totalText;
    engine::Ref<engine::GameObject> reversePrompt;
    std::vector<engine::Ref<engine::ui::Image>> stars;
    engine::Ref<engine::ui::Text> ScoreBreakDown;
    engine::AnimationCurve ScaleUpCurve = DefaultScaleUpCurve();
    engine::Ref<engine::ui::Image> coin;
    engine::Ref<engine::ui::RectTransform> RV_Button;
    engine::Ref<engine::ui::RectTransform> Skip_Button;
    int TS = 0;

    static constexpr double kTypeDelay = 0.015;
    static constexpr double kLongPause = 0.100;
    static constexpr double kCountStepDelay = 0.001;
    static constexpr double kSkipDelay = 3.000;
    static constexpr float kSkipY = 315;
    static constexpr float kAlternateSkipY = 244;

    using UIBaseScreen::Show;
    void Show() override;
    void OnClickCollect();
    void OnClickCollectx3();

    // 3, or 1 (with the reverse hint) on a reverse level parked nose-first.
    int GetStars();
    void GetRV();

    int starCount() const { return starCount_; }
    // The breakdown sequence has shown the plain-collect button.
    bool sequenceDone() const { return sequenceDone_; }
    bool collected() const { return collected_; }
    // A rewarded advert asked for on this show has not answered yet.

    // The text shown while counting up: at least three digits, zero-padded.
    static std::string CountText(int value);
    // The wait after showing `c` of `total` in the count-up, in seconds.
    static double CountStepDelay(int c, int total);
    static engine::AnimationCurve DefaultScaleUpCurve();

    void Awake() override;

private:
    engine::Routine ShowScoreBreakDown();
    engine::Routine PopIn(engine::Ref<engine::ui::RectTransform> target, float speed);
    void PlaceSkipButton();
    // Steps after a credited collect: buttons off, level advanced, the scene moves on, screen hidden.
    void FinishCollect();
    // An advert answer for show `serial` may still act.

    engine::RoutineId breakdown_ = 0;
    int starCount_ = 0;
    bool collected_ = false;
    bool sequenceDone_ = false;
};

}  // namespace game
