/*
 * Pays out a finished level. Show resets the screen and starts the ShowScoreBreakDown coroutine,
 * which reads the score into TS and reveals the screen on timed waits, while the stars, the button
 * position and the advert polling are set up beside it. The collect handlers credit TS or three
 * times TS to CoinsManager, with collected_ as their shared latch against a second payout. Both
 * end in FinishCollect, which stops the coroutine, advances the level and moves the scene on.
 */
#include "game/screens/UILevelComplete.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentAction.h"
#include "framework/utility/CInvoker.h"
#include "game/economy/CoinsManager.h"
#include "game/level/HalfToEven.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelScoreTracker.h"
#include "game/level/LevelStartManager.h"
#include "game/screens/UISilhouetteScreen.h"
#include "game/vehicle/WinTrigger.h"
#include "sdk/ads/Ads.h"
#include "sdk/core/ABTestManager.h"

namespace game {

engine::Ref<UILevelComplete> UILevelComplete::instance;

namespace {
const bool registered = engine::RegisterComponent<UILevelComplete>("UILevelComplete")
                            .Inherits<UIBaseScreen>()
                            .Field("RVButton", &UILevelComplete::RVButton)
                            .Field("rewardAmount", &UILevelComplete::rewardAmount)
                            .Field("totalText", &UILevelComplete::totalText)
                            .Field("reversePrompt", &UILevelComplete::reversePrompt)
                            .Field("stars", &UILevelComplete::stars)
                            .Field("ScoreBreakDown", &UILevelComplete::ScoreBreakDown)
                            .Field("ScaleUpCurve", &UILevelComplete::ScaleUpCurve)
                            .Field("coin", &UILevelComplete::coin)
                            .Field("RV_Button", &UILevelComplete::RV_Button)
                            .Field("Skip_Button", &UILevelComplete::Skip_Button)
                            .Done();
const bool actions =
    engine::ui::RegisterAction<UILevelComplete>("OnClickCollect", &UILevelComplete::OnClickCollect) &&
    engine::ui::RegisterAction<UILevelComplete>("OnClickCollectx3", &UILevelComplete::OnClickCollectx3);

using SDKManager::Ads;
using SDKManager::AdVariant;

// Empty pieces are kept: "a:b:" gives "a", "b" and "". An empty text gives one empty piece, so the
// result has at least one element and callers may read index 0 without a check.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> out;
    size_t begin = 0;
    for (;;) {
        const size_t end = text.find(separator, begin);
        out.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) return out;
        begin = end + 1;
    }
}

void ScaleTo(const engine::Ref<engine::ui::RectTransform>& target, float scale) {
    if (target) target->transform().SetLocalScale(glm::vec3(scale));
}

void Append(const engine::Ref<engine::ui::Text>& label, std::string_view text) {
    if (label) label->text.append(text);
}
}  // namespace

engine::AnimationCurve UILevelComplete::DefaultScaleUpCurve() {
    // A pop that overshoots a little and settles at full size.
    engine::AnimationCurve curve;
    curve.keys = {{0, 0, 0, 2.6f}, {0.7f, 1.12f, 0, 0}, {1, 1, 0, 0}};
    return curve;
}

std::string UILevelComplete::CountText(int value) { return fmt::format("{:03d}", value); }

double UILevelComplete::CountStepDelay(int c, int total) {
    // A total of 0 cannot come from a score (the completion part is always 100); it counts as done.
    const double ratio = total > 0 ? static_cast<double>(c) / total : 1.0;
    // The sixth power keeps the count fast for most of the way and slows it near the end. With a
    // total of 200, c = 100 gives 20 * 0.0156 = 0.31, rounded to 0, so 1 ms; c = 180 gives 10.63,
    // rounded to 11, so 12 ms; c = 200 gives 21 ms.
    return kCountStepDelay * (1.0 + RoundHalfToEven(20.0 * std::pow(ratio, 6.0)));
}

void UILevelComplete::Awake() {
    instance = this;
    UIBaseScreen::Awake();
}

void UILevelComplete::Show() {
    UIBaseScreen::Show();
    collected_ = false;
    // Must come before GetStars, which turns the prompt on again when the level is a reverse one
    // and the vehicle was not parked in reverse.
    if (reversePrompt) reversePrompt->SetActive(false);
    EnableButtons(true);
    // A sequence left from an earlier show is stopped first, or two of them would write to the
    // same labels. An id of 0 means there is none.
    if (breakdown_) StopCoroutine(breakdown_);
    breakdown_ = StartCoroutine(ShowScoreBreakDown());
    PlaceSkipButton();
    GetStars();
    // Must follow EnableButtons(true), which would otherwise switch on a collected x3 button even
    // with no advert available.
    GetRV();
}

void UILevelComplete::PlaceSkipButton() {
    if (!Skip_Button) return;
    Skip_Button->anchoredPosition.y =
        Zentari::HyperCasual::ABTestManager::useAlternateButtonPlacements ? kAlternateSkipY : kSkipY;
}

int UILevelComplete::GetStars() {
    starCount_ = 3;
    if (LevelStartManager::isCurrentLevelReverse && !WinTrigger::reverseParked) {
        if (reversePrompt) reversePrompt->SetActive(true);
        starCount_ = 1;
    }
    // Bounded by the list as well as the count, so a screen with fewer than three star images
    // still works.
    for (size_t i = 0; i < stars.size() && static_cast<int>(i) < starCount_; ++i)
        if (stars[i]) stars[i]->color = glm::vec4(1);
    return starCount_;
}

void UILevelComplete::GetRV() {
    PollRewarded(AdVariant::RV_COLLECT_X3, RVButton.get(), [this] { GetRV(); });
}

