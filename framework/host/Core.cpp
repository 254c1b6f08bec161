/*
 * Sets up process-wide state in the constructor, runs the services from a per-frame pump and takes
 * everything down in the destructor. Folders are resolved early because the content root,
 * configuration store, application paths and settings derive from them; services start after all
 * that and stop before any of it goes. The registry's notifications are forwarded to the static
 * ones, so subscribers need no host instance, but they must subscribe after construction, which
 * clears earlier subscribers.
 */
#include "framework/host/Core.h"

#include <fmt/format.h>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "framework/logging/Log.h"
#include "framework/logging/LoggerConfiguratorService.h"
#include "framework/utility/Application.h"
#include "framework/utility/ThreadUtility.h"

namespace Talvex {
namespace {

Core* g_current = nullptr;

const engine::ProcessState::Entry kReset{"framework.core", [] {
                                             Core::InitializationSucceeded.Clear();
                                             Core::WillDeinitialize.Clear();
                                         }};

BuildKind CompiledBuildKind() {
#ifdef NDEBUG
    return BuildKind::Release;
#else
    return BuildKind::Development;
#endif
}

}  // namespace

engine::Notification<> Core::InitializationSucceeded;
engine::Notification<> Core::WillDeinitialize;

// Per frame, before Update: the services start on the first frame (the scene's Start callbacks have
// run by then), then the main-thread queues are drained and service time-outs checked.
class Core::FramePump final : public engine::WorldSystem {
public:
    FramePump(Core& core, engine::World& world) : core_(core), world_(world) {}
    void PreUpdate() override {
        const double now = world_.time().realtimeSinceStartup;
        if (!started_) {
            // Set before the call, so a start-up that throws or re-enters this method is not run a
            // second time on a later frame.
            started_ = true;
            core_.InitializeServices(now);
        }
        core_.Pump(now);
    }

private:
    Core& core_;
    engine::World& world_;
    bool started_ = false;
};

// The build kind is read from options_, not from the parameter, which has been moved from by then;
// this relies on options_ being declared before buildKind_.
Core::Core(HostOptions options)
    : options_(std::move(options)), buildKind_(options_.buildKind.value_or(CompiledBuildKind())) {
    if (g_current) Log::Error("[Core] A second framework host was created while one is alive; the newer one wins");
    engine::ProcessState::ResetAll();
    ThreadUtility::SetMainThreadId();
    SetCurrentBuildKind(buildKind_);
    engine::Random::Global().Seed(options_.seed);

    folders_ = ResolveFolders(options_.folders);
    engine::Content::SetRoot(folders_.content);
    engine::Content::ClearCache();
    engine::Content::ClearIssues();
    ConfigurationStore& config = ConfigurationStore::Shared();
    config.SetDirectory(folders_.config());
    config.SetOverrideDirectory(folders_.configOverride());

    // The runtime source is stored beyond this constructor, so it captures copies and does not
    // depend on the host's members staying alive.
    const Folders folders = folders_;
    // Each kind other than Release counts as a development build for the application values.
    const bool development = buildKind_ != BuildKind::Release;
    Application::SetRuntimeSource([folders, development] {
        ApplicationRuntimeValues values;
        values.dataPath = folders.content.string();
        values.streamingAssetsPath = values.dataPath;
        values.persistentDataPath = folders.data.string();
        values.temporaryCachePath = folders.cache.string();
        values.applicationIsPlaying = true;
        values.isDevelopmentBuild = development;
        return values;
    });
    Application::CacheRuntimeValues();

    // A release run shows only warnings and errors, from the engine log as from the framework's.
    engine::Log::SetConsoleLevel(buildKind_ == BuildKind::Release ? engine::LogLevel::Warning : engine::LogLevel::Info);
    Log::ReloadConfigurations();

    if (options_.persistentSettings)
        engine::Settings::Open(folders_.data);
    else
        engine::Settings::UseInMemory();

    g_current = this;
    succeeded_ = registry_.InitializationSucceeded.Subscribe([] { Core::InitializationSucceeded.Raise(); });
    willDeinitialize_ = registry_.WillDeinitialize.Subscribe([] { Core::WillDeinitialize.Raise(); });
    registry_.Register<FilteredLogger::LoggerConfiguratorService>(
        std::make_shared<FilteredLogger::LoggerConfiguratorService>(), {}, "LoggerConfiguratorService");
}

Core::~Core() {
    // Services stop first, while the settings store and the configuration folders are still in
    // place for whatever they do on the way out.
    Shutdown();
    engine::Settings::Close();
    ConfigurationStore& config = ConfigurationStore::Shared();
    config.SetDirectory(ConfigurationStore::DefaultDirectory());
    config.SetOverrideDirectory({});
    Application::SetRuntimeSource({});
    Application::CacheRuntimeValues();
    engine::ProcessState::ResetAll();
    // Cleared last, so Current() still reaches the host while its services deinitialise. The
    // comparison keeps an older host from clearing the pointer of a newer one.
    if (g_current == this) g_current = nullptr;
}

void Core::Attach(engine::World& world) {
    // A second call for the same world does nothing, so queues are not drained twice a frame. The
    // pump holds a reference to this host, so the world must not be updated after the host is
    // gone.
    if (world.GetSystem<FramePump>()) return;
    world.AddSystem(std::make_unique<FramePump>(*this, world));
}

void Core::InitializeServices(double realNow) { registry_.InitializeAll(realNow); }

void Core::Pump(double realNow) {
    // Queued callbacks run before the registry's tick, so a service that one of them completes in
    // this frame is complete before its time-out is checked.
    ThreadUtility::InvokeAwaitingCallbacks();
    engine::MainThreadQueue::Drain();
    registry_.Tick(realNow);
}

void Core::Shutdown() {
    if (shutDown_) return;
    // Set before the registry is called, so neither the destructor after an explicit Shutdown nor
    // a nested call deinitialises the services again.
    shutDown_ = true;
    registry_.DeinitializeAll();
}

Core* Core::Current() { return g_current; }

bool Core::IsInitialized() { return g_current && g_current->registry_.IsInitialized(); }

bool Core::IsDeinitializing() { return g_current && g_current->registry_.IsDeinitializing(); }

}  // namespace Talvex
