/*
 * Keeps text settings in a map with a list of watchers beside it, both guarded by one mutex. Set
 * stores the value, then calls the watchers registered for exactly that path.
 */
#include "framework/utility/DiagnosticsConfig.h"

namespace Talvex {

void DiagnosticsValues::Set(std::string_view path, std::string value) {
    std::vector<Watcher> toNotify;
    {
        std::lock_guard lock(mutex_);
        values_[std::string(path)] = value;
        for (const auto& entry : watchers_)
            if (entry.path == path) toNotify.push_back(entry.watcher);
    }
    // Runs on copies with the mutex released, so a watcher may call GetValue, Watch or Unwatch
    // without deadlock; one removed meanwhile can still get this call.
    for (const auto& watcher : toNotify) watcher(value);
}

std::optional<std::string> DiagnosticsValues::GetValue(std::string_view path) const {
    std::lock_guard lock(mutex_);
    if (const auto it = values_.find(path); it != values_.end()) return it->second;
    return std::nullopt;
}

int DiagnosticsValues::Watch(std::string_view path, Watcher onChanged) {
    std::lock_guard lock(mutex_);
    const int id = nextId_++;
    watchers_.push_back({id, std::string(path), std::move(onChanged)});
    return id;
}

void DiagnosticsValues::Unwatch(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(watchers_, [id](const Entry& e) { return e.id == id; });
}

}  // namespace Talvex
