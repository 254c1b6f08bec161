/*
 * Shows the level caption, slides its holder into place and writes the run's timer as text. Start
 * reads the stored level once, and below kFirstTimedLevel it sets up no caption, wheel
 * subscription or first write. From that level on, the caption coroutine runs by itself while
 * Update waits for startTimer, which StartTimer sets on a wheel press or a UI action. The tutorial
 * prompt goes its own way through Update and a delayed call.
 */
#include "game/level/GameTimerUI.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentAction.h"
#include "engine/ui/UISystem.h"
#include "framework/utility/CInvoker.h"
#include "game/level/HalfToEven.h"
#include "game/level/LevelManager.h"
#include "game/level/UIManager.h"
#include "game/vehicle/TruckEvents.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<GameTimerUI>("GameTimerUI")
                            .Field("timerText", &GameTimerUI::timerText)
                            .Field("refs", &GameTimerUI::refs)
                            .Field("tutorialPrompt", &GameTimerUI::tutorialPrompt)
                            .Field("targetStart", &GameTimerUI::targetStart)
                            .Field("textGroup", &GameTimerUI::textGroup)
                            .Field("text", &GameTimerUI::text)
                            .Field("startTimer", &GameTimerUI::startTimer)
                            .Field("promptShown", &GameTimerUI::promptShown)
                            .Done();
const bool actions = engine::ui::RegisterAction<GameTimerUI>("StartTimer", &GameTimerUI::StartTimer) &&
                     engine::ui::RegisterAction<GameTimerUI>("ShowPrompt", &GameTimerUI::ShowPrompt) &&
                     engine::ui::RegisterAction<GameTimerUI>("HidePrompt", &GameTimerUI::HidePrompt);

constexpr const char* kInfinity = "\xE2\x88\x9E";  // "∞"

glm::vec2 MoveTowards(glm::vec2 from, glm::vec2 to, float maxDistance) {
    // Both z values are 0, so the distance limit applies in the plane alone.
    const glm::vec3 moved = engine::MoveTowards(glm::vec3(from, 0), glm::vec3(to, 0), maxDistance);
    return {moved.x, moved.y};
}
}  // namespace

std::string GameTimerUI::FormatTime(float seconds) {
    if (seconds <= PlayerReferences::kNoTimeLimit) return kInfinity;
    double rounded = RoundHalfToEven(seconds);
    // Negative zero compares equal to 0, so this assignment replaces it with a zero that has no
    // sign. The format then pads to two digits: 7 reads 07s, and 125 reads 125s.
    if (rounded == 0) rounded = 0;  // -0.3 s reads 00s, not -0s
    return fmt::format("{:02.0f}s", rounded);
}

void GameTimerUI::Awake() { ownGroup_ = GetComponent<engine::ui::CanvasGroup>(); }

void GameTimerUI::Start() {
    const char* key = LevelManager::instance ? LevelManager::instance->levelsId.c_str() : "Level";
    storedLevel_ = engine::Settings::Get().GetInt(key, 0);
    if (storedLevel_ < kFirstTimedLevel) return;

    wheelPressed_ = UIManager::onWheelPressed.Subscribe([this] { StartTimer(); });
    StartCoroutine(AnimateAtStart());
    // Stored levels count from 0, so a stored 4 is shown as Level 5.
    if (text) text->text = "Level " + std::to_string(storedLevel_ + 1);
    // This single write does not wait for startTimer, so the time can be read before the wheel is
    // touched.
    Talvex::CInvoker::InvokeDelayed(
        this, [this] { WriteTime(); }, kFirstWriteDelay, "");
}

void GameTimerUI::StartTimer() {
    startTimer = true;
    // One start is enough, so later wheel presses no longer need to arrive here.
    wheelPressed_.Unsubscribe();
}

void GameTimerUI::ShowPrompt() {
    promptPending_ = false;
    if (tutorialPrompt) tutorialPrompt->SetActive(true);
}

void GameTimerUI::HidePrompt() {
    // Clearing the flag also cancels a prompt still waiting for its delay: the delayed call finds
    // it false and shows nothing.
    promptPending_ = false;
    if (tutorialPrompt) tutorialPrompt->SetActive(false);
}

PlayerReferences* GameTimerUI::Refs() {
    // With no run available yet the reference stays empty, and the next call tries again.
    if (!refs) refs = PlayerReferences::instance;
    return refs.get();
}

engine::ui::RectTransform* GameTimerUI::Holder() const {
    // The parent is preferred so that everything under it moves together; without a parent
    // rectangle only this object's own one moves.
    if (engine::Transform* parent = transform().parent())
        if (auto* rect = parent->gameObject().GetComponent<engine::ui::RectTransform>()) return rect;
    return GetComponent<engine::ui::RectTransform>();
}

void GameTimerUI::WriteTime() {
    PlayerReferences* run = Refs();
    if (run && timerText) timerText->text = FormatTime(run->GameTimer);
}

engine::Routine GameTimerUI::AnimateAtStart() {
    engine::Ref<engine::ui::RectTransform> holder(Holder());
    glm::vec2 home{0};
    if (holder && targetStart) {
        // The holder was shown this frame: lay it out before reading screen positions.
        engine::ui::UISystem::Of(world()).Refresh();
        // The resting place must be read before the jump to targetStart, since the slide below
        // returns to it.
        home = holder->anchoredPosition;
        holder->SetScreenPosition(targetStart->ScreenPosition());
    } else {
        engine::Log::Warning("GameTimerUI: no holder or targetStart; the caption shows in place");
    }
    if (textGroup) textGroup->alpha = 1;

    co_await engine::Wait(kCaptionHold);
    while (textGroup && textGroup->alpha > 0) {
        // Clamping at 0 gives the loop an exact end, and deltaTime keeps the fade's length
        // independent of the frame rate.
        textGroup->alpha = std::max(0.0f, textGroup->alpha - kCaptionFadePerSecond * world().time().deltaTime);
        co_await engine::NextFrame();
    }
    co_await engine::Wait(kSlideDelay);
    // Without a holder or a start position nothing was moved, so there is nothing to slide back.
    if (!holder || !targetStart) co_return;
    // The holder is tested again each frame because it may be gone after a wait; otherwise the
    // slide ends within kSlideArrival of home.
    while (holder && glm::distance(holder->anchoredPosition, home) > kSlideArrival) {
        holder->anchoredPosition = MoveTowards(holder->anchoredPosition, home, kSlideSpeed * world().time().deltaTime);
        co_await engine::NextFrame();
    }
}

void GameTimerUI::Update() {
    if (storedLevel_ == kPromptLevel && TruckEvents::InPlay && !promptShown) {
        // Set when the prompt is scheduled, not when it appears, so the frames during the delay do
        // not queue more calls.
        promptShown = true;
        promptPending_ = true;
        Talvex::CInvoker::InvokeDelayed(
            this,
            [this] {
                if (promptPending_) ShowPrompt();
            },
            kPromptDelay, "");
    }
    if (!startTimer) return;
    PlayerReferences* run = Refs();
    if (!run) {
        if (ownGroup_) ownGroup_->alpha = 0;
        return;
    }
    // Each frame closes a deltaTime share of the remaining gap: from 0 with frames of 0.02 s,
    // alpha becomes 0.02, then 0.0396. The clamp keeps a frame longer than one second from pushing
    // it past 1.
    if (ownGroup_) ownGroup_->alpha += (1.0f - ownGroup_->alpha) * engine::Clamp01(world().time().deltaTime);
    if (timerText) timerText->text = FormatTime(run->GameTimer);
}

}  // namespace game
