/*
 * Turns a start request into one event-log record of its action.
 */
#include "platform/SystemSettings.h"

#include "platform/EventLog.h"

namespace platform {

void SystemSettings::StartActivity(std::string_view action) {
    EventLog::Record(kStandIn, "startActivity", {{"action", action}});
}

}  // namespace platform
