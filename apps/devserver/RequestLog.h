#pragma once
// Every request the development server receives, as one JSON line each ("method", "path",
// "query", "body"; a JSON body is kept as JSON), in memory and, when a file is given, appended
// to it at once so a test can read what arrived while the server runs. A non-zero advertising
// identifier in a body is replaced by "(removed)".
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

class RequestLog {
public:
    // An empty path keeps the lines in memory only.
    explicit RequestLog(const std::filesystem::path& file);

    void Record(const std::string& method, const std::string& path, const std::string& query, const std::string& body);
    std::vector<nlohmann::json> Lines() const;

private:
    mutable std::mutex mutex_;
    std::ofstream out_;
    std::vector<nlohmann::json> lines_;
};

}  // namespace devserver
