/*
 * Keeps one Entry per registered service and moves it from Waiting through Pending to Succeeded or
 * Failed. InitializeAll starts the entries in order; results come from a direct call, from an
 * asynchronous callback, or from Tick when the deadline has passed. They all go through Settle,
 * and CheckSettled then closes start-up once no entry is open. Nothing here takes a lock, so calls
 * and callbacks have to arrive on one thread.
 */
#include "framework/host/ServiceRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>

#include <fmt/format.h>

#include "framework/logging/Log.h"

namespace Talvex {
namespace {

// __cxa_demangle allocates the text with malloc, hence the free; when it fails, the raw type name
// is used.
std::string Readable(const std::type_index& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : type.name();
    std::free(name);
    return text;
}

}  // namespace

struct ServiceRegistry::Entry {
    enum class State { Waiting, Pending, Succeeded, Failed };
    std::shared_ptr<ICoreServiceBase> service;
    AsyncCoreService* async = nullptr;
    ServiceOptions options;
    std::string name;
    State state = State::Waiting;
    double deadline = 0;
};

ServiceRegistry::ServiceRegistry() = default;

// alive_ is declared after entries_ and so is destroyed first: a callback fired while the services
// are being destroyed already finds the weak pointer expired.
ServiceRegistry::~ServiceRegistry() { *alive_ = false; }

bool ServiceRegistry::Add(std::shared_ptr<ICoreServiceBase> service, std::vector<Key> keys, ServiceOptions options,
                          std::string name) {
    if (!service) return false;
    // Register puts the concrete type first in the list, so keys is not empty and the default name
    // is that type's.
    if (name.empty()) name = Readable(keys.front().type);
    // All kinds are checked before anything is stored, so a refusal leaves no half-registered
    // service.
    for (const Key& key : keys) {
        if (Find(key.type)) {
            Log::Error(fmt::format("[Core] A service of kind {} is already registered; {} is not added",
                                   Readable(key.type), name));
            return false;
        }
    }
    if (started_) {
        Log::Warning(fmt::format("[Core] {} registered after start-up: it is handed out but not initialised", name));
    }
    auto entry = std::make_unique<Entry>();
    // Must come before the move below, which empties service. The pointer stays valid because the
    // entry shares ownership; it is null for a synchronous service.
    entry->async = dynamic_cast<AsyncCoreService*>(service.get());
    entry->service = std::move(service);
    entry->options = options;
    entry->name = std::move(name);
    entries_.push_back(std::move(entry));
    for (Key& key : keys) keys_.push_back(std::move(key));
    return true;
}

// Each pointer was cast to its own kind before its type was erased, so Get may cast it straight
// back to that kind.
std::shared_ptr<void> ServiceRegistry::Find(std::type_index type) const {
    for (const Key& key : keys_)
        if (key.type == type) return key.pointer;
    return nullptr;
}

std::size_t ServiceRegistry::size() const { return entries_.size(); }

std::vector<std::string> ServiceRegistry::FailedServices() const {
    std::vector<std::string> names;
    for (const auto& e : entries_)
        if (e->state == Entry::State::Failed) names.push_back(e->name);
    return names;
}

void ServiceRegistry::InitializeAll(double now) {
    if (started_ || deinitializing_) return;
    started_ = true;
    // By index: a service's start may look others up, never register new ones here.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (entry.service->IsInitialized()) {
            Settle(entry, true, "");
            continue;
        }
        // Set before the start call, because the callback may run inside InitializeAsync and
        // ignores entries that are not Pending.
        entry.state = Entry::State::Pending;
        try {
            if (entry.async) {
                // Started at 10 with a time-out of 30, the entry fails at the first Tick where now
                // is 40 or more.
                entry.deadline = now + entry.options.timeoutSeconds;
                std::weak_ptr<bool> alive = alive_;
                // Entries are held by unique_ptr, so this address survives growth of the vector.
                Entry* raw = &entry;
                entry.async->InitializeAsync([this, alive, raw](bool success) {
                    if (alive.expired() || raw->state != Entry::State::Pending) return;
                    Settle(*raw, success, "failed to initialise");
                    CheckSettled();
                });
            } else {
                entry.service->Initialize();
                Settle(entry, entry.service->IsInitialized(), "failed to initialise");
            }
        } catch (const std::exception& e) {
            Log::Error(fmt::format("[Core] {} threw while initialising: {}", entry.name, e.what()));
            Settle(entry, false, "failed to initialise");
        }
    }
    CheckSettled();
}

void ServiceRegistry::Tick(double now) {
    if (!started_ || settled_) return;
    for (const auto& e : entries_) {
        if (e->state == Entry::State::Pending && e->async && now >= e->deadline)
            Settle(*e, false, "did not finish initialising in time");
    }
    CheckSettled();
}

void ServiceRegistry::Settle(Entry& entry, bool success, const char* how) {
    // The first result stands; a second one neither changes the state nor logs again.
    if (entry.state == Entry::State::Succeeded || entry.state == Entry::State::Failed) return;
    entry.state = success ? Entry::State::Succeeded : Entry::State::Failed;
    if (success) return;
    if (entry.options.required)
        Log::Error(fmt::format("[Core] Required service {} {}; the framework stays uninitialised", entry.name, how));
    else
        Log::Warning(fmt::format("[Core] Optional service {} {}; going on without it", entry.name, how));
}

void ServiceRegistry::CheckSettled() {
    if (settled_ || !started_ || deinitializing_) return;
    bool requiredFailed = false;
    for (const auto& e : entries_) {
        // Waiting counts as open too: a callback during InitializeAll can get here before later
        // entries have been started.
        if (e->state == Entry::State::Pending || e->state == Entry::State::Waiting) return;
        requiredFailed = requiredFailed || (e->state == Entry::State::Failed && e->options.required);
    }
    // Both flags are set before the raise, so a handler sees the registry initialised and a nested
    // call returns early. After a required failure settled_ alone is set, which ends the time-out
    // checks.
    settled_ = true;
    if (requiredFailed) return;
    initialized_ = true;
    InitializationSucceeded.Raise();
}

void ServiceRegistry::DeinitializeAll() {
    if (deinitializing_) return;
    deinitializing_ = true;
    WillDeinitialize.Raise();
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        Entry& entry = **it;
        const bool pending = entry.async && entry.async->IsInitializing();
        // Asks the service itself, not entry.state, so one that timed out but is still starting,
        // or finished late, is deinitialised as well.
        if (!entry.service->IsInitialized() && !pending) continue;
        try {
            entry.service->Deinitialize();
        } catch (const std::exception& e) {
            Log::Error(fmt::format("[Core] {} threw while deinitialising: {}", entry.name, e.what()));
        }
    }
    initialized_ = false;
}

}  // namespace Talvex
