/*
 * Builds the answer to a queue query from JSON lists on disk. QueueAnswer checks the body, walks a
 * fixed table of units and has List read the file of each unit asked for; List puts the server's
 * address into the strings before handing the list back. Nothing is cached, so an edited file
 * shows in the next answer.
 */
#include "apps/devserver/Campaigns.h"

#include <fstream>
#include <stdexcept>

namespace devserver {
namespace {

void ReplaceServer(nlohmann::json& value, const std::string& address) {
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        // The search goes on behind the inserted address, so the loop ends even if the address
        // itself held the placeholder.
        for (auto at = text.find("{server}"); at != std::string::npos; at = text.find("{server}", at + address.size()))
            text.replace(at, 8, address);
        value = text;
    } else if (value.is_structured()) {
        for (auto& item : value) ReplaceServer(item, address);
    }
}

struct UnitList {
    const char* adUnit;  // as the query names it
    const char* key;     // in queueAdUnits
    const char* file;
};

constexpr UnitList kUnits[] = {{"banner", "banners", "banners.json"},
                               {"video", "embeddedSquares", "embeddedSquares.json"},
                               {"interstitial", "interstitials", "interstitials.json"},
                               {"rewarded", "rewarded", "rewarded.json"}};

}  // namespace

Campaigns::Campaigns(std::filesystem::path campaignsFolder) : folder_(std::move(campaignsFolder)) {}

nlohmann::json Campaigns::List(const char* file, const std::string& serverAddress) const {
    std::ifstream in(folder_ / file);
    if (!in) return nlohmann::json::array();
    // With exceptions off, broken JSON comes back as a discarded value; that is no array, so it
    // ends as an empty list just like a missing file.
    auto list = nlohmann::json::parse(in, nullptr, false);
    if (!list.is_array()) return nlohmann::json::array();
    ReplaceServer(list, serverAddress);
    return list;
}

nlohmann::json Campaigns::QueueAnswer(const std::string& queryBody, const std::string& serverAddress) const {
    const auto query = nlohmann::json::parse(queryBody, nullptr, false);
    if (!query.is_object() || !query.contains("adUnits") || !query["adUnits"].is_array())
        throw std::invalid_argument("the body is no queue query (a JSON object with an adUnits list)");
    nlohmann::json units = nlohmann::json::object();
    for (const UnitList& unit : kUnits) {
        for (const auto& asked : query["adUnits"]) {
            if (asked.is_string() && asked.get<std::string>() == unit.adUnit) {
                // A unit asked for twice is read once, and one not asked for gets no key at all.
                units[unit.key] = List(unit.file, serverAddress);
                break;
            }
        }
    }
    // A missing or non-string appId is echoed as an empty string, not refused.
    const auto appId = query.find("appId");
    return {{"appId", appId != query.end() && appId->is_string() ? appId->get<std::string>() : std::string()},
            {"queueAdUnits", units}};
}

}  // namespace devserver
