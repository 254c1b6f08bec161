#pragma once
// Registers the framework's and the SDK's services with the host, in the order they start: what the
// others need first (the logger's configurator, which the host registers itself; locale,
// application metadata, advertising), then consent, cross-promotion, remote assets, remote
// configuration and analytics. Shared by the game program, the test fixtures and the benchmarks.
#include "framework/host/Core.h"

namespace game {

void RegisterServices(Talvex::Core& core);

}  // namespace game
