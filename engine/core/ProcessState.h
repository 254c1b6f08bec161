#pragma once
// Process-wide values that a fresh run must start without: scene singletons' `instance`, run-state
// statics, process-wide notifications, pending delayed calls, queued callbacks.
//
// Each subsystem adds the reset of its own values once, from a static initialiser in the file that
// owns them:
//     static const engine::ProcessState::Entry kReset{"game.level", [] { LevelManager::currentLevel = 0; }};
// The framework host runs every reset when a run starts and when it ends, so a test, a benchmark or a
// second game in one process starts clean. Resets run in registration order; they must only put
// values back, never log or touch other subsystems.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ProcessState {
public:
    struct Entry {
        Entry(std::string_view name, std::function<void()> reset);
    };

    static void Add(std::string_view name, std::function<void()> reset);
    // Runs every registered reset. Main thread only, with no world running.
    static void ResetAll();
    // The names of the registered resets, in order.
    static std::vector<std::string> Names();
};

}  // namespace engine
