/*
 * Runs a host object against temporary folders and checks what it sets up for the process while it
 * lives and what is gone once it is destroyed. The tests create the host first, because folders,
 * configuration, settings and service lookups are read through static accessors that answer for
 * the current run. Inner scopes end one run so that the lines after them can look at what is left,
 * and a second host on the same folder shows what carries over. The last test attaches a world and
 * steps it, which is what starts the services and runs the queued callbacks.
 */
#include "framework/host/Core.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "framework/utility/Application.h"
#include "framework/utility/ThreadUtility.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Bare service with a public flag, so a test can see directly whether the host has started or
// stopped it.
class Counter : public Talvex::ICoreServiceBase {
public:
    bool IsInitialized() const override { return initialized; }
    void Initialize() override { initialized = true; }
    void Deinitialize() override { initialized = false; }
    bool initialized = false;
};

// Records, in Start, what the services looked like (start-up code looks services up before they start).
class StartProbe : public engine::Component {
public:
    void Start() override {
        auto counter = Talvex::Core::GetService<Counter>();
        found = counter != nullptr;
        initializedAtStart = counter && counter->IsInitialized();
        hostInitializedAtStart = Talvex::Core::IsInitialized();
    }
    // The two state flags begin as true, the opposite of what the test expects, so a Start that
    // never ran cannot pass for one that saw services not yet started.
    bool found = false, initializedAtStart = true, hostInitializedAtStart = true;
};

int g_resets = 0;
// Constructing this entry hooks the lambda into the process-state reset, so each reset adds one to
// g_resets.
const engine::ProcessState::Entry kCountResets{"test.count-resets", [] { ++g_resets; }};

