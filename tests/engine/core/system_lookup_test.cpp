// Systems are found by their type: the first of a type, through a base class, and not at all once
// absent, with an answer that follows systems added later.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"

namespace {

struct Pump : engine::WorldSystem {
    explicit Pump(int i) : id(i) {}
    int id;
};
struct Clock : engine::WorldSystem {};
struct ProbeBase : engine::WorldSystem {};
struct Probe : ProbeBase {};

TEST(SystemLookup, FindsByTypeThroughBasesAndFollowsLaterAdditions) {
    engine::World world;
    EXPECT_EQ(world.GetSystem<Pump>(), nullptr);
    EXPECT_EQ(world.GetSystem<ProbeBase>(), nullptr);
    auto& first = static_cast<Pump&>(world.AddSystem(std::make_unique<Pump>(1)));
    world.AddSystem(std::make_unique<Pump>(2));
    EXPECT_EQ(world.GetSystem<Pump>(), &first) << "an absent answer is not kept once one is added";
    EXPECT_EQ(world.GetSystem<Pump>()->id, 1) << "the first of a type";
    EXPECT_EQ(world.GetSystem<Clock>(), nullptr);
    auto& probe = static_cast<Probe&>(world.AddSystem(std::make_unique<Probe>()));
    EXPECT_EQ(world.GetSystem<ProbeBase>(), &probe);
    EXPECT_EQ(world.GetSystem<Probe>(), &probe);
    Clock* clock = &world.GetOrAddSystem<Clock>();
    EXPECT_EQ(world.GetSystem<Clock>(), clock) << "found although it was absent a moment ago";
    EXPECT_EQ(world.GetSystem<Pump>(), &first);
}

TEST(SystemLookup, EachWorldAnswersForItself) {
    engine::World a, b;
    auto& inA = static_cast<Pump&>(a.AddSystem(std::make_unique<Pump>(1)));
    EXPECT_EQ(a.GetSystem<Pump>(), &inA);
    EXPECT_EQ(b.GetSystem<Pump>(), nullptr);
}

}  // namespace
