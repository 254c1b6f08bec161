#pragma once
// The framework's configuration store: named configuration nodes, one JSON file per node key
// (<directory>/<key>.json, e.g. "logger.json", "CrossPromo.Plovo.json").
//
//   auto node = Talvex::Core::Config().GetDeserializedPropertyTree<MyConfigNode>("my-key");
//   if (!node) { /* the node is absent: the owner decides what that means */ }
//
// Nodes are looked up in an optional override folder first (the player's data folder, so a
// tester or a support engineer can change a node without touching the shipped files), then in
// the shipped folder. A node that is missing everywhere (or is not a regular file) reads as absent.
// A file that is unreadable, not valid JSON, not a JSON object or nested more than 64 levels deep is
// logged with its path and skipped, so a broken override falls back to the shipped node. Files are
// read once and kept until a folder changes or Reload() is called. Safe to use from any thread.
//
// Reading into a record runs, in order: T::Read, then T::UpgradeVersion() when the record has one
// (it rewrites retired values and answers whether it changed anything), then T::Validate().
#include "framework/config/ConfigNodeReader.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Talvex {

class ConfigurationStore {
public:
    // The process's store. The framework host points it at the process's folders; before that it
    // reads the content folder the build was made from.
    static ConfigurationStore& Shared();
    // "<content folder the build was made from>/config".
    static std::filesystem::path DefaultDirectory();

    ConfigurationStore();
    explicit ConfigurationStore(std::filesystem::path directory, std::filesystem::path overrideDirectory = {});

    std::filesystem::path Directory() const;
    std::filesystem::path OverrideDirectory() const;
    void SetDirectory(std::filesystem::path directory);
    // An empty path turns the override folder off.
    void SetOverrideDirectory(std::filesystem::path directory);
    // Forgets every node read so far; the next read goes to the files again.
    void Reload();

    bool HasNode(std::string_view key) const { return GetNode(key).has_value(); }
    std::optional<nlohmann::json> GetNode(std::string_view key) const;

    template <class T>
    std::optional<T> GetDeserializedPropertyTree(std::string_view key) const {
        const auto json = GetNode(key);
        if (!json) return std::nullopt;
        T node{};
        node.Read(ConfigNodeReader(*json, std::string(key)));
        if constexpr (requires { node.UpgradeVersion(); }) {
            if (node.UpgradeVersion()) ReportUpgrade(key);
        }
        if constexpr (requires { node.Validate(); }) node.Validate();
        return node;
    }

    // Keys are names, never paths: anything that could leave the directory is refused.
    static bool IsValidKey(std::string_view key);

private:
    static void ReportUpgrade(std::string_view key);
    std::optional<nlohmann::json> LoadFile(const std::filesystem::path& directory, std::string_view key) const;

    mutable std::mutex mutex_;
    std::filesystem::path directory_;
    std::filesystem::path overrideDirectory_;
    mutable std::map<std::string, std::optional<nlohmann::json>, std::less<>> cache_;
};

}  // namespace Talvex
