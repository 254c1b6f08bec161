#pragma once
#include "framework/logging/ILoggerOutput.h"

namespace Talvex::FilteredLogger {

// One line on standard output per info, warning or error message; the context is ignored.
class ConsoleOutput final : public ILoggerOutput {
public:
    static constexpr const char* FullName = "Talvex.FilteredLogger.ConsoleOutput";
    static constexpr const char* FormerName = "FilteredLogger.ConsoleOutput";

    using ILoggerOutput::Log;
    void Log(std::string_view message, std::uint32_t priority, Severity severity,
             const engine::Object* context) override;
};

}  // namespace Talvex::FilteredLogger
