#pragma once
#include "framework/logging/ILoggerOutputConfig.h"

#include <functional>

namespace Talvex::FilteredLogger {

// A source of an output configuration, found through LoaderRegistry when the logger is created.
class ILoggerOutputConfigLoader {
public:
    using ChangedHandler = std::function<void(LoggerOutputConfigPtr newConfig, LoggerOutputConfigPtr oldConfig)>;

    virtual ~ILoggerOutputConfigLoader() = default;
    // The configuration, or nullptr when there is none.
    virtual LoggerOutputConfigPtr Load() = 0;
    virtual bool AutogenerateCategories() const = 0;
    // Reads the configuration again (its source moved or changed) and announces a change.
    virtual void Reload() {}
    // The logger listens here; a loader raises it when its configuration was replaced.
    void SetConfigChangedHandler(ChangedHandler handler) { changed_ = std::move(handler); }

protected:
    void LoggerOutputConfigChangedFrom(LoggerOutputConfigPtr newConfig, LoggerOutputConfigPtr oldConfig) {
        if (changed_) changed_(std::move(newConfig), std::move(oldConfig));
    }

private:
    ChangedHandler changed_;
};

}  // namespace Talvex::FilteredLogger
