#pragma once
// The scene's particle effects and coin flights. Coin pictures come from a
// small pool used round robin; each flight is a tween on unscaled time, so
// coins still arrive while the game is paused or slowed down.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Tween.h"
#include "engine/ui/RectTransform.h"

namespace game {

class FXManager : public engine::Component {
public:
    static engine::Ref<FXManager> instance;

    int i = 0;  // index of the last coin picture used
    int numberOfCoins = 5;
    engine::Ref<engine::ui::RectTransform> coinsTarget;
    engine::Ref<engine::ui::RectTransform> uicoin;
    engine::Ref<engine::ui::RectTransform> levelEndCoinsTarget;
    std::vector<engine::Ref<engine::GameObject>> coinImages;
    engine::Ref<engine::ParticleSystem> playerHit;
    engine::Ref<engine::ParticleSystem> confetti;
    engine::Ref<engine::ParticleSystem> confettiOnLevelEnd;
    engine::Ref<engine::ParticleSystem> respawnParticles;
    // Fly-to targets of the wallet's level-end rewards; read by the wallet.
    engine::Ref<engine::GameObject> uiRewardCoinPosition;
    engine::Ref<engine::GameObject> uiLevelEndCoinPOsition;
    engine::Ref<engine::GameObject> tempy;

    static constexpr float kCoinFlightSeconds = 0.7f;
    static constexpr float kLevelEndCoinFlightSeconds = 1.0f;
    static constexpr float kCoinSpacingSeconds = 0.1f;
    static constexpr int kLevelEndCoins = 3;

    void PlayPlayerHitParticles(glm::vec3 point);
    void PlayRespawnParticles(glm::vec3 point);
    void PlayConfettiParticles(engine::GameObject* object);
    void PlayConfettiOnLevelEnd();

    // In-level pickup: numberOfCoins coins fly from the object's screen point to coinsTarget.
    void TransferCoinFromEnemyToCanvas(engine::GameObject* object);
    // Level-end reward: three coins fly from a UI object to levelEndCoinsTarget.
    void transferCoinFromEnemyToCanvas(engine::GameObject* object);
    // One coin from a world point / from a UI object; returns the picture used (null when none).
    engine::GameObject* ShowCoins(glm::vec3 point);
    engine::GameObject* ShowCoins(engine::GameObject* object);
    // A coin arrived: hide its picture and pulse the coin icon.
    void CallFunction(engine::GameObject* coinImage);
    void PlayTween();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::GameObject* NextCoinImage();
    void Fly(engine::GameObject* picture, glm::vec2 to, float seconds);
    engine::Routine CoinsFromPoint(glm::vec3 point, int count);
    engine::Routine CoinsFromObject(engine::Ref<engine::GameObject> object, int count);

    engine::TweenHandle punch_;
};

}  // namespace game
