/*
 * Drives the visible side of a run. StartGame switches the gameplay panel, lays out the hearts and
 * either announces the start or clears the hints; LoseHealth then empties one heart per hit, and
 * LateUpdate repeats the layout when the vehicle's start health changes. LevelComplete and
 * LevelFail bring up the result screens, and Restart and LoadNextLevel change the level before
 * loading the scene. UI objects are reached through refs() and the vehicle through
 * PlayerReferences::instance, and both can be absent.
 */
#include "game/level/UIManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentAction.h"
#include "framework/utility/CInvoker.h"
#include "game/level/GameTimerUI.h"
#include "game/level/LevelManager.h"
#include "game/level/PlayerReferences.h"
#include "game/level/UIFirstTimeUserExperience.h"
#include "game/level/UIRefs.h"
#include "game/screens/UIFailScreen.h"
#include "game/screens/UILevelComplete.h"
#include "game/vehicle/TruckEvents.h"
#include "game/vehicle/UIReverseParkingOnlyWarining.h"
#include "game/vehicle/UiReverseFTUE.h"
#include "game/world/C_HapticTouch.h"
#include "sdk/core/AnalyticsManager.h"

namespace game {

engine::Ref<UIManager> UIManager::instance;
engine::Notification<> UIManager::onWheelPressed;
engine::Notification<> UIManager::onGameStarted;

namespace {
const bool registered = engine::RegisterComponent<UIManager>("UIManager")
                            .Field("uiRefs", &UIManager::uiRefs)
                            .Field("waitTime", &UIManager::waitTime)
                            .Done();
const bool actions = engine::ui::RegisterAction<UIManager>("PlayGame", &UIManager::PlayGame) &&
                     engine::ui::RegisterAction<UIManager>("StartGame", &UIManager::StartGame) &&
                     engine::ui::RegisterAction<UIManager>("Restart", &UIManager::Restart) &&
                     engine::ui::RegisterAction<UIManager>("LoadNextLevel", &UIManager::LoadNextLevel) &&
                     engine::ui::RegisterAction<UIManager>("LevelComplete", &UIManager::LevelComplete);

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// The lookup goes by object name, so the scene object must be called exactly "LevelManager" and
// carry the component itself. A null result is already logged, so callers only need to skip their
// step.
LevelManager* FindLevelManager() {
    engine::World* world = engine::World::Current();
    engine::GameObject* holder = world ? world->Find("LevelManager") : nullptr;
    LevelManager* manager = holder ? holder->GetComponent<LevelManager>() : nullptr;
    if (!manager) engine::Log::Error("UIManager: no LevelManager on a scene object named \"LevelManager\"");
    return manager;
}
}  // namespace

void UIManager::Awake() { instance = this; }

void UIManager::Start() { Zentari::HyperCasual::AnalyticsManager::LogLevelStartEvent(); }

// A reference set in the scene is used as it is; otherwise the first successful search is kept.
// While nothing is found, each call searches again, so a registry that appears later is still
// picked up.
UIRefs* UIManager::refs() {
    if (!uiRefs) uiRefs = UIRefs::Find();
    return uiRefs.get();
}

void UIManager::PlayGame() {
    if (UIRefs* r = refs()) SetShown(r->levelStartPanel, false);
    StartGame(true);
}

// The hearts are laid out for both values, before the notification goes out, so subscribers to
// onGameStarted find the icons already matching the vehicle.
void UIManager::StartGame(bool valueToSet) {
    if (UIRefs* r = refs()) SetShown(r->gamePlayPanel, valueToSet);
    SetPlayerHearts();
    if (valueToSet) {
        RaiseGameStarted();
    } else {
        // The run has ended: a revive starts play (and raises the notification) again.
        runStarted_ = false;
        HideHints();
    }
}

void UIManager::RaiseGameStarted() {
    if (runStarted_) return;
    // Set before the raise, so a subscriber that calls StartGame(true) from its handler does not
    // cause a second notification.
    runStarted_ = true;
    onGameStarted.Raise();
}

void UIManager::HideHints() {
    if (UIFirstTimeUserExperience* tutorial = UIFirstTimeUserExperience::instance.get()) tutorial->HideTutorial();
    if (UIReverseParkingOnlyWarining* warning = UIReverseParkingOnlyWarining::instance.get()) warning->HideWrning();
    for (UiReverseFTUE* hint : world().FindObjectsOfType<UiReverseFTUE>(true)) hint->Hide();
    for (GameTimerUI* timer : world().FindObjectsOfType<GameTimerUI>(true)) timer->HidePrompt();
}

int UIManager::VehicleHealth() {
    PlayerReferences* player = PlayerReferences::instance.get();
    if (!player) return -1;
    // The cached events belong to one vehicle. When the player's root object is a different one,
    // the old reference would give the wrong health, so it is looked up again.
    if (!vehicleEvents_ || &vehicleEvents_->vehicleRoot() != &player->transform().root().gameObject())
        vehicleEvents_ = player->transform().root().gameObject().GetComponentInChildren<TruckEvents>(true);
    // The health the vehicle started the run (or its revive, or a purchase) with: the hearts a run
    // that ended on its last heart shows again for the next start.
    if (TruckEvents* events = vehicleEvents_.get(); events && events->playerStartHealth > 0)
        return events->playerStartHealth;
    return player->playerHealth;
}

// Lays out the hearts from the front: with 2 health and three icons, icons 0 and 1 are shown and
// icon 2 is hidden. The index returns to 0 because the next hit empties the first icon again.
void UIManager::SetPlayerHearts() {
    currentUIHeartIndex = 0;
    UIRefs* r = refs();
    if (!r) return;
    const int health = VehicleHealth();
    // Recorded even when it is -1, so LateUpdate sees a difference and lays the icons out again
    // once a vehicle exists. Without a UI registry this line is not reached and LateUpdate stays
    // idle.
    heartsLaidOutFor_ = health;
    // Without a vehicle every icon is a heart.
    const size_t full = health < 0 ? r->hearts.size() : static_cast<size_t>(health);
    for (size_t i = 0; i < r->hearts.size(); ++i) SetShown(r->hearts[i], i < full);
    for (const auto& empty : r->emptyHearts) SetShown(empty, false);
    if (full > r->hearts.size())
        engine::Log::Warning("UIManager: the vehicle has {} health but the HUD only {} heart icons", full,
                             r->hearts.size());
}

void UIManager::LateUpdate() {
    // Health bought or restored by a revive after the icons were laid out: lay them out again.
    if (heartsLaidOutFor_ == kHeartsNotLaidOut) return;
    // A negative health means the vehicle is gone, and the icons then keep their last state.
    // Ordinary hits are shown by LoseHealth; a new layout here would fill the emptied hearts
    // again.
    if (const int health = VehicleHealth(); health >= 0 && health != heartsLaidOutFor_) SetPlayerHearts();
}

// Hearts are lost from the front: the first hit hides icon 0, shows empty icon 0 and moves the
// index to 1. With three icons, a fourth hit arrives with index 3 and stops at the range check.
void UIManager::LoseHealth() {
    UIRefs* r = refs();
    const int index = currentUIHeartIndex;
    if (!r || index < 0 || static_cast<size_t>(index) >= r->hearts.size()) {
        // More hits than heart icons: the icons stay as they are.
        engine::Log::Warning("UIManager: LoseHealth past the heart icons (index {}, {} icons)", index,
                             r ? r->hearts.size() : 0);
        return;
    }
    SetShown(r->hearts[static_cast<size_t>(index)], false);
    // The list of empty icons may be shorter than the list of hearts; the heart then disappears
    // with nothing in its place.
    if (static_cast<size_t>(index) < r->emptyHearts.size()) SetShown(r->emptyHearts[static_cast<size_t>(index)], true);
    currentUIHeartIndex += 1;
}

void UIManager::LevelComplete() {
    Zentari::HyperCasual::AnalyticsManager::LogLevelCompleteEvent();
    C_HapticTouch::SimpleVibrate();
    UILevelComplete* screen = UILevelComplete::instance.get();
    if (!screen) {
        engine::Log::Error("UILevelComplete screen not found: it must be present and enabled in the UI");
        return;
    }
    // The delayed call holds a Ref and tests it when the 3 seconds are over, because the screen
    // may be gone by then, for instance after a scene reload.
    const engine::Ref<UILevelComplete> target(screen);
    Talvex::CInvoker::InvokeDelayed(
        screen,
        [target] {
            if (target) target->Show();
        },
        kLevelCompleteDelay, "");
}

void UIManager::LevelFail(LevelFailState failState) {
    Zentari::HyperCasual::AnalyticsManager::LogLevelFailEvent(LevelFailStateName(failState));
    if (UIFailScreen* screen = UIFailScreen::instance.get())
        screen->Show_WithText(failState);
    else
        engine::Log::Error("UIFailScreen not found: it must be present in the UI");
    C_HapticTouch::SimpleVibrate();
}

// The level manager is changed first, since loading the scene replaces the running one. If no
// manager is found, the scene is still loaded, only without the level change; LoadNextLevel works
// the same way.
void UIManager::Restart() {
    if (LevelManager* manager = FindLevelManager()) manager->ResetLevel();
    LevelManager::LoadScene();
}

void UIManager::LoadNextLevel() {
    if (LevelManager* manager = FindLevelManager()) manager->IncreaseLevel();
    LevelManager::LoadScene();
}

void UIManager::WaitThenShow(engine::GameObject* objectToShow) {
    if (!objectToShow) return;
    StartCoroutine(ShowAfterWait(objectToShow));
}

// The parameter is a Ref held by value, so the coroutine keeps its own reference across the wait
// and can test whether the object still exists before showing it.
engine::Routine UIManager::ShowAfterWait(engine::Ref<engine::GameObject> objectToShow) {
    co_await engine::Wait(waitTime);
    if (objectToShow) objectToShow->SetActive(true);
}

}  // namespace game
