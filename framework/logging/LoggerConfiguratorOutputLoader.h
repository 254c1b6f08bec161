#pragma once
#include "framework/logging/ILoggerOutputConfigLoader.h"
#include "framework/logging/LoggerConfiguratorConfigNode.h"

#include <memory>
#include <mutex>

namespace Talvex::FilteredLogger {

// Loads the "logger" node from the framework's configuration store (Talvex::ConfigurationStore::Shared(), which the
// host hands out as Core::Config()).
class LoggerConfiguratorOutputLoader final : public ILoggerOutputConfigLoader {
public:
    static constexpr const char* FullName = "Talvex.FilteredLogger.LoggerConfiguratorOutputLoader";

    // The node, or nullptr when the store has none.
    LoggerOutputConfigPtr Load() override;
    // The node's current settings' flag; false without a node.
    bool AutogenerateCategories() const override;

    // Reads the node again (after its file changed) and announces the change to the logger.
    void Reload() override;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const LoggerConfiguratorConfigNode> node_;
};

}  // namespace Talvex::FilteredLogger
