/*
 * Keeps a process-wide, mutex-guarded list of named loader factories and turns it into loader
 * objects on request. Registration edits the list in place, while CreateAll works from a copy, so
 * the factories run with the mutex released. A factory that throws a std::exception, is empty or
 * returns null costs only its own loader.
 */
#include "framework/logging/LoaderRegistry.h"

#include "engine/core/Log.h"
#include "framework/logging/LoggerConfiguratorOutputLoader.h"

#include <mutex>

namespace Talvex::FilteredLogger {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::pair<std::string, LoaderRegistry::Factory>> factories;

    Registry() {
        factories.emplace_back(LoggerConfiguratorOutputLoader::FullName,
                               [] { return std::make_unique<LoggerConfiguratorOutputLoader>(); });
    }
};

Registry& TheRegistry() {
    // Built on first use, so a registration made from a static initializer elsewhere finds it
    // ready.
    static Registry registry;
    return registry;
}

}  // namespace

void LoaderRegistry::Register(std::string name, Factory factory) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (auto& [existing, f] : r.factories) {
        if (existing == name) {
            // Replacing in place keeps the name's position, and so its turn in CreateAll.
            f = std::move(factory);
            return;
        }
    }
    r.factories.emplace_back(std::move(name), std::move(factory));
}

void LoaderRegistry::Unregister(std::string_view name) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.factories, [&](const auto& e) { return e.first == name; });
}

std::vector<std::unique_ptr<ILoggerOutputConfigLoader>> LoaderRegistry::CreateAll() {
    std::vector<std::pair<std::string, Factory>> factories;
    {
        auto& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        // Copied so that a factory may itself call Register or Unregister, which would otherwise
        // lock this mutex a second time.
        factories = r.factories;
    }
    std::vector<std::unique_ptr<ILoggerOutputConfigLoader>> loaders;
    for (auto& [name, factory] : factories) {
        try {
            if (auto loader = factory ? factory() : nullptr) loaders.push_back(std::move(loader));
        } catch (const std::exception& e) {
            engine::Log::Error("Logger configuration loader '{}' could not be created: {}", name, e.what());
        }
    }
    return loaders;
}

}  // namespace Talvex::FilteredLogger
