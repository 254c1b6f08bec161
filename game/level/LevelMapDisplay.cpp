/*
 * Runs the world map from the level index to the new-world screen. Refresh picks the newest world
 * reached and the one before it, poses the camera at the earlier one and updates the labels. If
 * both are the same world it reloads the scene at once; otherwise it shows the map, and FlyTo
 * moves the camera, plays the unlock effect and opens the screen through a chain of delayed
 * callbacks. The callbacks carry an index into levelDisplays, so that list must keep its order and
 * size while the chain runs.
 */
#include "game/level/LevelMapDisplay.h"

#include <algorithm>
#include <cctype>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/fx/ValueAnimation.h"
#include "engine/ui/ComponentAction.h"
#include "framework/utility/CInvoker.h"
#include "game/level/LevelManager.h"
#include "game/screens/UIUnlockScreens.h"
#include "game/screens/UiHud.h"

namespace game {

engine::Ref<LevelMapDisplay> LevelMapDisplay::instance;
LevelDisplay LevelMapDisplay::lastDisplay;

namespace {
const bool structRegistered = engine::RegisterStruct<LevelDisplay>("LevelDisplay")
                                  .Field("displayName", &LevelDisplay::displayName)
                                  .Field("fromLevel", &LevelDisplay::fromLevel)
                                  .Field("infoDisplay", &LevelDisplay::infoDisplay)
                                  .Field("camTarget", &LevelDisplay::camTarget)
                                  .Done();
const bool infoRegistered = engine::RegisterComponent<UiWorldInfoDisplay>("UiWorldInfoDisplay")
                                .Field("title", &UiWorldInfoDisplay::title)
                                .Field("levelNumber", &UiWorldInfoDisplay::levelNumber)
                                .Field("unlockParticles", &UiWorldInfoDisplay::unlockParticles)
                                .Done();
const bool registered = engine::RegisterComponent<LevelMapDisplay>("LevelMapDisplay")
                            .Field("cam", &LevelMapDisplay::cam)
                            .Field("levelContainer", &LevelMapDisplay::levelContainer)
                            .Field("levelDisplays", &LevelMapDisplay::levelDisplays)
                            .Done();
const bool actions = engine::ui::RegisterAction<LevelMapDisplay>("OnClickNext", &LevelMapDisplay::OnClickNext) &&
                     engine::ui::RegisterAction<LevelMapDisplay>("Refresh", &LevelMapDisplay::Refresh);

std::string Upper(std::string s) {
    // The cast to unsigned char is required: toupper has undefined behaviour for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

void FaceTowards(engine::GameObject* holder, engine::GameObject* lookTarget) {
    if (!holder || !lookTarget) return;
    holder->transform().LookAt(lookTarget->transform().position());
}
}  // namespace

void UiWorldInfoDisplay::Refresh(const std::string& titleText, int levelNum, bool isUnlocked, bool isNewUnlock,
                                 engine::GameObject* lookTarget) {
    if (title) title->SetText(Upper(titleText));
    if (levelNumber) {
        levelNumber->SetText("UNLOCK AT LEVEL " + std::to_string(levelNum));
        // The label's parent is what gets hidden and turned, so anything else placed under it goes
        // along; a label without a parent stands in for it.
        engine::GameObject* holder = levelNumber->transform().parent()
                                         ? &levelNumber->transform().parent()->gameObject()
                                         : &levelNumber->gameObject();
        // The "UNLOCK AT" label stays only on worlds that are neither unlocked nor flagged as new.
        holder->SetActive(!isUnlocked && !isNewUnlock);
        FaceTowards(holder, lookTarget);
    }
    if (title) {
        engine::GameObject* holder =
            title->transform().parent() ? &title->transform().parent()->gameObject() : &title->gameObject();
        FaceTowards(holder, lookTarget);
    }
}

void UiWorldInfoDisplay::playUnlockSequence() {
    if (levelNumber) {
        engine::Transform* parent = levelNumber->transform().parent();
        (parent ? parent->gameObject() : levelNumber->gameObject()).SetActive(false);
    }
    if (unlockParticles) unlockParticles->Play();
}

void LevelMapDisplay::Awake() {
    instance = this;
    // The map's camera and container start switched off, and Refresh turns them on only when there
    // is a new world to show.
    if (cam) cam->SetEnabled(false);
    if (levelContainer) levelContainer->SetActive(false);
}

// The two results differ only when c is exactly the first level of a world. With worlds from 0, 5
// and 10, c = 5 gives {1, 0} and c = 7 gives {1, 1}; c = 0 gives {0, -1}. Later entries win, so
// the list is expected in ascending order of fromLevel.
std::pair<int, int> LevelMapDisplay::DisplaysFor(const std::vector<LevelDisplay>& displays, int c) {
    int newest = -1, last = -1;
    for (size_t i = 0; i < displays.size(); ++i) {
        if (displays[i].fromLevel <= c) newest = static_cast<int>(i);
        if (displays[i].fromLevel < c) last = static_cast<int>(i);
    }
    return {newest, last};
}

void LevelMapDisplay::Refresh() {
    const int c = LevelManager::currentLevel;
    const auto [newest, last] = DisplaysFor(levelDisplays, c);
    lastDisplay = last >= 0 ? levelDisplays[static_cast<size_t>(last)] : LevelDisplay{};

    engine::GameObject* camObject = cam ? &cam->gameObject() : nullptr;
    // With no earlier world, or one without a target, the camera keeps the pose it already has and
    // the flight starts from there.
    if (camObject && last >= 0 && levelDisplays[static_cast<size_t>(last)].camTarget) {
        const engine::Transform& pose = levelDisplays[static_cast<size_t>(last)].camTarget->transform();
        camObject->transform().SetPositionAndRotation(pose.position(), pose.rotation());
    }
    // At c = 5 a world with fromLevel 5 gets false for both flags, so its "UNLOCK AT LEVEL 6"
    // label is still visible during the flight and goes in playUnlockSequence.
    for (const LevelDisplay& d : levelDisplays)
        if (d.infoDisplay)
            d.infoDisplay->Refresh(d.displayName, d.fromLevel + 1, c > d.fromLevel, d.fromLevel == c + 1, camObject);

    // No world starts at this level, or none is reached yet, so there is nothing to present and
    // play goes straight on.
    if (newest == last || newest < 0) {
        OnClickNext();
        return;
    }
    UiHud::SetVisible(false);
    if (levelContainer) levelContainer->SetActive(true);
    if (cam) cam->SetEnabled(true);
    // Replaces the earlier world recorded above now that the new one is about to be shown.
    lastDisplay = levelDisplays[static_cast<size_t>(newest)];

    // The callback holds a Ref and tests it when it fires, because the component may be gone once
    // the delay has passed.
    const engine::Ref<LevelMapDisplay> self(this);
    Talvex::CInvoker::InvokeDelayed(
        this,
        [self, newest] {
            if (self) self->FlyTo(newest);
        },
        kFlyDelay, "");
}

void LevelMapDisplay::FlyTo(int displayIndex) {
    const LevelDisplay& d = levelDisplays[static_cast<size_t>(displayIndex)];
    if (!cam || !d.camTarget) return;
    const engine::Ref<LevelMapDisplay> self(this);
    const engine::Transform& pose = d.camTarget->transform();
    // The unlock comes about four seconds after Refresh: kFlyDelay 2, kFlySeconds 1 and
    // kUnlockDelay 1. Each stage is started by the one before it, so the effect cannot play while
    // the camera is still moving.
    engine::AnimatePose(cam->transform(), pose.position(), pose.rotation(), kFlySeconds, [self, displayIndex] {
        if (!self) return;
        Talvex::CInvoker::InvokeDelayed(
            self.get(),
            [self, displayIndex] {
                if (!self) return;
                const LevelDisplay& shown = self->levelDisplays[static_cast<size_t>(displayIndex)];
                if (shown.infoDisplay) shown.infoDisplay->playUnlockSequence();
                if (UINewWorldUnlock* screen = UINewWorldUnlock::instance.get())
                    screen->Show();
                else
                    engine::Log::Error("LevelMapDisplay: no new-world screen in the scene");
            },
            kUnlockDelay, "");
    });
}

void LevelMapDisplay::OnClickNext() { LevelManager::LoadScene(); }

}  // namespace game
