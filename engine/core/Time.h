#pragma once
// Game time. The world never reads a clock: the program feeds it the real time
// that passed each frame (World::Step), and tests feed fixed steps, so every
// timed behaviour is deterministic.
#include <cstdint>

namespace engine {

struct TimeState {
    float deltaTime = 0;          // scaled, capped frame time (the fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0;  // capped, not scaled
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;  // one long stall cannot skip more game logic than this
    double time = 0;                       // scaled game time
    double unscaledTime = 0;
    double fixedTime = 0;
    double realtimeSinceStartup = 0;  // sum of the real time fed in, uncapped
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

// Read access to the current world's time, for code that has no world at hand.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static std::int64_t frameCount();
};

}  // namespace engine
