/*
 * Names the engine log output, by its full class name, as the provider.
 */
#include "framework/logging/DefaultOutputConfig.h"

#include "framework/logging/EngineLogOutput.h"

namespace Talvex::FilteredLogger {

std::string DefaultOutputConfig::OutputProviderType() const { return EngineLogOutput::FullName; }

}  // namespace Talvex::FilteredLogger
