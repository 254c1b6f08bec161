#pragma once
#include "framework/config/CoreService.h"
#include "framework/logging/LoggerConfiguratorConfigNode.h"

#include <functional>
#include <memory>

namespace Talvex::FilteredLogger {

// The framework service that exposes the loaded "logger" node; the host registers it first. Its initialization succeeds
// at once (a missing node is not a failure: the logger then keeps its built-in output).
class LoggerConfiguratorService final : public ICoreServiceBase {
public:
    bool IsInitialized() const override { return initialized_; }
    void Initialize() override { Initialize({}); }
    void Initialize(const std::function<void(bool success)>& completed);
    void Deinitialize() override;

    // nullptr before Initialize or when the store has no "logger" node.
    std::shared_ptr<const LoggerConfiguratorConfigNode> LoggerOutputConfig() const { return config_; }

private:
    bool initialized_ = false;
    std::shared_ptr<const LoggerConfiguratorConfigNode> config_;
};

}  // namespace Talvex::FilteredLogger
