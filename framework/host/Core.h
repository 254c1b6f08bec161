#pragma once
// The framework host. It holds the configuration store; the service registry joins it later.
#include "framework/host/ConfigurationStore.h"

namespace Talvex {

class Core {
public:
    // The process-wide configuration store (created on first use, never destroyed).
    static ConfigurationStore& Config();
};

}  // namespace Talvex
