#pragma once
// The game's event sender: events go to the analytics service, and events without parameters also
// to the social-network SDK once it is initialised.
//
// While the service exists but has not finished initialising, the event is retried once per
// second (through the delayed-call facility) until it has; the service is asked to initialise at
// most once per run, however many events wait, since each start adds its listeners again. With no
// analytics service the event is logged and dropped.
#include <string>

#include "sdk/core/FirebaseServices.h"

namespace SDKManager {

class Analytics {
public:
    static void TrackEvent(std::string evt, Talvex::Firebase::AnalyticsParameters data = {});

    // Whether this run already asked the service to initialise.
    static bool initializeRequested;
};

// The value as text, for the log.
std::string AnalyticsValueText(const Talvex::Firebase::AnalyticsValue& value);

}  // namespace SDKManager
