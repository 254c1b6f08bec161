/*
 * Formats log lines for standard error and passes every message to the registered sinks. All
 * settings and sinks sit in one shared state behind one mutex, which is held for the whole of a
 * write, so lines from different threads do not mix. A sink must therefore not log or change the
 * sinks itself, since the mutex is not recursive.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
};

LogState& State() {
    // Built on first use, so logging also works from the initialisers of other static objects.
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARNING";
        case LogLevel::Error:
            return "ERROR";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.consoleEnabled && level >= s.consoleLevel) {
        using namespace std::chrono;
        const auto now = system_clock::now();
        const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
        const std::time_t t = system_clock::to_time_t(now);
        std::tm tm{};
        localtime_r(&t, &tm);
        // The message is a view that need not end in a null, so its length is passed along.
        std::fprintf(stderr, "%02d:%02d:%02d.%03d %s: %.*s\n", tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms),
                     ToString(level), static_cast<int>(message.size()), message.data());
    }
    for (auto& [id, sink] : s.sinks) sink(level, message);
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().consoleEnabled = enabled;
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    // Ids are not reused, so removing an old id twice cannot hit a newer sink.
    const int id = State().nextId++;
    State().sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    std::erase_if(State().sinks, [id](auto& e) { return e.first == id; });
}

}  // namespace engine
