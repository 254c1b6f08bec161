#pragma once
// The framework host: the one composition root of a process. Programs, test fixtures and benchmarks
// create one `Talvex::Core` before anything else and destroy it last:
//
//   Talvex::Core core({.folders = {.data = dataDir}, .identity = kIdentity});
//   RegisterServices(core);           // the framework's and the SDK's services, one function above sdk/
//   core.Attach(world);               // the per-frame pump: main-thread queues, service start-up
//
// It owns, for its lifetime:
//   - the folders (content, data, cache: Folders.h), resolved once; the engine's content root, the
//     configuration store and the `Application` paths all read them;
//   - the settings store ("<data>/settings.sqlite"), and the configuration store (shipped nodes under
//     "<content>/config", overridable by "<data>/config/<key>.json");
//   - the build kind and the application's identity (product, version, package id);
//   - the logger's set-up: release builds print warnings and errors only;
//   - the service registry (ServiceRegistry.h), initialised after the first scene's start callbacks
//     and deinitialised in reverse order when the host goes;
//   - the reset of every process-wide value (engine::ProcessState) when it starts and when it ends.
// Only one host exists at a time; the static members below reach the current one.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Notification.h"
#include "framework/config/BuildKind.h"
#include "framework/config/ConfigurationStore.h"
#include "framework/host/Folders.h"
#include "framework/host/ServiceRegistry.h"

namespace engine {
class World;
}

namespace Talvex {

struct ApplicationIdentity {
    std::string productName = "truckpark";
    std::string version = "0.0.0";
    std::string packageId = "com.example.app";
};

struct HostOptions {
    FolderOptions folders;
    ApplicationIdentity identity;
    // The build's own kind when unset (release when compiled with NDEBUG).
    std::optional<BuildKind> buildKind;
    // False: an in-memory settings store (nothing written to the data folder).
    bool persistentSettings = true;
    // Seeds the engine's process-wide random generator.
    std::uint64_t seed = 1;
    // Base address of the services the SDK talks to (remote configuration, ad and asset servers),
    // such as a local development server; empty: none configured.
    std::string servicesUrl;
};

class Core {
public:
    explicit Core(HostOptions options = {});
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Adds the per-frame pump to the world (once per world). On its first frame, after the scene's
    // start callbacks, it initialises the services; every frame it drains the main-thread queues
    // (ThreadUtility's and the engine's) and checks service time-outs.
    void Attach(engine::World& world);
    // Initialises the services now (the pump does it on the first frame; tests call it directly).
    void InitializeServices(double realNow = 0);
    // One frame of the pump without a world: queues drained, time-outs checked at `realNow`.
    void Pump(double realNow);
    // Deinitialises the services (also done by the destructor).
    void Shutdown();

    ServiceRegistry& services() { return registry_; }
    const Folders& folders() const { return folders_; }
    const ApplicationIdentity& identity() const { return options_.identity; }
    BuildKind buildKind() const { return buildKind_; }
    const std::string& servicesUrl() const { return options_.servicesUrl; }

    // The host alive now, or nullptr.
    static Core* Current();
    static ConfigurationStore& Config() { return ConfigurationStore::Shared(); }
    // The service of kind T, or nullptr (no host, or no such service).
    template <class T>
    static std::shared_ptr<T> GetService() {
        Core* core = Current();
        return core ? core->registry_.Get<T>() : nullptr;
    }
    static bool IsInitialized();
    static bool IsDeinitializing();

    // Raised once when every service has settled (optional ones may have failed).
    static engine::Notification<> InitializationSucceeded;
    // Raised before the services are released.
    static engine::Notification<> WillDeinitialize;

private:
    class FramePump;

    HostOptions options_;
    Folders folders_;
    BuildKind buildKind_;
    ServiceRegistry registry_;
    engine::Subscription succeeded_;
    engine::Subscription willDeinitialize_;
    bool shutDown_ = false;
};

}  // namespace Talvex
