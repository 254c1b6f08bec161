/*
 * Captures log traffic in memory so tests can compare it with what they expect. RecordingOutput
 * stores delivered messages, RegisterRecorder makes it reachable by type name, and TestConfig
 * names that type together with its filters. LogCapture joins the three: it sets aside the process
 * logger's configurations, installs its own and restores the old ones on destruction.
 * EngineLogCapture does a similar job one level lower, with a sink on the engine log. Both
 * recorders lock around their storage, so messages may arrive from several threads.
 */
#pragma once
// Test helpers: an output that records what it receives, a configurable output configuration,
// and LogCapture, which routes the process logger (Talvex::Log) to a recorder for its lifetime.
#include "engine/core/Log.h"
#include "framework/logging/Log.h"
#include "framework/logging/OutputRegistry.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace logging_test {

using Talvex::FilteredLogger::CategoryConfig;
using Talvex::FilteredLogger::Severity;

struct Record {
    std::string message;
    std::uint32_t priority;
    Severity severity;
};

class RecordingOutput final : public Talvex::FilteredLogger::ILoggerOutput {
public:
    using ILoggerOutput::Log;
    // The message is a view, so it is copied into a string that outlives the call.
    void Log(std::string_view message, std::uint32_t priority, Severity severity, const engine::Object*) override {
        std::lock_guard lock(mutex_);
        records_.push_back({std::string(message), priority, severity});
    }
    // Returns a copy taken under the lock, so callers can walk it while other threads go on
    // logging.
    std::vector<Record> Records() const {
        std::lock_guard lock(mutex_);
        return records_;
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        // Must not hold mutex_ here: Records locks it, and a std::mutex cannot be locked twice by
        // one thread.
        for (auto& r : Records()) messages.push_back(r.message);
        return messages;
    }
    std::vector<std::string> Messages(Severity severity) const {
        std::vector<std::string> messages;
        for (auto& r : Records())
            if (r.severity == severity) messages.push_back(r.message);
        return messages;
    }
    bool Contains(const std::string& message) const {
        const auto all = Messages();
        return std::find(all.begin(), all.end(), message) != all.end();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        records_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Record> records_;
};

// Registers an output type name whose every instance is `output`.
inline void RegisterRecorder(const std::string& typeName, std::shared_ptr<RecordingOutput> output) {
    // The factory holds a shared pointer, so the recorder lives as long as the registration, and
    // each request gets the same object.
    Talvex::FilteredLogger::OutputRegistry::Register(typeName, [output] { return output; });
}

class TestConfig final : public Talvex::FilteredLogger::ILoggerOutputConfig {
public:
    TestConfig(std::string outputType, int typeFilter = Talvex::FilteredLogger::kAllTypesFilter,
               bool disableBuiltIn = false)
        : outputType_(std::move(outputType)), typeFilter_(typeFilter), disableBuiltIn_(disableBuiltIn) {}
    // Call this before the config is handed to a logger. Even an empty list counts as having
    // categories, since the flag and not the size decides what Categories returns.
    TestConfig& WithCategories(std::vector<CategoryConfig> categories) {
        categories_ = std::move(categories);
        hasCategories_ = true;
        return *this;
    }

    // Null means that no categories were set. Otherwise the pointer refers to a member and is
    // valid only while this config lives.
    const std::vector<CategoryConfig>* Categories() const override { return hasCategories_ ? &categories_ : nullptr; }
    int TypeFilter() const override { return typeFilter_; }
    std::string OutputProviderType() const override { return outputType_; }
    bool DisableBuiltInOutput() const override { return disableBuiltIn_; }
    std::string ClassFullName() const override { return "Tests.TestConfig"; }

private:
    std::string outputType_;
    int typeFilter_;
    bool disableBuiltIn_;
    bool hasCategories_ = false;
    std::vector<CategoryConfig> categories_;
};

// For its lifetime, the process logger delivers only to `output` (all severities).
class LogCapture {
public:
    explicit LogCapture(int typeFilter = Talvex::FilteredLogger::kAllTypesFilter) {
        RegisterRecorder("Tests.LogCapture", output_);
        auto& logger = Talvex::Log::Instance();
        // Saved in list order before anything is removed, so the destructor can add them back in
        // that order.
        for (const auto& c : logger.OutputConfigurations()) saved_.push_back(c.config);
        // The list is fetched again after each removal because removing a config that disables the
        // built-in output can bring that output back. The local copy also keeps the config alive
        // during the call.
        for (auto list = logger.OutputConfigurations(); !list.empty(); list = logger.OutputConfigurations())
            logger.RemoveConfig(list.front().config);
        config_ = std::make_shared<TestConfig>("Tests.LogCapture", typeFilter, true);
        logger.AddConfig(config_);
    }
    ~LogCapture() {
        auto& logger = Talvex::Log::Instance();
        logger.RemoveConfig(config_);
        // Removing config_ can restore the built-in output, so the list is emptied before the
        // saved configurations go back; otherwise one could be present already.
        for (auto list = logger.OutputConfigurations(); !list.empty(); list = logger.OutputConfigurations())
            logger.RemoveConfig(list.front().config);
        for (const auto& c : saved_) logger.AddConfig(c);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    RecordingOutput& output() { return *output_; }

private:
    std::shared_ptr<RecordingOutput> output_ = std::make_shared<RecordingOutput>();
    std::shared_ptr<TestConfig> config_;
    std::vector<Talvex::FilteredLogger::LoggerOutputConfigPtr> saved_;
};

// Lines written to the engine log while alive (the console stays quiet).
class EngineLogCapture {
public:
    EngineLogCapture() {
        engine::Log::SetConsoleEnabled(false);
        // The sink may run on any logging thread, hence the lock. It keeps this object's address,
        // so the object must stay where it is until the sink is removed.
        id_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view message) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(level, std::string(message));
        });
    }
    ~EngineLogCapture() {
        // Comes first, while mutex_ and lines_ still exist, because the sink uses both.
        engine::Log::RemoveSink(id_);
        engine::Log::SetConsoleEnabled(true);
    }
    std::vector<std::pair<engine::LogLevel, std::string>> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::string> Messages(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (auto& [l, m] : Lines())
            if (l == level) out.push_back(m);
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<engine::LogLevel, std::string>> lines_;
    int id_ = 0;
};

}  // namespace logging_test
