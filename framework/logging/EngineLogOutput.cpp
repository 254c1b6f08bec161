/*
 * Passes info, warning and error messages on to the engine log at the matching level; priority and
 * context are ignored.
 */
#include "framework/logging/EngineLogOutput.h"

#include "engine/core/Log.h"

namespace Talvex::FilteredLogger {

void EngineLogOutput::Log(std::string_view message, std::uint32_t, Severity severity, const engine::Object*) {
    switch (severity) {
        case Severity::Info:
            engine::Log::Write(engine::LogLevel::Info, message);
            break;
        case Severity::Warning:
            engine::Log::Write(engine::LogLevel::Warning, message);
            break;
        case Severity::Error:
            engine::Log::Write(engine::LogLevel::Error, message);
            break;
        // Any other severity is dropped silently, so it doesn't reach the engine log from here.
        default:
            break;
    }
}

}  // namespace Talvex::FilteredLogger
