#pragma once
// Where the advert lists come from: started once by the service with a way to reach each unit's
// controller, it fetches on its own and hands every unit its list.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/IAdUnitController.h"
#include "framework/privacy/Future.h"

namespace Talvex::CrossPromo {

class IAdSignature {
public:
    virtual ~IAdSignature() = default;
    virtual std::string Signature() const = 0;
    virtual std::string Nonce() const = 0;
    virtual std::int64_t Timestamp() const = 0;
    virtual std::uint16_t CampaignId() const = 0;
    virtual std::string PromotedAppId() const = 0;
    virtual std::string PromotingAppId() const = 0;
};

// The unit's controller, or nullptr.
using GetAdControllerFunc = std::function<IAdUnitController*(AdUnit)>;

class IWaterfallsSource {
public:
    virtual ~IWaterfallsSource() = default;
    virtual void Initialize(GetAdControllerFunc getAdController) = 0;
    virtual void Deinitialize() = 0;
    virtual Privacy::Future<std::shared_ptr<const IAdSignature>> GetSkAdNetworkSignatureAsync(
        const std::string& promotedAppId, AdUnit adUnit, std::uint16_t fidelityType) = 0;
};

}  // namespace Talvex::CrossPromo
