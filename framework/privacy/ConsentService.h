#pragma once
// The consent service: one status per consent type, asked for through pluggable views, stored by
// the back end the "consent" configuration names, and announced through ConsentStatusChanged.
//
// Initialize reads the node, makes the status controller (the back end and the platform's
// advertising-identifier status), builds one view record per configured view name (its mask is
// every type configured for it; records sorted by the priority of their first type), and starts
// asking, without waiting, for the automatically asked types that have no status yet.
// AskForConsentAsync waits for the statuses to be readable, shows each view whose mask shares a
// type with the request (with the current states of the record's whole mask), and applies what
// they answer at the end: each changed status is stored, then raised, and the statuses are saved
// once. A view's error aborts the request and nothing is applied.
//
// Without a successful Initialize (no configuration), or after Deinitialize, every status reads
// Unknown and every request answers an error; nothing crashes. The service must be owned by a
// std::shared_ptr (its asynchronous steps hold it weakly).
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Notification.h"
#include "framework/config/CoreService.h"
#include "framework/privacy/ConsentConfigNode.h"
#include "framework/privacy/ConsentStatusController.h"
#include "framework/privacy/IConsentService.h"
#include "framework/privacy/IConsentView.h"

namespace Talvex::Privacy {

using ConsentViewFactory = std::function<std::shared_ptr<IConsentView>()>;

class ConsentService final : public ICoreServiceBase,
                             public IConsentService,
                             public std::enable_shared_from_this<ConsentService> {
public:
    static constexpr const char* kTypeName = "ConsentService";
    static constexpr const char* kUnsupportedTypeError = "Unable to ask for consent. Unsupported consent type.";
    static constexpr const char* kInvalidViewError = "Configuration error. Invalid consent type for view.";
    static constexpr const char* kNoManagementViewError = "Configuration consent view is not configured.";
    static constexpr const char* kNotInitializedError = "ConsentService is not initialized. Check 'ConsentConfigNode'.";

    struct ConsentViewInfo {
        std::string name;  // the view's type name
        ConsentViewFactory factory;
        ConsentType consentType = ConsentType::None;  // every type configured for the view
        // A fresh view for each use.
        std::shared_ptr<IConsentView> CreateInstance() const { return factory ? factory() : nullptr; }
    };

    // Knows the system's views (PrivacyPolicyView, AdvertisingIdentifierConsentView), its back ends
    // and the platform's advertising-identifier status data.
    ConsentService();
    ~ConsentService() override;

    // Before Initialize: more view types and back ends by name (a known name is replaced), and
    // what makes the advertising-identifier status data (empty: the platform has none).
    void RegisterViewType(std::string typeName, ConsentViewFactory factory);
    void RegisterConsentStatusDataType(std::string typeName, Data::ConsentStatusDataFactory factory);
    void SetAdvertisingIdentifierStatusDataFactory(Data::AdvertisingIdentifierStatusDataFactory factory);

    bool IsInitialized() const override { return initialized_; }
    void Initialize() override;
    void Deinitialize() override;

    ConsentStatus GetConsentStatus(ConsentType consentType) override;
    void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) override;
    Future<ConsentViewResult> AskForConsentAsync(ConsentType consentType) override;
    Future<ConsentViewResult> OpenConsentManagementAsync() override;

    ConsentType SupportedConsentTypes() const { return supportedConsentTypes; }
    const std::vector<ConsentViewInfo>& ConsentViewsInfo() const { return consentViewsInfo; }
    const std::optional<ConsentViewInfo>& ConsentConfigurationView() const { return consentConfigurationView; }

private:
    struct Request;
    using Snapshot = std::array<ConsentStatus, kSingleConsentTypes.size()>;

    ConsentViewFactory FindViewType(std::string_view typeName) const;
    void BuildViewRecords();
    void AskForConsentAutomatically();
    Snapshot TakeSnapshot() const;

    static void Continue(const std::shared_ptr<Request>& request);
    static bool Take(const std::shared_ptr<Request>& request, const ConsentViewInfo& info,
                     const Future<ConsentViewResult>& shown);
    static void ApplyConsentStatusChanges(const std::vector<ConsentState>& states, const Snapshot& snapshot,
                                          Data::ConsentStatusController& controller,
                                          const std::weak_ptr<ConsentService>& service);

    std::optional<Configuration::ConsentConfigNode> configNode;
    std::shared_ptr<Data::ConsentStatusController> consentStatusController;
    std::array<ConsentType, kSingleConsentTypes.size()> consentTypeValues;
    std::vector<ConsentViewInfo> consentViewsInfo;
    ConsentType supportedConsentTypes = ConsentType::None;
    std::optional<ConsentViewInfo> consentConfigurationView;

    engine::Subscription controllerChanged_;
    std::map<std::string, ConsentViewFactory, std::less<>> viewTypes_;
    Data::ConsentStatusDataTypes statusDataTypes_;
    Data::AdvertisingIdentifierStatusDataFactory advertisingIdentifierStatusData_;
    bool initialized_ = false;
};

}  // namespace Talvex::Privacy
