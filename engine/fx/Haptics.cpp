/*
 * The static calls look up the current world's system each time, and that system records a request
 * before the device callback sees it. Without a world, enabled() reads false.
 */
#include "engine/fx/Haptics.h"

namespace engine {

const char* ToString(HapticPattern pattern) {
    for (const auto& [name, value] : EnumEntries(HapticPattern{}))
        if (value == pattern) return name;
    return "Default";
}

void HapticsSystem::Play(HapticPattern pattern) {
    if (!enabled_) return;
    // Dropping the oldest entry before the push keeps the record at 1024 entries or fewer.
    if (events_.size() == kKeptEvents) events_.pop_front();
    events_.push_back({pattern, world_->time().frameCount, world_->time().realtimeSinceStartup});
    if (device_) device_(pattern);
}

void Haptics::Play(HapticPattern pattern) {
    if (World* w = World::Current()) HapticsSystem::Of(*w).Play(pattern);
}

void Haptics::SetEnabled(bool enabled) {
    if (World* w = World::Current()) HapticsSystem::Of(*w).SetEnabled(enabled);
}

bool Haptics::enabled() {
    World* w = World::Current();
    return w && HapticsSystem::Of(*w).enabled();
}

}  // namespace engine
