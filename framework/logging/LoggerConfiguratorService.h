#pragma once
#include "framework/logging/LoggerConfiguratorConfigNode.h"

#include <functional>
#include <memory>

namespace Talvex::FilteredLogger {

// The framework service that exposes the loaded "logger" node. Its initialization succeeds at
// once (a missing node is not a failure: the logger then keeps its built-in output).
class LoggerConfiguratorService {
public:
    bool IsInitialized() const { return initialized_; }
    void Initialize(const std::function<void(bool success)>& completed = {});
    void Deinitialize();

    // nullptr before Initialize or when the store has no "logger" node.
    std::shared_ptr<const LoggerConfiguratorConfigNode> LoggerOutputConfig() const { return config_; }

private:
    bool initialized_ = false;
    std::shared_ptr<const LoggerConfiguratorConfigNode> config_;
};

}  // namespace Talvex::FilteredLogger
