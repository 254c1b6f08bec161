#pragma once
#include "framework/logging/Severity.h"

#include <cstdint>
#include <string_view>

namespace engine {
class Object;
}

namespace Talvex::FilteredLogger {

// A sink. The message is written unchanged: no prefix, time stamp, severity tag or category.
// One instance may serve several configurations and several threads at once.
class ILoggerOutput {
public:
    virtual ~ILoggerOutput() = default;
    // context: an optional scene object the host log can link to.
    virtual void Log(std::string_view message, std::uint32_t priority, Severity severity,
                     const engine::Object* context) = 0;
    void Log(std::string_view message, std::uint32_t priority, Severity severity) {
        Log(message, priority, severity, nullptr);
    }
};

}  // namespace Talvex::FilteredLogger
