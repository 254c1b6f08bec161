#pragma once
// Decorative spinners.
//   Rotate:       z -= rotationsPerSecond (degrees) x unscaled frame time; the
//                 object turns to z about its view axis, also while paused.
//   RotateSample: turns by dir (degrees per second, per axis) x frame time.
//   Rotator:      turns by (xSpeed, ySpeed, zSpeed) degrees every frame.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

class Rotate : public engine::Component {
public:
    float rotationsPerSecond = 1;  // used as degrees per second
    float z = 0;                   // the current angle, degrees

    void Update() override;
};

class RotateSample : public engine::Component {
public:
    glm::vec3 dir{0, 30, 0};

    void Update() override;
};

class Rotator : public engine::Component {
public:
    float xSpeed = 2;
    float ySpeed = 2;
    float zSpeed = 2;

    void Update() override;
};

}  // namespace game
