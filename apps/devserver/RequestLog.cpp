/*
 * Turns each request into one JSON object, then writes it to the optional file and keeps it in
 * memory under a single mutex, so both hold the lines in the same order.
 */
#include "apps/devserver/RequestLog.h"

namespace devserver {
namespace {

constexpr const char* kZeroIdentifier = "00000000-0000-0000-0000-000000000000";

}  // namespace

RequestLog::RequestLog(const std::filesystem::path& file) {
    if (!file.empty()) out_.open(file, std::ios::app);
}

void RequestLog::Record(const std::string& method, const std::string& path, const std::string& query,
                        const std::string& body) {
    nlohmann::json line{{"method", method}, {"path", path}, {"query", query}};
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (!body.empty() && !json.is_discarded()) {
        if (json.is_object() && json.contains("idfa") && json["idfa"] != kZeroIdentifier) json["idfa"] = "(removed)";
        line["body"] = std::move(json);
    } else {
        // An empty body or one that is not JSON is kept as plain text.
        line["body"] = body;
    }
    std::lock_guard lock(mutex_);
    if (out_.is_open()) {
        // Bytes that are not valid UTF-8 are replaced; the default handler would throw on a binary
        // body.
        out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        out_.flush();
    }
    lines_.push_back(std::move(line));
}

std::vector<nlohmann::json> RequestLog::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

}  // namespace devserver
