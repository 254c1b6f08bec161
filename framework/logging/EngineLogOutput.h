#pragma once
#include "framework/logging/ILoggerOutput.h"

namespace Talvex::FilteredLogger {

// Writes to the engine log at the matching level; severities other than info, warning and error
// write nothing. The engine log has no object links, so the context is not written.
class EngineLogOutput final : public ILoggerOutput {
public:
    static constexpr const char* FullName = "Talvex.FilteredLogger.EngineLogOutput";
    // The name stored by configuration files written before the output moved under Talvex.
    static constexpr const char* FormerName = "FilteredLogger.EngineLogOutput";

    using ILoggerOutput::Log;
    void Log(std::string_view message, std::uint32_t priority, Severity severity,
             const engine::Object* context) override;
};

}  // namespace Talvex::FilteredLogger
