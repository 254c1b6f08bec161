#pragma once
// The sample campaign a development server answers the ad server's queue query from: one JSON
// list per ad unit under "<data>/campaigns/" ("banners.json", "embeddedSquares.json",
// "interstitials.json", "rewarded.json"), elements as the ad server sends them. "{server}" in any
// string stands for the server's own address, so creatives and tracking links point back at it.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

class Campaigns {
public:
    explicit Campaigns(std::filesystem::path campaignsFolder);

    // The queue answer for a query body: the lists of the units it asks for ("banner", "video",
    // "interstitial", "rewarded"), with its appId echoed. Throws std::invalid_argument for a body
    // that is no queue query.
    nlohmann::json QueueAnswer(const std::string& queryBody, const std::string& serverAddress) const;

private:
    nlohmann::json List(const char* file, const std::string& serverAddress) const;

    std::filesystem::path folder_;
};

}  // namespace devserver
