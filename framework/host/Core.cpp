#include "framework/host/Core.h"

namespace Talvex {

ConfigurationStore& Core::Config() {
    // Deliberately leaked: code that logs during static destruction still finds its configuration.
    static auto* store = new ConfigurationStore();
    return *store;
}

}  // namespace Talvex
