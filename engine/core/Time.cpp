/*
 * Serves timing values from the current world, looked up anew on every call; with no world, reads
 * give TimeState's defaults (a 0.02 fixed step, a scale of 1) and SetTimeScale does nothing.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {
namespace {
const TimeState& Now() {
    static const TimeState none{};
    World* w = World::Current();
    return w ? w->time() : none;
}
}  // namespace

float Time::deltaTime() { return Now().deltaTime; }
float Time::unscaledDeltaTime() { return Now().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Now().fixedDeltaTime; }
float Time::timeScale() { return Now().timeScale; }
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0, which stops scaled time.
    if (World* w = World::Current()) w->time().timeScale = scale < 0 ? 0 : scale;
}
double Time::time() { return Now().time; }
double Time::unscaledTime() { return Now().unscaledTime; }
double Time::realtimeSinceStartup() { return Now().realtimeSinceStartup; }
std::int64_t Time::frameCount() { return Now().frameCount; }

}  // namespace engine
