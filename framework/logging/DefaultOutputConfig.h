/*
 * Answers every configuration question with a fixed value, so instances hold no state.
 */
#pragma once
#include "framework/logging/ILoggerOutputConfig.h"

namespace Talvex::FilteredLogger {

// The built-in configuration: everything to the engine log.
class DefaultOutputConfig final : public ILoggerOutputConfig {
public:
    static constexpr const char* FullName = "Talvex.FilteredLogger.DefaultOutputConfig";

    // Null, not an empty list: check before dereferencing.
    const std::vector<CategoryConfig>* Categories() const override { return nullptr; }
    int TypeFilter() const override { return kAllTypesFilter; }
    // Defined in the source file, which spares this header the include of the output class.
    std::string OutputProviderType() const override;
    bool DisableBuiltInOutput() const override { return false; }
    std::string ClassFullName() const override { return FullName; }
};

}  // namespace Talvex::FilteredLogger