void WriteFile(const fs::path& file, const std::string& text) {
    // An output stream does not create missing directories, so the parents are made first. The
    // temporary stream closes at the end of its statement, which means the file is complete before
    // a host reads it.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

struct Node {
    // Differs from each value the test writes to disk, so a node that was never read shows up as
    // "default".
    std::string value = "default";
    void Read(const Talvex::ConfigNodeReader& r) { r.Field("value", value); }
};

TEST(Core, OwnsTheFoldersSettingsAndConfigurationOfTheProcess) {
    TempDir dir{"tp-core"};
    WriteFile(dir / "content/config/sample.json", R"({"value": "shipped"})");
    WriteFile(dir / "content/config/other.json", R"({"value": "shipped other"})");
    // Sample gets a valid override and other gets a malformed one, so the two lookups below take
    // different paths: the data folder answers for the first, the content folder for the second.
    WriteFile(dir / "data/config/sample.json", R"({"value": "override"})");
    WriteFile(dir / "data/config/other.json", "{ not json");
    {
        // No cache folder is given, so the host places it at data/cache.
        Talvex::Core core({.folders = {.content = dir / "content", .data = dir / "data"}});
        EXPECT_EQ(Talvex::Core::Current(), &core);
        EXPECT_EQ(core.folders().cache, dir / "data" / "cache");
        EXPECT_EQ(engine::Content::Root(), dir / "content");
        EXPECT_EQ(Talvex::Application::PersistentDataPath(), (dir / "data").string());
        EXPECT_EQ(Talvex::Application::TemporaryCachePath(), (dir / "data" / "cache").string());
        EXPECT_EQ(Talvex::Application::DataPath(), (dir / "content").string());

        auto& config = Talvex::Core::Config();
        EXPECT_EQ(config.GetDeserializedPropertyTree<Node>("sample")->value, "override");
        EXPECT_EQ(config.GetDeserializedPropertyTree<Node>("other")->value, "shipped other")
            << "a broken override falls back to the shipped node";
        EXPECT_FALSE(config.HasNode("missing"));

        engine::Settings::Get().SetInt("Level", 4);
        // The settings file is already there while the host still lives; saving does not wait for
        // the end of the run.
        EXPECT_TRUE(fs::exists(dir / "data" / engine::Settings::kFileName));
    }
    EXPECT_EQ(Talvex::Core::Current(), nullptr);
    EXPECT_FALSE(Talvex::Core::Config().HasNode("sample")) << "the store no longer reads the run's folders";
    EXPECT_TRUE(Talvex::Application::PersistentDataPath().empty());

    // A second host on the same data folder reads back the 4 stored by the first. A result of -1
    // would mean that the key was not found.
    Talvex::Core again({.folders = {.content = dir / "content", .data = dir / "data"}});
    EXPECT_EQ(engine::Settings::Get().GetInt("Level", -1), 4) << "progress is kept in the data folder";
}

TEST(Core, ResetsProcessStateWhenARunStartsAndEnds) {
    TempDir dir{"tp-core"};
    // The counter is shared by the whole process and other tests raise it too, so the checks are
    // relative: one reset when the host is built, a second when it is destroyed.
    const int before = g_resets;
    {
        Talvex::Core core({.folders = {.data = dir.path()}, .persistentSettings = false});
        EXPECT_EQ(g_resets, before + 1);
        Talvex::ThreadUtility::ExecuteOnMainThread([] {});  // runs at once on the main thread
        // Handed over from another thread, both callbacks are queued instead of run. The join
        // makes sure they are in the queues before the host is destroyed.
        std::thread([] {
            Talvex::ThreadUtility::ExecuteOnMainThread([] { ADD_FAILURE() << "a callback outlived its run"; });
            engine::MainThreadQueue::Post([] { ADD_FAILURE() << "a callback outlived its run"; });
        }).join();
        auto kept = Talvex::Core::InitializationSucceeded.Subscribe([] {});
        kept.Release();  // left behind, as a careless subscriber would
    }
    EXPECT_EQ(g_resets, before + 2);
    EXPECT_EQ(engine::MainThreadQueue::Pending(), 0u);
    EXPECT_FALSE(fs::exists(dir / engine::Settings::kFileName)) << "an in-memory store writes nothing";

    Talvex::Core next({.folders = {.data = dir.path()}, .persistentSettings = false});
    // Both queues are emptied under the new host, so a callback that survived the last run would
    // execute here and fail the test.
    Talvex::ThreadUtility::InvokeAwaitingCallbacks();
    engine::MainThreadQueue::Drain();
    EXPECT_EQ(Talvex::Core::InitializationSucceeded.count(), 0u) << "no handler of the last run is left";
}

TEST(Core, ThePumpStartsServicesAfterTheFirstSceneStartsAndDrainsTheQueues) {
    TempDir dir{"tp-core"};
    Talvex::Core core({.folders = {.data = dir.path()}, .persistentSettings = false});
    auto counter = core.services().Register(std::make_shared<Counter>());
    int hostSucceeded = 0;
    auto sub = Talvex::Core::InitializationSucceeded.Subscribe([&] { ++hostSucceeded; });

    engine::World world;
    core.Attach(world);
    core.Attach(world);  // once per world
    StartProbe* probe = world.CreateObject("probe")->AddComponent<StartProbe>();

    int fromWorker = 0, fromEngine = 0;
    // The counters are captured by reference and changed later on the main thread, not by the
    // worker, so they need no lock.
    std::thread([&] {
        Talvex::ThreadUtility::ExecuteOnMainThread([&] { ++fromWorker; });
        engine::MainThreadQueue::Post([&] { ++fromEngine; });
    }).join();

    // One step covers the whole start-up: the probe's Start finds the service registered but not
    // initialised, then the host starts its services and raises its event. By the time the step
    // returns, the callbacks from both queues have run as well.
    world.Step(1.0 / 60);
    EXPECT_TRUE(probe->found);
    EXPECT_FALSE(probe->initializedAtStart);
    EXPECT_FALSE(probe->hostInitializedAtStart);
    EXPECT_TRUE(counter->IsInitialized());
    EXPECT_TRUE(Talvex::Core::IsInitialized());
    EXPECT_EQ(hostSucceeded, 1);
    EXPECT_EQ(fromWorker, 1);
    EXPECT_EQ(fromEngine, 1);

    world.Step(1.0 / 60);
    EXPECT_EQ(hostSucceeded, 1);
    EXPECT_EQ(fromWorker, 1) << "each callback runs once";

    int willDeinitialize = 0;
    auto sub2 = Talvex::Core::WillDeinitialize.Subscribe([&] {
        ++willDeinitialize;
        EXPECT_TRUE(counter->IsInitialized()) << "raised before the services are released";
    });
    core.Shutdown();
    EXPECT_EQ(willDeinitialize, 1);
    // The local pointer keeps the service alive past the shutdown, so its flag can still be read
    // here.
    EXPECT_FALSE(counter->IsInitialized());
    EXPECT_TRUE(Talvex::Core::IsDeinitializing());
}

}  // namespace
