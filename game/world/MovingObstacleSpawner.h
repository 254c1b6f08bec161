#pragma once
// Crossing traffic: vehicles created from a template at regular intervals,
// moved along a path on every physics step, removed at its end, with a
// traffic light (red while a vehicle sets off, then green, amber near the
// next one) and a countdown to the next vehicle. When the player's vehicle
// touches one of them the spawning stops, the traffic backs up (or stands)
// for 3 s and then freezes for the rest of the level. Whether a touch costs a
// heart is the vehicle template's tag (the truck's hazard tag does).
//
// The spawner draws the road along the path: a centre line and two edges.
// A path that cannot be followed (fewer than two points, or no length) is
// logged as an error and the spawner then does nothing.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/world/MovingObstacle.h"
#include "game/world/SimpleVectorPath.h"

namespace engine {
class LineRenderer;
class Outline;
}  // namespace engine
namespace engine::ui {
class WorldLabel;
}

namespace game {

class MovingObstacleSpawner : public engine::Component {
public:
    engine::TemplateRef obstacleTemplate;
    engine::Ref<SimpleVectorPath> path;
    engine::Ref<engine::LineRenderer> LineRenderer, LineRendererleft, LineRendererRight;
    engine::Ref<engine::Outline> outline;
    bool reverseOnCrash = true;
    float spawnInterval = 3;
    float RedLightTime = 3;
    float speed = 3;
    float roadLineOffset = 3.5f;
    float lineResolution = 20;
    engine::Ref<engine::ui::WorldLabel> NextVehicleIndicator;
    engine::Ref<engine::GameObject> green, amber, red;
    bool isActive = true;
    bool crashed = false;
    bool stopAll = false;
    std::vector<MovingObstacle> currentObjects;
    std::vector<MovingObstacle> currentObjectsCompleteQueue;
    bool spawnLoopStarted = false;

    // How long the traffic backs up (or stands) after a crash before it freezes.
    static constexpr float kCrashSeconds = 3;
    // Share of the countdown after which the light turns amber.
    static constexpr float kAmberAt = 0.7f;

    // Bound to each vehicle's contact action: the first call stops the traffic.
    void OnCrash();
    // Green light and the countdown to the next vehicle.
    void TimeNextVehicleUI();
    // The road's centre line and edges along the path.
    void DrawRoadLines();

    // False once the path was found unusable: the spawner then does nothing.
    bool hasUsablePath() const { return pathUsable_; }

    void Start() override;
    void FixedUpdate() override;

private:
    engine::Routine SpawnLoop();
    engine::Routine BackUpThenFreeze();
    void Spawn();
    void ShowLights(bool greenOn, bool amberOn, bool redOn, const glm::vec4& colour);
    bool CheckPath();
    bool pathChecked_ = false;
    bool pathUsable_ = false;
};

}  // namespace game
