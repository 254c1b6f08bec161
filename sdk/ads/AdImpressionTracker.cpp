/*
 * Adds each impression's revenue to a stored total and logs an event for every floor the total
 * passes. Load has to come before AddRevenue, which otherwise counts from 0 and overwrites the
 * stored total.
 */
#include "sdk/ads/AdImpressionTracker.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SettingsStore.h"
#include "framework/host/Core.h"
#include "sdk/ads/InvariantNumber.h"
#include "sdk/core/FirebaseServices.h"

namespace Zentari::HyperCasual {

namespace {
const bool registered = engine::RegisterComponent<AdImpressionTracker>("AdImpressionTracker").Done();
}  // namespace

void AdImpressionTracker::Load() {
    lifetimeRevenue = 0;
    const engine::SettingsStore& settings = engine::Settings::Get();
    if (!settings.HasKey(kStoredKey)) return;
    lifetimeRevenue = ParseInvariant(settings.GetString(kStoredKey)).value_or(0.0);
}

std::string AdImpressionTracker::FloorEventName(double floor) {
    std::string suffix = InvariantText(floor);
    std::replace(suffix.begin(), suffix.end(), '.', '_');
    return "ad_revenue_over_" + suffix;
}

void AdImpressionTracker::AddRevenue(double revenue) {
    lifetimeRevenue += revenue;
    auto analytics = Talvex::Core::GetService<Talvex::Firebase::IFirebaseService>();
    // One payment can pass several floors: 0.05 plus 0.3 passes 0.1, 0.2 and 0.3 and leaves the
    // index at 3. A total equal to a floor has not passed it. The index advances even without an
    // analytics service.
    while (actualFloor < static_cast<int>(revenueFloors.size()) &&
           lifetimeRevenue > revenueFloors[static_cast<size_t>(actualFloor)]) {
        const double floor = revenueFloors[static_cast<size_t>(actualFloor)];
        ++actualFloor;
        if (analytics) analytics->LogEventOnce(FloorEventName(floor));
    }
    engine::Settings::Get().SetString(kStoredKey, InvariantText(lifetimeRevenue));
}

}  // namespace Zentari::HyperCasual
