/*
 * Plays shared particle effects at given points and flies coin pictures across the UI. A transfer
 * method starts a routine that calls ShowCoins once per coin; that takes the next picture from the
 * pool, places it and hands it to Fly, whose tween ends in CallFunction, which hides the picture
 * and pulses the icon. Pickups and level-end rewards draw on the same pool and index, so when more
 * coins are in flight than there are pictures, a flying one is taken over. Missing scene
 * references mostly log a warning and skip the effect.
 */
#include "game/world/FXManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/fx/Tweens.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITweens.h"

namespace game {

engine::Ref<FXManager> FXManager::instance;

namespace {
const bool registered = engine::RegisterComponent<FXManager>("FXManager")
                            .Field("i", &FXManager::i)
                            .Field("numberOfCoins", &FXManager::numberOfCoins)
                            .Field("coinsTarget", &FXManager::coinsTarget)
                            .Field("uicoin", &FXManager::uicoin)
                            .Field("levelEndCoinsTarget", &FXManager::levelEndCoinsTarget)
                            .Field("coinImages", &FXManager::coinImages)
                            .Field("playerHit", &FXManager::playerHit)
                            .Field("confetti", &FXManager::confetti)
                            .Field("confettiOnLevelEnd", &FXManager::confettiOnLevelEnd)
                            .Field("respawnParticles", &FXManager::respawnParticles)
                            .Field("uiRewardCoinPosition", &FXManager::uiRewardCoinPosition)
                            .Field("uiLevelEndCoinPOsition", &FXManager::uiLevelEndCoinPOsition)
                            .Field("tempy", &FXManager::tempy)
                            .Done();

// Each kind of effect is a single object that is moved to the point and played there, so nothing
// is created per call.
void PlayAt(engine::ParticleSystem* effect, glm::vec3 point, const char* name) {
    if (!effect) {
        engine::Log::Warning("FXManager: no {} effect", name);
        return;
    }
    effect->transform().SetPosition(point);
    effect->Play();
}
}  // namespace

void FXManager::Awake() { instance = this; }

void FXManager::OnDestroy() {
    // A later FXManager may have taken over the static reference in its Awake; that one must
    // outlast this object.
    if (instance.get() == this) instance = nullptr;
}

void FXManager::PlayPlayerHitParticles(glm::vec3 point) { PlayAt(playerHit.get(), point, "player hit"); }

void FXManager::PlayRespawnParticles(glm::vec3 point) { PlayAt(respawnParticles.get(), point, "respawn"); }

void FXManager::PlayConfettiParticles(engine::GameObject* object) {
    if (!object) return;
    PlayAt(confetti.get(), object->transform().position() + glm::vec3(0, 1, 0), "confetti");
}

void FXManager::PlayConfettiOnLevelEnd() {
    if (!confettiOnLevelEnd) {
        engine::Log::Warning("FXManager: no level end confetti");
        return;
    }
    confettiOnLevelEnd->Play();
}

void FXManager::TransferCoinFromEnemyToCanvas(engine::GameObject* object) {
    if (!object || !gameObject().activeInHierarchy()) return;
    // The position is read now and passed by value, so the coins keep coming from that point even
    // if the object is destroyed in the meantime.
    StartCoroutine(CoinsFromPoint(object->transform().position(), numberOfCoins));
}

void FXManager::transferCoinFromEnemyToCanvas(engine::GameObject* object) {
    if (!object || !gameObject().activeInHierarchy()) return;
    StartCoroutine(CoinsFromObject(object, kLevelEndCoins));
}

engine::Routine FXManager::CoinsFromPoint(glm::vec3 point, int count) {
    for (int n = 0; n < count; ++n) {
        // The wait comes before each coin, the first included: five coins appear about 0.1 to 0.5
        // s after the call, and the last lands roughly 0.7 s later. A count of zero shows none.
        co_await engine::Wait(kCoinSpacingSeconds);
        ShowCoins(point);
    }
}

engine::Routine FXManager::CoinsFromObject(engine::Ref<engine::GameObject> object, int count) {
    for (int n = 0; n < count; ++n) {
        co_await engine::Wait(kCoinSpacingSeconds);
        // The object can be destroyed during a wait; the Ref is tested after each one, and the
        // remaining coins are dropped.
        if (!object) co_return;
        ShowCoins(object.get());
    }
}

engine::GameObject* FXManager::NextCoinImage() {
    if (coinImages.empty()) {
        engine::Log::Warning("FXManager: no coin pictures");
        return nullptr;
    }
    // With three pictures the index runs 0, 1, 2, 0. A negative index, or one past the end after
    // the list was made shorter, also restarts at 0. The entry itself may be null, which callers
    // check.
    i = i + 1 >= static_cast<int>(coinImages.size()) || i < 0 ? 0 : i + 1;
    return coinImages[static_cast<size_t>(i)].get();
}

void FXManager::Fly(engine::GameObject* picture, glm::vec2 to, float seconds) {
    auto* rect = picture->GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    // A reused picture may still be on its previous flight; that one is dropped.
    engine::TweenSystem::Of(world()).Kill(*rect);
    // The callback runs long after this call returns, so it holds Refs and tests both, in case the
    // manager or the picture is gone by then.
    engine::Ref<FXManager> self(this);
    engine::Ref<engine::GameObject> pic(picture);
    engine::ui::UITweens::AnchorMove(*rect, to, seconds)
        .SetEase(engine::Ease::InOutQuad)
        .SetUpdate(true)
        .OnComplete([self, pic] {
            if (self && pic) self->CallFunction(pic.get());
        });
}

engine::GameObject* FXManager::ShowCoins(glm::vec3 point) {
    engine::GameObject* picture = NextCoinImage();
    if (!picture) return nullptr;
    picture->SetActive(true);
    auto* rect = picture->GetComponent<engine::ui::RectTransform>();
    if (!rect) {
        engine::Log::Warning("FXManager: coin picture '{}' is not a UI element", picture->name());
        return picture;
    }
    // Without a main camera the picture is not placed and flies from wherever it last was.
    if (engine::Camera* cam = engine::Camera::MainOf(world())) {
        const glm::vec2 screenSize = engine::ui::UISystem::Of(world()).screenSize();
        const glm::vec3 screen = cam->WorldToScreenPoint(point, screenSize);
        rect->SetScreenPosition({screen.x, screen.y});
    }
    if (!coinsTarget) {
        engine::Log::Warning("FXManager: no coinsTarget");
        return picture;
    }
    Fly(picture, coinsTarget->anchoredPosition, kCoinFlightSeconds);
    return picture;
}

// Stays within the UI, so unlike the world-point overload it needs no camera: the flight starts
// from the object's own anchored position.
engine::GameObject* FXManager::ShowCoins(engine::GameObject* object) {
    if (!object) return nullptr;
    engine::GameObject* picture = NextCoinImage();
    if (!picture) return nullptr;
    picture->SetActive(true);
    engine::Transform* parent = object->transform().parent();
    engine::Transform* grandparent = parent ? parent->parent() : nullptr;
    // An object with no parent or grandparent leaves the picture under its current parent.
    if (grandparent) picture->transform().SetParent(grandparent, false);
    auto* rect = picture->GetComponent<engine::ui::RectTransform>();
    auto* from = object->GetComponent<engine::ui::RectTransform>();
    if (!rect || !from) {
        engine::Log::Warning("FXManager: level end coins need UI elements");
        return picture;
    }
    rect->anchoredPosition = from->anchoredPosition;
    if (!levelEndCoinsTarget) {
        engine::Log::Warning("FXManager: no levelEndCoinsTarget");
        return picture;
    }
    Fly(picture, levelEndCoinsTarget->anchoredPosition, kLevelEndCoinFlightSeconds);
    return picture;
}

void FXManager::CallFunction(engine::GameObject* coinImage) {
    if (coinImage) coinImage->SetActive(false);
    PlayTween();
}

// A pulse lasts 1 s while the coins of one batch land about 0.1 s apart, so the previous pulse is
// usually still running here. In a batch of five, the first four are cut short and only the last
// plays out.
void FXManager::PlayTween() {
    if (!uicoin) return;
    // Pulses that overlap would each start from a swollen scale and drift.
    if (punch_.IsActive()) punch_.Complete();
    punch_ = engine::Tweens::PunchScale(uicoin->transform(), glm::vec3(0.2f), 1.0f).SetEase(engine::Ease::Spring);
}

}  // namespace game
