#pragma once
// One vehicle of a spawner's traffic: how far along the path it is, its object and its body.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

namespace game {

struct MovingObstacle {
    float currentDistance = 0;
    engine::Ref<engine::GameObject> transform;
    engine::Ref<engine::Rigidbody> rb;
};

}  // namespace game
