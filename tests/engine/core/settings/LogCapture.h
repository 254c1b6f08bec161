/*
 * Registers a log sink on construction, stores each message with its level and removes the sink on
 * destruction. A mutex guards the stored lines, so messages may arrive from other threads while a
 * test reads.
 */
#pragma once
// Collects engine log lines while alive.
#include "engine/core/Log.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace settings_test {

class LogCapture {
public:
    LogCapture() {
        id_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view message) {
            std::lock_guard lock(mutex_);
            lines_.push_back({level, std::string(message)});
        });
    }
    ~LogCapture() { engine::Log::RemoveSink(id_); }
    // The sink holds this object's address, so a copy would not receive messages and would remove
    // the same sink again.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines(engine::LogLevel level) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& l : lines_)
            if (l.level == level) out.push_back(l.text);
        // Returns a copy, so the caller can read it without the lock.
        return out;
    }

    std::size_t Count(engine::LogLevel level) const { return Lines(level).size(); }

private:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    int id_ = 0;
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace settings_test
