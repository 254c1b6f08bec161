#pragma once
// The engine log: plain time-stamped lines for the game and the engine.
//
//   engine::Log::Info("level {} loaded", 3);
//
// Lines go to standard error by default. Tests and tools can add sinks to
// capture them; a sink receives every line, whatever the console threshold.
#include <fmt/format.h>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel : std::uint8_t { Info, Warning, Error };

const char* ToString(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view message)>;

    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }

    static void Write(LogLevel level, std::string_view message);

    // Lines below this level are not printed to the console (sinks still get them).
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);

    // Returns an id for RemoveSink. Safe to call from any thread.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

}  // namespace engine
