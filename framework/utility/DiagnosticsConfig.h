#pragma once
// A watched source of diagnostic settings (text values by path), such as "throwExceptions".
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Talvex {

class IDiagnosticsConfig {
public:
    using Watcher = std::function<void(const std::string& value)>;
    virtual ~IDiagnosticsConfig() = default;
    virtual std::optional<std::string> GetValue(std::string_view path) const = 0;
    // Returns an id for Unwatch.
    virtual int Watch(std::string_view path, Watcher onChanged) = 0;
    virtual void Unwatch(int id) = 0;
};

// Diagnostic settings held in memory; Set notifies the watchers of that path.
class DiagnosticsValues final : public IDiagnosticsConfig {
public:
    void Set(std::string_view path, std::string value);

    std::optional<std::string> GetValue(std::string_view path) const override;
    int Watch(std::string_view path, Watcher onChanged) override;
    void Unwatch(int id) override;

private:
    struct Entry {
        int id;
        std::string path;
        Watcher watcher;
    };
    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> values_;
    std::vector<Entry> watchers_;
    int nextId_ = 1;
};

}  // namespace Talvex
