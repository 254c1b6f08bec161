#pragma once
#include "framework/logging/CategoryConfig.h"

#include <memory>
#include <string>
#include <vector>

namespace Talvex::FilteredLogger {

// What an output configuration provides. The logger reads it once, when the configuration is
// added; change a configuration by removing it and adding a new one.
class ILoggerOutputConfig {
public:
    virtual ~ILoggerOutputConfig() = default;
    // nullptr when the configuration has no categories.
    virtual const std::vector<CategoryConfig>* Categories() const = 0;
    virtual int TypeFilter() const = 0;
    // Full name of the output class, as registered with OutputRegistry.
    virtual std::string OutputProviderType() const = 0;
    // When true, adding this configuration removes the built-in default output.
    virtual bool DisableBuiltInOutput() const = 0;
    // Full name of the configuration's class, for diagnostics.
    virtual std::string ClassFullName() const = 0;
};

using LoggerOutputConfigPtr = std::shared_ptr<const ILoggerOutputConfig>;

}  // namespace Talvex::FilteredLogger
