/*
 * Drives the effect components through a World stepped by hand and checks what they report, with
 * no screen, speaker or device needed. Particles are counted after known spans of time. Sounds and
 * haptic patterns are read back from the recorders that AudioSystem and HapticsSystem keep for
 * each world. Several checks follow a call with no step between, so those states have to change at
 * once and not on the next frame.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Audio.h"
#include "engine/fx/Haptics.h"
#include "engine/fx/LineRenderer.h"
#include "engine/fx/Outline.h"
#include "engine/fx/ParticleSystem.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testing_support::StepFrames;
using testing_support::StepSeconds;

TEST(Particles, BurstsAndRateEmitThenParticlesExpire) {
    World world;
    GameObject* g = world.CreateObject("Sparks");
    g->transform().SetPosition({0, 5, 0});
    auto* ps = g->AddComponent<ParticleSystem>();
    // Turned off so that the cycle starts at Play, after the settings below are in place.
    ps->playOnAwake = false;
    ps->looping = false;
    ps->duration = 1;
    ps->rateOverTime = 30;
    ps->bursts = {{0, 20}};
    // Equal bounds give every particle the same half second of life, which makes the later counts
    // predictable.
    ps->startLifetime = {0.5f, 0.5f};
    ps->startColor = {1, 0, 0, 1};
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    world.Step(0.1);
    EXPECT_EQ(ps->particleCount(), 23u);  // the burst at 0 and 0.1 s of rate
    const auto items = ps->DrawItems();
    ASSERT_EQ(items.size(), 23u);
    EXPECT_NEAR(items[0].position.y, 5.0f, 0.6f);  // local space follows the object
    EXPECT_EQ(items[0].color, glm::vec4(1, 0, 0, 1));
    // Now 1.1 s in, past the duration of 1: emission is over and the burst, which lived until 0.5
    // s, is gone. Half a second at 30 per second is 15 particles, and the bound leaves one to
    // spare.
    StepSeconds(world, 1.0, 0.05);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_LE(ps->particleCount(), 16u);  // only the last half second's remain
    // Longer than one lifetime, so even the last particle emitted has expired; only then does a
    // one-shot stop counting as playing.
    StepSeconds(world, 0.6, 0.05);
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_FALSE(ps->isPlaying());
}

TEST(Particles, StopEndsEmissionAndClearRemoves) {
    World world;
    auto* ps = world.CreateObject("Smoke")->AddComponent<ParticleSystem>();
    ps->Play();
    StepSeconds(world, 0.5);
    const size_t live = ps->particleCount();
    EXPECT_GT(live, 0u);
    // Stop only ends emission. Live particles play out, so the system is still alive a frame
    // later, and it takes Clear to remove them and end the playing state.
    ps->Stop();
    StepFrames(world, 1);
    EXPECT_LE(ps->particleCount(), live);
    EXPECT_TRUE(ps->IsAlive());
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_FALSE(ps->isPlaying());
}

TEST(Particles, AWorldNothingPresentsKeepsTheCycleButMakesNoParticles) {
    World world;
    // Set before Play, so the burst at time 0 falls while nothing is presented.
    world.SetPresented(false);
    auto* ps = world.CreateObject("Sparks")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    ps->duration = 1;
    ps->bursts = {{0, 20}};
    ps->Play();
    StepSeconds(world, 0.5, 0.05);
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_TRUE(ps->isEmitting()) << "the cycle runs as it would on screen";
    StepSeconds(world, 0.6, 0.05);
    EXPECT_FALSE(ps->isPlaying()) << "a one-shot still ends";
    world.SetPresented(true);
    // A new play fires the burst again from time 0. The count is exactly its 20, so nothing
    // skipped earlier is made up for.
    ps->Play();
    world.Step(0.05);
    EXPECT_EQ(ps->particleCount(), 20u) << "drawn again once something presents the world";
}

TEST(LineRenderer, LocalPointsMoveWithTheObject) {
    World world;
    GameObject* g = world.CreateObject("Guide");
    auto* line = g->AddComponent<LineRenderer>();
    line->positions = {{0, 0, 0}, {0, 0, 2}};
    line->useWorldSpace = false;
    // WorldPoints reads the transform when called: the move shows without a step, and the stored
    // positions stay local.
    g->transform().SetPosition({1, 0, 0});
    EXPECT_EQ(line->WorldPoints(), (std::vector<glm::vec3>{{1, 0, 0}, {1, 0, 2}}));
    line->useWorldSpace = true;
    EXPECT_EQ(line->WorldPoints()[1], glm::vec3(0, 0, 2));
    line->SetPosition(5, {9, 9, 9});  // out of range: ignored
    EXPECT_EQ(line->positionCount(), 2);
    line->startWidth = 1;
    line->endWidth = 0;
    // The width runs linearly from start to end: 1 + (0 - 1) * 0.25 = 0.75.
    EXPECT_FLOAT_EQ(line->WidthAt(0.25f), 0.75f);
}

TEST(Audio, SourcePlaysForTheClipLengthInRealTime) {
    World world;
    AudioSystem& audio = AudioSystem::Of(world);
    // The recorder plays no real audio, so the length it is told here decides when the voice ends:
    // still on at 0.3 s, over at 0.6 s.
    audio.recording()->SetClipLength("gear", 0.5f);
    auto* source = world.CreateObject("Sfx")->AddComponent<AudioSource>();
    source->clip = {"gear"};
    world.time().timeScale = 0;  // sounds ignore the time scale
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    StepSeconds(world, 0.3);
    EXPECT_TRUE(source->isPlaying());
    StepSeconds(world, 0.3);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio.recording()->PlayedClips(), std::vector<std::string>{"gear"});
}

TEST(Audio, ListenerSwitchSilencesTheOutput) {
    World world;
    AudioSystem& audio = AudioSystem::Of(world);
    EXPECT_FALSE(audio.listenerEnabled());  // nothing is heard without a listener
    auto* listener = world.CreateObject("Camera")->AddComponent<AudioListener>();
    EXPECT_TRUE(audio.listenerEnabled());
    // The system's answer and the flag handed to the backend are checked apart; both must follow
    // the listener as soon as it is added or switched.
    EXPECT_TRUE(audio.recording()->listenerEnabled);
    listener->SetEnabled(false);
    EXPECT_FALSE(audio.recording()->listenerEnabled);
    listener->SetEnabled(true);
    EXPECT_TRUE(audio.recording()->listenerEnabled);
}

TEST(Audio, StopAndDisableEndTheVoice) {
    World world;
    auto* source = world.CreateObject("Sfx")->AddComponent<AudioSource>();
    source->clip = {"hit"};
    source->loop = true;
    source->Play();
    StepSeconds(world, 3);
    EXPECT_TRUE(source->isPlaying());  // a loop keeps playing
    // Disabling ends the voice at once, without a step, and the loop flag does not keep it alive.
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();  // a disabled source stays silent
    EXPECT_FALSE(source->isPlaying());
    const auto& calls = AudioSystem::Of(world).recording()->calls();
    ASSERT_FALSE(calls.empty());
    // Stop is still the last request, which shows that the Play on the disabled source never
    // reached the backend.
    EXPECT_EQ(calls.back().kind, RecordingAudioBackend::Call::Kind::Stop);
}

// A headless run plays sounds level after level; what the recorder keeps
// stays the same size however long it runs, and holds the latest requests.
TEST(Audio, RecorderKeepsABoundedWindowOfTheLatestRequests) {
    World world;
    RecordingAudioBackend& recorder = *AudioSystem::Of(world).recording();
    auto* source = world.CreateObject("Sfx")->AddComponent<AudioSource>();
    // Fills the window three times and then 7 more, so the end does not fall on a multiple of its
    // size. With a window of N the oldest kept request is number 2N + 7, while callCount still
    // reports all 3N + 7.
    constexpr std::size_t kPlays = 3 * RecordingAudioBackend::kKeptCalls + 7;
    // The world is not stepped, so each one-shot has to reach the recorder directly from the call.
    for (std::size_t i = 0; i < kPlays; ++i) source->PlayOneShot("clip" + std::to_string(i));
    EXPECT_EQ(recorder.callCount(), kPlays);
    ASSERT_EQ(recorder.calls().size(), RecordingAudioBackend::kKeptCalls);
    EXPECT_EQ(recorder.calls().front().clip, "clip" + std::to_string(kPlays - RecordingAudioBackend::kKeptCalls));
    EXPECT_EQ(recorder.PlayedClips().back(), "clip" + std::to_string(kPlays - 1));
}

TEST(Haptics, PatternsAreRecordedUnlessSwitchedOff) {
    World world;
    std::vector<HapticPattern> device;
    // The device gets patterns beside the record, not instead of it. Play names no world, yet its
    // patterns must arrive in this world's system.
    HapticsSystem::Of(world).SetDevice([&](HapticPattern p) { device.push_back(p); });
    Haptics::Play(HapticPattern::Default);
    Haptics::Play(HapticPattern::Medium);
    // While switched off, a pattern is dropped and not queued: of four plays, three reach both the
    // record and the device, and Failure is in neither.
    Haptics::SetEnabled(false);
    Haptics::Play(HapticPattern::Failure);
    Haptics::SetEnabled(true);
    Haptics::Play(HapticPattern::Success);
    const auto& events = HapticsSystem::Of(world).events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].pattern, HapticPattern::Default);
    EXPECT_EQ(events[1].pattern, HapticPattern::Medium);
    EXPECT_EQ(events[2].pattern, HapticPattern::Success);
    EXPECT_EQ(device.size(), 3u);
    EXPECT_STREQ(ToString(HapticPattern::Light), "Light");
}

// As with sounds, the record of a long run stays bounded and keeps the latest.
TEST(Haptics, RecordKeepsABoundedWindowOfTheLatestPatterns) {
    World world;
    int played = 0;
    HapticsSystem::Of(world).SetDevice([&](HapticPattern) { ++played; });
    constexpr std::size_t kPlays = 3 * HapticsSystem::kKeptEvents + 1;
    // One short of kPlays; the last play is a different pattern, so the final check can tell the
    // newest entry from the older ones.
    for (std::size_t i = 0; i + 1 < kPlays; ++i) Haptics::Play(HapticPattern::Light);
    Haptics::Play(HapticPattern::Success);
    EXPECT_EQ(played, static_cast<int>(kPlays)) << "the device gets every pattern";
    const auto& events = HapticsSystem::Of(world).events();
    ASSERT_EQ(events.size(), HapticsSystem::kKeptEvents);
    EXPECT_EQ(events.back().pattern, HapticPattern::Success);
}

TEST(Outline, VisibleFollowsTheSwitch) {
    World world;
    auto* outline = world.CreateObject("Car")->AddComponent<Outline>();
    EXPECT_TRUE(outline->visible());
    outline->SetEnabled(false);
    EXPECT_FALSE(outline->visible());
}

TEST(EffectsContent, EveryEffectComponentIsRegistered) {
    // Looked up by string, so renaming a component without keeping its registered name fails here.
    for (const char* name : {"ParticleSystem", "LineRenderer", "AudioSource", "AudioListener", "Outline"})
        EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;
}
