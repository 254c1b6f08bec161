/*
 * Keeps one process-wide list of named reset callbacks behind a mutex. Static initialisers append
 * to it, and a reset pass runs the callbacks in that order.
 */
#include "engine/core/ProcessState.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

struct Registered {
    std::string name;
    std::function<void()> reset;
};

struct Registry {
    std::mutex mutex;
    std::vector<Registered> entries;
};

Registry& TheRegistry() {
    // Built on first use, so registration works whichever file's static initialisers run first.
    static Registry registry;
    return registry;
}

}  // namespace

ProcessState::Entry::Entry(std::string_view name, std::function<void()> reset) {
    ProcessState::Add(name, std::move(reset));
}

void ProcessState::Add(std::string_view name, std::function<void()> reset) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.entries.push_back({std::string(name), std::move(reset)});
}

void ProcessState::ResetAll() {
    std::vector<Registered> entries;
    {
        auto& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        // Copied so the callbacks run unlocked: one that called Add or Names would otherwise lock
        // this non-recursive mutex twice.
        entries = r.entries;
    }
    for (const auto& e : entries) e.reset();
}

std::vector<std::string> ProcessState::Names() {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    names.reserve(r.entries.size());
    for (const auto& e : r.entries) names.push_back(e.name);
    return names;
}

}  // namespace engine
