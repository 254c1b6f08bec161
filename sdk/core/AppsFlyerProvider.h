#pragma once
// The attribution provider: starts the attribution SDK and turns its conversion callbacks into the
// analytics user properties "ad_network" and "campaign" and the stored "Mivex_ad_source".
//
// HasConversionData becomes true when conversion data or its failure arrives, or at the latest
// 10 s of real time after Initialize (then "ad_network" reads "unknown"); it stays true. A real
// result after the time-out still updates the properties and raises ReceivedConversionData again.
//
// Callback texts are logged as the callback's name and the keys they carry; values only for
// "af_status", "media_source" and "campaign" (the rest may identify the player).
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"

namespace Zentari::HyperCasual {

class AppsFlyerProvider : public engine::Component {
public:
    static constexpr double kConversionTimeoutSeconds = 10.0;
    static constexpr const char* kAdSourceKey = "Mivex_ad_source";

    bool HasConversionData = false;
    engine::Notification<> ReceivedConversionData;

    void Initialize(const std::string& appId, const std::string& devKey);
    void SetUninstallToken(const std::string& token);
    void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                               const std::map<std::string, std::string>& parameters);

    // The attribution SDK's callbacks.
    void onConversionDataSuccess(const std::string& conversionData);
    void onConversionDataFail(const std::string& error);
    void onAppOpenAttribution(const std::string& attributionData);
    void onAppOpenAttributionFailure(const std::string& error);
    void onInviteLinkGenerated(const std::string& link);
    void onInviteLinkGeneratedFailure(const std::string& error);
    void onOpenStoreLinkGenerated(const std::string& link);

    // A callback text as it may be logged: the keys of a JSON object, with values only for the
    // attribution fields that name no one; other texts by their length only.
    static std::string DescribeForLog(const std::string& text);

private:
    class Listener;
    engine::Routine ConversionTimeout();
    void Received();

    std::shared_ptr<Listener> listener_;
};

}  // namespace Zentari::HyperCasual