engine::Routine UILevelComplete::ShowScoreBreakDown() {
    sequenceDone_ = false;
    if (ScoreBreakDown) ScoreBreakDown->SetText("");
    const game::ScoreBreakDown score = LevelScoreTracker::GetScoreNow();
    // Read once per sequence, so the count-up and both collects use the same total even if the
    // tracker changes later.
    TS = score.TotalScore();
    const std::vector<std::string> lines = Split(score.GetFullString(), '\n');

    ScaleTo(totalText, 0);
    ScaleTo(RV_Button, 0);
    ScaleTo(Skip_Button, 0);
    if (rewardAmount) rewardAmount->SetText("");
    if (coin) coin->gameObject().SetActive(false);
    co_await engine::Wait(kLongPause);

    for (const std::string& line : lines) {
        if (line.empty()) continue;
        const std::vector<std::string> pieces = Split(line, ':');
        // Split removes the colon, so it is put back here. "Time: 50" becomes the label "Time:",
        // typed out, and the value " 50", added in one go.
        const std::string label = pieces[0] + ":";
        // A line without a value shows its label alone rather than stopping the screen half-way.
        const std::string value = pieces.size() > 1 ? pieces[1] : std::string();
        size_t at = 0;
        char32_t character = 0;
        while (at < label.size()) {
            const size_t from = at;
            // NextUtf8 moves `at` past one whole character, so the bytes from `from` to `at` are
            // appended together and a multi-byte character is not cut in half. A false result ends
            // the typing of this label only; its value still follows.
            if (!engine::NextUtf8(label, at, character)) break;
            Append(ScoreBreakDown, std::string_view(label).substr(from, at - from));
            co_await engine::Wait(kTypeDelay);
        }
        co_await engine::Wait(kLongPause);
        Append(ScoreBreakDown, value + "\n");
        co_await engine::Wait(kLongPause);
    }

    engine::Log::Info("START OF SOMETHING ELSE");
    co_await PopIn(totalText, 2);

    if (coin) coin->gameObject().SetActive(true);
    for (int c = 0; c <= TS;) {
        if (rewardAmount) rewardAmount->SetText(CountText(c));
        co_await engine::Wait(CountStepDelay(c, TS));
        // The step shrinks at the end so that the last number shown is TS itself. For TS = 100 the
        // count goes 0, 3, and so on to 99, then steps by 1 to 100, where a step of 0 ends the
        // loop. For TS = 0 it shows 000 once and stops.
        const int step = std::min(std::max(0, TS - c), 3);
        if (step == 0) break;
        c += step;
    }

    co_await engine::Wait(kLongPause);
    co_await PopIn(RV_Button, 4);
    co_await engine::Wait(kSkipDelay);
    ScaleTo(Skip_Button, 1);
    sequenceDone_ = true;
}

// Advances t by speed times the frame time, so the pop lasts about 1 / speed seconds: at 60 frames
// a second, speed 2 adds 1/30 a frame and takes about 30 frames. t is not clamped, so the last
// evaluation is at 1 or a little beyond, and that sets the resting size. The target is taken by
// value because the coroutine goes on after the call that started it.
engine::Routine UILevelComplete::PopIn(engine::Ref<engine::ui::RectTransform> target, float speed) {
    float t = 0;
    do {
        t += speed * world().time().deltaTime;
        ScaleTo(target, ScaleUpCurve.Evaluate(t));
        co_await engine::NextFrame();
    } while (t < 1);
}

void UILevelComplete::OnClickCollect() {
    if (collected_) return;
    // Set before anything is credited, so a second press stops at the guard and a pending x3
    // answer fails its stillOpen check.
    collected_ = true;
    engine::Log::Info("ON CLICK COLLCET");
    if (CoinsManager* wallet = CoinsManager::instance.get())
        wallet->AddBonus(TS);
    else
        engine::Log::Error("UILevelComplete: no wallet (CoinsManager) in the scene; the reward is not credited");
    // The advert is not waited for: its callback is empty, and the collect finishes straight away.
    Ads::ShowInterstitial(AdVariant::I_COLLECT, {});
    FinishCollect();
}

void UILevelComplete::OnClickCollectx3() {
    if (collected_) return;
    engine::Log::Info("ON CLICK COLLECT X3");
    // collected_ stays false while the advert is pending, so the plain collect remains possible;
    // it is set only once the advert has been watched.
    RequestRewarded(
        AdVariant::RV_COLLECT_X3, [this] { return !collected_; },
        [this](bool watched) {
            if (!watched) {
                GetRV();
                return;
            }
            collected_ = true;
            if (CoinsManager* wallet = CoinsManager::instance.get())
                wallet->AddBonus(3 * TS);
            else
                engine::Log::Error(
                    "UILevelComplete: no wallet (CoinsManager) in the scene; the reward is not credited");
            FinishCollect();
        });
}

void UILevelComplete::FinishCollect() {
    EnableButtons(false);
    // Keeps the sequence from typing and scaling on a screen that is being closed, as a collect
    // can come before it has finished.
    if (breakdown_) StopCoroutine(breakdown_);
    breakdown_ = 0;
    if (LevelManager* manager = LevelManager::instance.get())
        manager->IncreaseLevel();
    else
        engine::Log::Error("UILevelComplete: no LevelManager in the scene; the level does not advance");
    // The unlock-progress screen comes next and moves the scene on; without one the next level loads.
    Talvex::CInvoker::InvokeDelayed(
        this,
        [] {
            // Looked up when the delayed call runs, not when the collect is pressed, so the lambda
            // holds no pointer in between.
            if (UISilhouetteScreen* unlocks = UISilhouetteScreen::instance.get())
                unlocks->Show();
            else
                LevelManager::LoadScene();
        },
        0.0f);
    // The instant form skips the hide animation and drops any callbacks still stored.
    HideInstant();
}

}  // namespace game
