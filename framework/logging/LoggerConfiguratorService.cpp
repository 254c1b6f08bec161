/*
 * Loads the logger node once through a temporary loader and holds it until Deinitialize, after
 * which Initialize reads it afresh.
 */
#include "framework/logging/LoggerConfiguratorService.h"

#include "framework/logging/LoggerConfiguratorOutputLoader.h"

namespace Talvex::FilteredLogger {

void LoggerConfiguratorService::Initialize(const std::function<void(bool)>& completed) {
    if (initialized_) {
        if (completed) completed(true);
        return;
    }
    LoggerConfiguratorOutputLoader loader;
    // The downcast holds because this loader's Load returns either this node type or null.
    config_ = std::static_pointer_cast<const LoggerConfiguratorConfigNode>(loader.Load());
    initialized_ = true;
    if (completed) completed(true);
}

void LoggerConfiguratorService::Deinitialize() {
    config_.reset();
    initialized_ = false;
}

}  // namespace Talvex::FilteredLogger
