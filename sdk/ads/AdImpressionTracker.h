#pragma once
// The installation's running total of advert revenue ("HC_LIFETIME_REVENUE", invariant text), and
// the once-per-installation events "ad_revenue_over_<floor>" as the total passes each floor.
//
// The floor index starts at 0 with every run, so the floors already passed are walked again after a
// start; sending each event once per installation keeps them from repeating.
#include <array>
#include <string>

#include "engine/core/Component.h"

namespace Zentari::HyperCasual {

class AdImpressionTracker : public engine::Component {
public:
    static constexpr const char* kStoredKey = "HC_LIFETIME_REVENUE";
    static constexpr std::array<double, 7> revenueFloors{0.1, 0.2, 0.3, 0.4, 0.5, 1.0, 2.0};

    double lifetimeRevenue = 0;
    int actualFloor = 0;

    // Reads the stored total; text that is not a finite number starts it at 0.
    void Load();
    // Adds an impression's revenue, reports the floors it passed and stores the total.
    void AddRevenue(double revenue);

    // "ad_revenue_over_0_1" for 0.1, "ad_revenue_over_1" for 1.0.
    static std::string FloorEventName(double floor);
};

}  // namespace Zentari::HyperCasual
