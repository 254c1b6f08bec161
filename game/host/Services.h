#pragma once
// Registers the framework's and the SDK's services with the host, in the order they start: crash
// reporting; what the others need first (the logger's configurator, which the host registers
// itself; locale, application metadata, advertising), then consent, cross-promotion, remote assets,
// remote configuration and analytics. Shared by the game program, the test fixtures and the
// benchmarks.
//
// The remote configuration is fetched from "<services URL>" + kRemoteConfigPath when the host has
// a services URL (`truckpark --services URL`), and comes from the packaged defaults
// ("<content>/config/remote_defaults.json") when it has none. Analytics events also go to the
// address of the "AnalyticsCollector" configuration node when it names one.
#include "framework/host/Core.h"

namespace game {

inline constexpr const char* kRemoteConfigPath = "/remote-config";
inline constexpr const char* kRemoteConfigDefaultsFile = "remote_defaults.json";
inline constexpr const char* kRemoteConfigCacheFile = "remote_config.json";
inline constexpr const char* kAnalyticsCollectorNode = "AnalyticsCollector";

void RegisterServices(Talvex::Core& core);

}  // namespace game
