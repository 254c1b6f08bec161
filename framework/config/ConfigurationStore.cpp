/*
 * Serves configuration nodes from JSON files through a cache that threads share. GetNode tries the
 * cache, then the override folder, then the shipped one, and stores the outcome even when it is
 * absent, so a missing file is looked for once. One mutex guards both folders and the cache;
 * LoadFile takes no lock itself and runs while GetNode holds it.
 */
#include "framework/config/ConfigurationStore.h"

#include "engine/core/Content.h"
#include "engine/core/Log.h"

#include <system_error>

namespace Talvex {
namespace {

// Nodes are a few levels deep; a file nested far deeper is hostile or broken, and copying such a
// tree (every read hands out a copy) would recurse once per level.
constexpr int kMaxNodeDepth = 64;

}  // namespace

ConfigurationStore& ConfigurationStore::Shared() {
    // Deliberately leaked: code that logs during static destruction still finds its configuration.
    static auto* store = new ConfigurationStore();
    return *store;
}

std::filesystem::path ConfigurationStore::DefaultDirectory() {
    return std::filesystem::path(TP_DEFAULT_CONTENT_DIR) / "config";
}

ConfigurationStore::ConfigurationStore() : ConfigurationStore(DefaultDirectory()) {}

ConfigurationStore::ConfigurationStore(std::filesystem::path directory, std::filesystem::path overrideDirectory)
    : directory_(std::move(directory)), overrideDirectory_(std::move(overrideDirectory)) {}

std::filesystem::path ConfigurationStore::Directory() const {
    // The path is copied under the lock, hence the return by value: a reference would be read
    // after the lock is released.
    std::lock_guard lock(mutex_);
    return directory_;
}

std::filesystem::path ConfigurationStore::OverrideDirectory() const {
    std::lock_guard lock(mutex_);
    return overrideDirectory_;
}

void ConfigurationStore::SetDirectory(std::filesystem::path directory) {
    std::lock_guard lock(mutex_);
    directory_ = std::move(directory);
    // Cleared under the same lock as the folder change, so no reader can pair the new folder with
    // nodes from the old one.
    cache_.clear();
}

void ConfigurationStore::SetOverrideDirectory(std::filesystem::path directory) {
    std::lock_guard lock(mutex_);
    overrideDirectory_ = std::move(directory);
    cache_.clear();
}

void ConfigurationStore::Reload() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

bool ConfigurationStore::IsValidKey(std::string_view key) {
    // The key becomes a file name in LoadFile. Dots inside it are fine: "a.b" reads "a.b.json".
    if (key.empty() || key == "." || key == "..") return false;
    for (const char c : key) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

void ConfigurationStore::ReportUpgrade(std::string_view key) {
    engine::Log::Info("Configuration node '{}' was upgraded from an earlier version", key);
}

std::optional<nlohmann::json> ConfigurationStore::GetNode(std::string_view key) const {
    // Held through the file reads too, so two threads asking for the same new key load it once.
    // The mutex is not recursive: code called from here must not come back to this store.
    std::lock_guard lock(mutex_);
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
    // Refused keys are not cached, so each request for one logs again.
    if (!IsValidKey(key)) {
        engine::Log::Error("Configuration node key '{}' is not a valid name; the node reads as absent", key);
        return std::nullopt;
    }
    std::optional<nlohmann::json> node;
    // An override replaces the whole node; its fields are not merged with the shipped ones.
    if (!overrideDirectory_.empty()) node = LoadFile(overrideDirectory_, key);
    if (!node) node = LoadFile(directory_, key);
    cache_.emplace(std::string(key), node);
    return node;
}

std::optional<nlohmann::json> ConfigurationStore::LoadFile(const std::filesystem::path& directory,
                                                           std::string_view key) const {
    const auto path = directory / (std::string(key) + ".json");
    std::error_code ec;
    // With the error code overload, a failed status query answers false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;

    const std::optional<std::string> text = engine::ReadRegularFile(path);
    if (!text) {
        engine::Log::Error("Configuration node '{}' cannot be read from {}; the file is skipped", key, path.string());
        return std::nullopt;
    }
    nlohmann::json json;
    bool tooDeep = false;
    try {
        // The parser itself keeps its own stack; containers past the bound are dropped as they are
        // met, so the deep part is never built, and the file is refused below.
        json = nlohmann::json::parse(*text, [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            // The outermost container has depth 0, so depths 0 to 63 make up the 64 levels allowed
            // and a container opening at depth 64 is the first one dropped.
            const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                               event == nlohmann::json::parse_event_t::array_start;
            const bool deep = opens && depth >= kMaxNodeDepth;
            tooDeep = tooDeep || deep;
            return !deep;
        });
    } catch (const nlohmann::json::exception& e) {
        engine::Log::Error("Configuration node '{}' in {} is not valid JSON ({}); the file is skipped", key,
                           path.string(), e.what());
        return std::nullopt;
    }
    if (tooDeep) {
        engine::Log::Error("Configuration node '{}' in {} nests deeper than {} levels; the file is skipped", key,
                           path.string(), kMaxNodeDepth);
        return std::nullopt;
    }
    // ConfigNodeReader looks fields up by name, which needs an object at the top.
    if (!json.is_object()) {
        engine::Log::Error("Configuration node '{}' in {} must be a JSON object but is {}; the file is skipped", key,
                           path.string(), json.type_name());
        return std::nullopt;
    }
    return json;
}

}  // namespace Talvex
