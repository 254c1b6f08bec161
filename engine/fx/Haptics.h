#pragma once
// Haptic feedback: the five patterns a game asks for, recorded in order (the
// latest ones) and passed to the device's vibration facility when one is
// installed. A setting switch turns them off (switched-off requests are
// neither recorded nor sent).
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "engine/core/World.h"

namespace engine {

enum class HapticPattern {
    Default,  // the plain short vibration
    Light,    // light impact
    Medium,   // medium impact
    Success,
    Failure,
};
constexpr auto EnumEntries(HapticPattern) {
    using P = std::pair<const char*, HapticPattern>;
    return std::array{P{"Default", HapticPattern::Default}, P{"Light", HapticPattern::Light},
                      P{"Medium", HapticPattern::Medium}, P{"Success", HapticPattern::Success},
                      P{"Failure", HapticPattern::Failure}};
}
const char* ToString(HapticPattern pattern);

struct HapticEvent {
    HapticPattern pattern;
    std::int64_t frame;
    double realtime;
};

class HapticsSystem : public WorldSystem {
public:
    explicit HapticsSystem(World& world) : world_(&world) {}
    static HapticsSystem& Of(World& world) { return world.GetOrAddSystem<HapticsSystem>(world); }

    void Play(HapticPattern pattern);
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    // The device facility (none on a desktop): called for every played pattern.
    void SetDevice(std::function<void(HapticPattern)> device) { device_ = std::move(device); }

    // A long run plays patterns every level: the record keeps the latest
    // kKeptEvents, oldest dropped first.
    static constexpr std::size_t kKeptEvents = 1024;
    const std::deque<HapticEvent>& events() const { return events_; }
    void ClearEvents() { events_.clear(); }

private:
    World* world_;
    bool enabled_ = true;
    std::function<void(HapticPattern)> device_;
    std::deque<HapticEvent> events_;
};

// Static calls over the running world (no world: nothing happens).
class Haptics {
public:
    static void Play(HapticPattern pattern);
    static void SetEnabled(bool enabled);
    static bool enabled();
};

}  // namespace engine
