/*
 * Logs a field of the wrong type or range with its path and the JSON found, leaving the value
 * untouched.
 */
#include "framework/config/ConfigNodeReader.h"

#include "engine/core/Log.h"

namespace Talvex {

void ConfigNodeReader::ReportMismatch(const std::string& path, const char* expected, const nlohmann::json& found) {
    engine::Log::Error("Configuration field '{}' must be {} but is {} ({}); the default is kept", path, expected,
                       found.type_name(), found.dump());
}

}  // namespace Talvex
