#pragma once
// The framework's configuration store: named configuration nodes, one JSON file per node key
// (<directory>/<key>.json, e.g. "logger.json", "CrossPromo.Plovo.json").
//
//   auto node = Talvex::Core::Config().GetDeserializedPropertyTree<MyConfigNode>("my-key");
//   if (!node) { /* the node is absent: the owner decides what that means */ }
//
// A node that is missing, unreadable, not valid JSON or not a JSON object reads as absent; every
// such problem except a plain missing file is logged with the file's path. Files are read once and
// kept until the directory changes or Reload() is called. Safe to use from any thread.
#include "framework/host/ConfigNodeReader.h"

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
    // TP_CONTENT_DIR + "/config" when that variable is set, else the content folder the build was made from.
    static std::filesystem::path DefaultDirectory();

    ConfigurationStore();
    explicit ConfigurationStore(std::filesystem::path directory);

    std::filesystem::path Directory() const;
    void SetDirectory(std::filesystem::path directory);
    // Forgets every node read so far; the next read goes to the files again.
    void Reload();

    bool HasNode(std::string_view key) const { return GetNode(key).has_value(); }
    std::optional<nlohmann::json> GetNode(std::string_view key) const;

    // The node read into T (default-constructed, then T::Read, then T::Validate when it has one).
    template <class T> std::optional<T> GetDeserializedPropertyTree(std::string_view key) const {
        const auto json = GetNode(key);
        if (!json) return std::nullopt;
        T node{};
        node.Read(ConfigNodeReader(*json, std::string(key)));
        if constexpr (requires { node.Validate(); }) node.Validate();
        return node;
    }

    // Keys are names, never paths: anything that could leave the directory is refused.
    static bool IsValidKey(std::string_view key);

private:
    std::optional<nlohmann::json> LoadFile(std::string_view key) const;

    mutable std::mutex mutex_;
    std::filesystem::path directory_;
    mutable std::map<std::string, std::optional<nlohmann::json>, std::less<>> cache_;
};

}  // namespace Talvex
