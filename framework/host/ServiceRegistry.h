#pragma once
// The host's services: one instance per service kind, handed out by kind, initialised in
// registration order and deinitialised in reverse.
//
//   registry.Register<ConsentService, IConsentService>(std::make_shared<ConsentService>());
//   auto consent = registry.Get<IConsentService>();   // nullptr when no such service is registered
//
// Get answers a registered service at once, initialised or not (start-up code looks services up
// before the host initialises them). InitializeAll starts every service in order without waiting
// for asynchronous ones; the registry is initialised once every service has settled. Optional
// services may fail (logged as a warning); a required one that fails is logged as an error and
// keeps the registry from reporting itself initialised. An asynchronous service that has not
// completed within its time-out counts as failed (its late result is ignored by the registry).
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Notification.h"
#include "framework/config/CoreService.h"

namespace Talvex {

struct ServiceOptions {
    bool required = false;
    // Seconds of real time an asynchronous service may take.
    double timeoutSeconds = 30;
};

class ServiceRegistry {
public:
    ServiceRegistry();
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    // Registers the service under T and under each of Also (its interfaces). A kind that is
    // already taken keeps its first service; the refusal is logged.
    template <class T, class... Also>
    std::shared_ptr<T> Register(std::shared_ptr<T> service, ServiceOptions options = {}, std::string name = {}) {
        std::vector<Key> keys{Key{typeid(T), std::static_pointer_cast<void>(service)}};
        (keys.push_back(Key{typeid(Also), std::static_pointer_cast<void>(std::static_pointer_cast<Also>(service))}),
         ...);
        if (!Add(std::static_pointer_cast<ICoreServiceBase>(service), std::move(keys), options, std::move(name)))
            return nullptr;
        return service;
    }

    template <class T>
    std::shared_ptr<T> Get() const {
        return std::static_pointer_cast<T>(Find(typeid(T)));
    }

    // Starts every service's initialisation, in registration order; `now` is real seconds.
    void InitializeAll(double now);
    // Checks time-outs; `now` is real seconds. Call once per frame.
    void Tick(double now);
    // Raises WillDeinitialize, then deinitialises every service in reverse registration order.
    void DeinitializeAll();

    bool IsInitialized() const { return initialized_; }
    bool IsInitializing() const { return started_ && !settled_; }
    bool IsDeinitializing() const { return deinitializing_; }
    // The services that failed or timed out, by name, in order.
    std::vector<std::string> FailedServices() const;
    std::size_t size() const;

    // Raised once, when every service has settled and no required one failed.
    engine::Notification<> InitializationSucceeded;
    engine::Notification<> WillDeinitialize;

private:
    struct Key {
        std::type_index type;
        std::shared_ptr<void> pointer;
    };
    struct Entry;

    bool Add(std::shared_ptr<ICoreServiceBase> service, std::vector<Key> keys, ServiceOptions options,
             std::string name);
    std::shared_ptr<void> Find(std::type_index type) const;
    void Settle(Entry& entry, bool success, const char* how);
    void CheckSettled();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<Key> keys_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool started_ = false;
    bool settled_ = false;
    bool initialized_ = false;
    bool deinitializing_ = false;
};

}  // namespace Talvex
