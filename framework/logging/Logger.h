#pragma once
// The filtered logger: an ordered list of output configurations, each an output with filters on
// severity, category and minimum priority. A message goes to every output whose filters accept it.
//
// Category filters: the most specific category entry that names one of the message's categories
// decides (its severities and minimum priority); a message no entry names passes. Categories are
// derived from the calling function (see CallerCategories.h) at most once per message, and only
// when some configuration has categories and AutogenerateCategories is on.
//
// Thread safety: the configuration list is an immutable snapshot published atomically; logging
// takes no lock and may run on any thread while another thread adds or removes configurations.
// Superseded snapshots are kept until the logger is destroyed (configurations change rarely),
// which is what lets readers go without reference counting.
#include "framework/logging/CallerCategories.h"
#include "framework/logging/ILoggerOutput.h"
#include "framework/logging/ILoggerOutputConfig.h"
#include "framework/logging/ILoggerOutputConfigLoader.h"
#include "framework/logging/MessageArgs.h"
#include "framework/logging/MessageBuilder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <string_view>
#include <vector>

namespace Talvex::FilteredLogger {

struct OutputConfiguration {
    LoggerOutputConfigPtr config;
    std::shared_ptr<ILoggerOutput> output;         // nullptr when the output could not be created
    std::vector<CategoryConfig> sortedCategories;  // deepest first, duplicates removed
    int typeFilter = kAllTypesFilter;              // read from config once
    std::string outputType;                        // resolved OutputProviderType
};

class Logger {
public:
    static constexpr std::uint32_t DefaultPriority = 0;
    static constexpr const char* logClassName = "Talvex.Log";
    static constexpr const char* loggerClassName = "Talvex.FilteredLogger.Logger";

    // The configurations of every given loader are added; AutogenerateCategories starts as the OR of
    // the flags of the loaders that gave one (true when there are no loaders). publishedMask, when
    // given, is kept equal to the severities that at least one output accepts.
    explicit Logger(std::vector<std::unique_ptr<ILoggerOutputConfigLoader>> loaders = {},
                    std::atomic<int>* publishedMask = nullptr);
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    bool AutogenerateCategories() const { return autogenerateCategories_.load(std::memory_order_relaxed); }
    void SetAutogenerateCategories(bool value) { autogenerateCategories_.store(value, std::memory_order_relaxed); }

    void AddConfig(LoggerOutputConfigPtr config);
    // Asks every loader to read its configuration again (the configuration store was repointed).
    void ReloadConfigurations();
    void RemoveConfig(const LoggerOutputConfigPtr& config);

    // Against the default configuration. categories: in/out, nullptr = absent (derived from site).
    bool CanDisplayLog(std::uint32_t priority, Severity severity, const CategoryNames*& categories,
                       const std::source_location& site = std::source_location::current()) const;
    // Against the active configuration made from outputConfig.
    bool CanDisplayLog(const LoggerOutputConfigPtr& outputConfig, std::uint32_t priority, Severity severity,
                       const CategoryNames*& categories,
                       const std::source_location& site = std::source_location::current()) const;

    void Log(std::string_view message, std::uint32_t priority, Severity severity,
             const engine::Object* context = nullptr,
             const std::source_location& site = std::source_location::current()) const;
    // The builder runs once for each output that accepts the message.
    void Log(MessageBuilder messageBuilder, std::uint32_t priority, Severity severity,
             const engine::Object* context = nullptr,
             const std::source_location& site = std::source_location::current()) const;
    // Formatted once, and only if an output accepts the message.
    void LogFormat(const MessageArgs& messageArgs, std::uint32_t priority, Severity severity,
                   const engine::Object* context = nullptr,
                   const std::source_location& site = std::source_location::current()) const;

    // Inspection (copies of the current snapshot).
    std::vector<OutputConfiguration> OutputConfigurations() const;
    std::optional<OutputConfiguration> DefaultOutputConfiguration() const;
    const OutputConfiguration& BuiltInOutputConfiguration() const { return builtInOutputConfiguration_; }
    // Severities that at least one output accepts.
    int DeliveryMask() const;

private:
    struct Snapshot {
        std::vector<OutputConfiguration> configurations;
        std::optional<OutputConfiguration> defaultConfiguration;  // absent until the first AddConfig
        int deliveryMask = 0;
    };
    struct MessageCategories {
        const CategoryNames* names = nullptr;
        bool resolved = false;
        const std::source_location* site = nullptr;
    };

    std::optional<OutputConfiguration> ProcessConfig(const LoggerOutputConfigPtr& config,
                                                     const std::vector<OutputConfiguration>& list) const;
    std::optional<OutputConfiguration> UpdateDefaultOutputConfiguration(
        const std::vector<OutputConfiguration>& list) const;
    void Publish(std::vector<OutputConfiguration> configurations,
                 std::optional<OutputConfiguration> defaultConfiguration);
    const Snapshot& Current() const { return *current_.load(std::memory_order_acquire); }
    bool Accepts(const OutputConfiguration& configuration, std::uint32_t priority, Severity severity,
                 MessageCategories& categories) const;
    void OnLoaderConfigChanged(const LoggerOutputConfigPtr& newConfig, const LoggerOutputConfigPtr& oldConfig);

    OutputConfiguration builtInOutputConfiguration_;
    std::atomic<bool> autogenerateCategories_{true};
    std::atomic<int>* publishedMask_;
    std::atomic<const Snapshot*> current_{nullptr};
    mutable std::mutex writeMutex_;                           // serializes configuration changes
    std::vector<std::unique_ptr<const Snapshot>> snapshots_;  // every snapshot ever published
    std::vector<std::unique_ptr<ILoggerOutputConfigLoader>> loaders_;
};

}  // namespace Talvex::FilteredLogger
