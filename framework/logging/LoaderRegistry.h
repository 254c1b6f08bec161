#pragma once
// The loaders the process logger asks for configurations when it is created: one instance of each
// registered kind. LoggerConfiguratorOutputLoader (the "logger" node) is always registered.
// Register further kinds before the first log call.
#include "framework/logging/ILoggerOutputConfigLoader.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Talvex::FilteredLogger {

class LoaderRegistry {
public:
    using Factory = std::function<std::unique_ptr<ILoggerOutputConfigLoader>()>;

    // Replaces an earlier registration of the same name.
    static void Register(std::string name, Factory factory);
    static void Unregister(std::string_view name);
    // One new loader per registered kind, in registration order.
    static std::vector<std::unique_ptr<ILoggerOutputConfigLoader>> CreateAll();
};

}  // namespace Talvex::FilteredLogger
