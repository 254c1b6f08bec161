/*
 * Creates the process-wide logger on first use and hands it the calls that passed the mask test in
 * the header. The entry points ask TryInstance for the logger; a null answer means this thread is
 * in the middle of building it, so messages go straight to the engine log. Creation takes a mutex,
 * later calls need one acquire load, and the new logger receives the address of the facade's
 * delivery mask to keep it current.
 */
#include "framework/logging/Log.h"

#include "engine/core/Log.h"
#include "framework/logging/LoaderRegistry.h"

#include <mutex>

namespace Talvex {
namespace {

std::atomic<FilteredLogger::Logger*> g_instance{nullptr};
std::atomic<bool> g_constructing{false};
// Per thread, because only the thread that holds the creation mutex must be turned away; other
// threads wait for the finished logger.
thread_local bool t_constructing = false;

// A message logged by a loader while the logger is being built still reaches the engine log.
void WriteDirect(Log::Severity severity, std::string_view text) {
    switch (severity) {
        case Log::Severity::Info:
            engine::Log::Write(engine::LogLevel::Info, text);
            break;
        case Log::Severity::Warning:
            engine::Log::Write(engine::LogLevel::Warning, text);
            break;
        case Log::Severity::Error:
            engine::Log::Write(engine::LogLevel::Error, text);
            break;
        // A value that is not exactly one of the three, such as a combination of flags, is
        // dropped.
        default:
            break;
    }
}

}  // namespace

bool Log::IsCreated() { return !g_constructing.load(std::memory_order_acquire); }

FilteredLogger::Logger* Log::TryInstance() {
    if (auto* logger = g_instance.load(std::memory_order_acquire)) [[likely]]
        return logger;
    // Must precede the lock: a loader that logs while the logger is being built would otherwise
    // lock a mutex its own thread already holds.
    if (t_constructing) return nullptr;
    static std::mutex creation;
    std::lock_guard lock(creation);
    // Another thread may have finished the logger while this one waited.
    if (auto* logger = g_instance.load(std::memory_order_acquire)) return logger;
    t_constructing = true;
    g_constructing.store(true, std::memory_order_release);
    // Never destroyed: code may log until the very end of the process.
    auto* logger = new FilteredLogger::Logger(FilteredLogger::LoaderRegistry::CreateAll(), &deliveryMask_);
    // Release pairs with the acquire loads above, so a thread that sees the pointer also sees the
    // finished object.
    g_instance.store(logger, std::memory_order_release);
    g_constructing.store(false, std::memory_order_release);
    t_constructing = false;
    return logger;
}

FilteredLogger::Logger& Log::Instance() {
    auto* logger = TryInstance();
    if (!logger) {
        // Re-entrant use of the logger object itself during its construction has no answer.
        engine::Log::Error("Talvex::Log::Instance() called while the logger is being constructed");
        std::abort();
    }
    return *logger;
}

void Log::Write(Severity severity, std::uint32_t priority, const engine::Object* context, std::string_view message,
                const Site& site) {
    if (auto* logger = TryInstance())
        logger->Log(message, priority, severity, context, site);
    else
        WriteDirect(severity, message);
}

void Log::WriteBuilt(Severity severity, std::uint32_t priority, const engine::Object* context,
                     FilteredLogger::MessageBuilder builder, const Site& site) {
    if (auto* logger = TryInstance())
        logger->Log(builder, priority, severity, context, site);
    else
        WriteDirect(severity, builder());
}

void Log::WriteFormat(Severity severity, std::uint32_t priority, const engine::Object* context,
                      const FilteredLogger::MessageArgs& messageArgs, const Site& site) {
    if (auto* logger = TryInstance()) {
        logger->LogFormat(messageArgs, priority, severity, context, site);
        return;
    }
    FilteredLogger::FormatBuffer text;
    messageArgs.FormatTo(text);
    WriteDirect(severity, std::string_view(text.data(), text.size()));
}

bool Log::CanDisplay(const FilteredLogger::LoggerOutputConfigPtr* outputConfig, std::uint32_t priority,
                     Severity severity, const Site& site) {
    auto* logger = TryInstance();
    // Matches the direct path, which applies no configuration filters while the logger is being
    // built.
    if (!logger) return true;
    const FilteredLogger::CategoryNames* categories = nullptr;
    return outputConfig ? logger->CanDisplayLog(*outputConfig, priority, severity, categories, site)
                        : logger->CanDisplayLog(priority, severity, categories, site);
}

}  // namespace Talvex
