/*
 * Maps output names to factories that build the outputs, behind one mutex shared by registration,
 * lookup and creation. A name to be created passes through the former-name table first, in a
 * single step, and the result is the key into the factory table.
 */
#include "framework/logging/OutputRegistry.h"

#include "engine/core/Log.h"
#include "framework/logging/ConsoleOutput.h"
#include "framework/logging/EngineLogOutput.h"

#include <map>
#include <mutex>

namespace Talvex::FilteredLogger {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, OutputRegistry::Factory, std::less<>> factories;
    std::map<std::string, std::string, std::less<>> formerNames;

    Registry() {
        factories[EngineLogOutput::FullName] = [] { return std::make_shared<EngineLogOutput>(); };
        formerNames[EngineLogOutput::FormerName] = EngineLogOutput::FullName;
        factories[ConsoleOutput::FullName] = [] { return std::make_shared<ConsoleOutput>(); };
        formerNames[ConsoleOutput::FormerName] = ConsoleOutput::FullName;
    }

    std::string ResolveLocked(std::string_view name) const {
        if (const auto it = formerNames.find(name); it != formerNames.end()) return it->second;
        return std::string(name);
    }
};

Registry& TheRegistry() {
    // Built on first use, so registration works even from another file's static initializers; C++
    // makes this initialization thread-safe.
    static Registry registry;
    return registry;
}

}  // namespace

void OutputRegistry::Register(std::string fullName, Factory factory, std::vector<std::string> formerNames) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Former names take copies of fullName, so this loop has to come before the move below.
    for (auto& former : formerNames) r.formerNames[std::move(former)] = fullName;
    r.factories[std::move(fullName)] = std::move(factory);
}

void OutputRegistry::Unregister(std::string_view fullName) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Former names stay mapped, so Create with one of them then finds no factory and returns null.
    if (const auto it = r.factories.find(fullName); it != r.factories.end()) r.factories.erase(it);
}

std::string OutputRegistry::Resolve(std::string_view name) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.ResolveLocked(name);
}

std::shared_ptr<ILoggerOutput> OutputRegistry::Create(std::string_view name) {
    Factory factory;
    {
        auto& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        const auto it = r.factories.find(r.ResolveLocked(name));
        if (it == r.factories.end()) return nullptr;
        // Copied so that it can run without the lock: a factory may itself use the registry, and a
        // concurrent Unregister can't destroy it mid-call.
        factory = it->second;
    }
    try {
        return factory ? factory() : nullptr;
    } catch (const std::exception& e) {
        engine::Log::Error("Logger output '{}' could not be created: {}", name, e.what());
        return nullptr;
    }
}

}  // namespace Talvex::FilteredLogger
