#pragma once
// Asks the platform for the advertising identifier. Callers that arrive while a query is in flight
// share its answer; a call with none in flight sends a new query (answers are not cached).
// AndroidAdvertisingIdentifierStatusProvider asks the native plug-in (its desktop stand-in,
// platform/NativeAdvertisements.h). Providers must be owned by a std::shared_ptr.
#include <memory>

#include "framework/privacy/AdvertisingIdentifierStatus.h"
#include "framework/privacy/Future.h"

namespace Talvex::Advertisements {

using StatusFuture = Privacy::Future<std::shared_ptr<const IAdvertisingIdentifierStatus>>;

class AdvertisingIdentifierStatusProvider : public std::enable_shared_from_this<AdvertisingIdentifierStatusProvider> {
public:
    virtual ~AdvertisingIdentifierStatusProvider() = default;
    virtual StatusFuture RequestAdvertisingIdentifierStatus();
    bool inFlight() const { return inFlight_; }
    // The answer to the query in flight, for every caller waiting on it; ignored when none is.
    void Answer(std::shared_ptr<const IAdvertisingIdentifierStatus> status);

protected:
    // Sends one query; its answer goes to Answer().
    virtual void SendQuery() = 0;

private:
    bool inFlight_ = false;
    Privacy::Promise<std::shared_ptr<const IAdvertisingIdentifierStatus>> pending_;
};

class AndroidAdvertisingIdentifierStatusProvider final : public AdvertisingIdentifierStatusProvider {
public:
    static constexpr const char* kTypeName = "AndroidAdvertisingIdentifierStatusProvider";

protected:
    void SendQuery() override;
};

}  // namespace Talvex::Advertisements
