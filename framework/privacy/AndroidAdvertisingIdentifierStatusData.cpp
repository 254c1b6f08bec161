/*
 * Derives the consent status from the platform's tracking flag, which arrives through a listener.
 * Waiting callers start a query or join the pending one; the reply then updates the store, raises
 * the event on a change, and only after that releases the waiters, so they find the new status
 * stored. Reading the status goes to the store and starts a query only when nothing is there.
 */
#include "framework/privacy/AndroidAdvertisingIdentifierStatusData.h"

#include <utility>

#include "framework/logging/Log.h"
#include "framework/privacy/ConsentStatusDataUtility.h"
#include "platform/NativeAdvertisements.h"

namespace Talvex::Privacy {
namespace {

using Data::ConsentStatusDataUtility;

class StatusListener final : public platform::ProxyListener {
public:
    explicit StatusListener(std::weak_ptr<AndroidAdvertisingIdentifierStatusData> owner) : owner_(std::move(owner)) {}
    void onAdvertisingIdentifierStatusReceived(const std::string& /*adId: not needed for the status*/,
                                               const std::string& errorMessage, bool isLimitTrackingEnabled) override {
        if (auto owner = owner_.lock())
            owner->OnAdvertisingIdentifierStatusReceived(errorMessage, isLimitTrackingEnabled);
    }

private:
    std::weak_ptr<AndroidAdvertisingIdentifierStatusData> owner_;
};

}  // namespace

Future<void> AndroidAdvertisingIdentifierStatusData::WaitForInitialization() {
    if (!initializing_) {
        initializing_ = true;
        pendingInitialization_ = {};
        // Taken before SendQuery, because a reply during that call already swaps the promise out.
        const Future<void> pending = pendingInitialization_.GetFuture();
        SendQuery();
        return pending;
    }
    return pendingInitialization_.GetFuture();
}

void AndroidAdvertisingIdentifierStatusData::SendQuery() {
    auto& plugin = platform::NativeAdvertisements::getInstance();
    plugin.setProxyListener(std::make_shared<StatusListener>(weak_from_this()));
    plugin.determineAdvertisingInfo();
}

void AndroidAdvertisingIdentifierStatusData::OnAdvertisingIdentifierStatusReceived(const std::string& errorMessage,
                                                                                   bool isLimitTrackingEnabled) {
    if (errorMessage.empty()) {
        const ConsentStatus status = isLimitTrackingEnabled ? ConsentStatus::Denied : ConsentStatus::Granted;
        const ConsentType type = ConsentType::AdvertisingIdentifier;
        // If Granted is stored and the reply has limiting on, Denied is written and raised once;
        // when the same reply comes again, Denied is read back and neither happens.
        if (status != ConsentStatusDataUtility::ReadStoredStatus(type)) {
            ConsentStatusDataUtility::WriteStoredStatus(type, status);
            ConsentStatusChanged.Raise(status);
        }
    }
    // The status above is updated even when nobody waits; only the release below depends on a
    // pending round.
    if (!initializing_) return;
    initializing_ = false;
    // The flag is cleared and the promise taken out before it completes, so a continuation that
    // waits again starts a new round.
    const Promise<void> pending = std::exchange(pendingInitialization_, {});
    pending.SetResult();
}

ConsentStatus AndroidAdvertisingIdentifierStatusData::GetConsentStatus() {
    const ConsentType type = ConsentType::AdvertisingIdentifier;
    if (ConsentStatusDataUtility::HasStoredStatus(type)) return ConsentStatusDataUtility::ReadStoredStatus(type);
    WaitForInitialization();
    return ConsentStatus::Unknown;
}

void AndroidAdvertisingIdentifierStatusData::SetConsentStatus(ConsentStatus /*consentStatus*/) {
    Log::Warning("You can't set advertising identifier consent status on Android. This action will have no effect!");
}

}  // namespace Talvex::Privacy
