/*
 * Filters log calls in the caller's own code and passes the survivors to the process-wide logger.
 * The public forms differ in how they take text, priority and context; they funnel into Emit,
 * EmitBuilt or EmitFormat, which test the shared delivery mask and then call the matching Write
 * function out of line. The logger writes the mask and this code reads it, so a rejected message
 * never touches the logger object. Passing the test is only a first gate: the logger applies each
 * configuration's own filters afterwards. Texts and arguments are held by reference and must stay
 * alive until the call returns.
 */
#pragma once
// Talvex::Log, the logging facade of the framework and the SDK.
//
//   Talvex::Log::Info("Consent asked");
//   Talvex::Log::Warning("Slow start", 5);                      // priority 5
//   Talvex::Log::Error([&] { return Describe(state); });        // built only if some output takes it
//   Talvex::Log::InfoFormat("[CP] {0} adverts in {1}", count, placement);
//
// Every call forwards to the process-wide Logger, created on first use from the registered
// loaders (the "logger" configuration node). Categories come from the calling function, captured
// with std::source_location. Priorities are unsigned; higher means more important.
//
// Cost of a message no output accepts by severity: one relaxed atomic load and one mask test, in
// line; no allocation, no formatting, no category derivation.
#include "framework/logging/FormatArg.h"
#include "framework/logging/Logger.h"
#include "framework/logging/MessageArgs.h"
#include "framework/logging/MessageBuilder.h"
#include "framework/logging/Severity.h"

#include <atomic>
#include <concepts>
#include <cstdint>
#include <source_location>
#include <string_view>
#include <type_traits>

namespace engine {
class Object;
}

namespace Talvex {

// Priorities and context pointers do not convert to text, which keeps the Format overloads apart.
template <class S>
concept FormatText = std::convertible_to<const S&, std::string_view>;

// A format string that remembers where it was written (the caller's function).
struct LocatedFormat {
    // The default location is evaluated where the conversion happens, at the logging call, so it
    // names the caller's function. It travels with the format because an argument pack is deduced
    // only as the last parameter, which leaves no room for a defaulted location after it. The
    // conversion has to stay implicit, since callers pass plain strings.
    template <FormatText S>
    LocatedFormat(const S& text, std::source_location location = std::source_location::current())  // NOLINT
        : format(text), site(location) {}

    // A view: the characters belong to the caller and must outlast the logging call.
    std::string_view format;
    std::source_location site;
};

class Log {
public:
    using Severity = FilteredLogger::Severity;
    using ArgumentArray = FilteredLogger::ArgumentArray;
    using Site = std::source_location;

    // False only while the logger is being constructed.
    static bool IsCreated();
    // The process-wide logger (created on first use).
    static FilteredLogger::Logger& Instance();

    // These forwards use Instance(), so a loader calling one on the thread that is building the
    // logger aborts the process, whereas a message logged there goes to the engine log.
    static bool AutogenerateCategories() { return Instance().AutogenerateCategories(); }
    static void SetAutogenerateCategories(bool value) { Instance().SetAutogenerateCategories(value); }
    static void AddConfig(FilteredLogger::LoggerOutputConfigPtr config) { Instance().AddConfig(std::move(config)); }
    // Matched by pointer, not by content: pass the same object that was added.
    static void RemoveConfig(const FilteredLogger::LoggerOutputConfigPtr& config) { Instance().RemoveConfig(config); }
    // Every loader reads its configuration again (the host repointed the configuration store).
    static void ReloadConfigurations() { Instance().ReloadConfigurations(); }

    // Whether a message from the calling function would pass the default configuration (or the
    // active configuration made from outputConfig). Priority 0 when none is given.
    static bool CanDisplayLog(Severity severity, Site site = Site::current()) {
        // Priority 0 fails a matching category entry whose minimum is above 0, so give the real
        // priority where entries set a minimum.
        return CanDisplay(nullptr, 0, severity, site);
    }
    // Takes any integer type and converts it to 32 unsigned bits: 5 stays 5, while -1 becomes
    // 4294967295, the highest priority.
    template <std::integral P>
    static bool CanDisplayLog(P priority, Severity severity, Site site = Site::current()) {
        return CanDisplay(nullptr, static_cast<std::uint32_t>(priority), severity, site);
    }
    static bool CanDisplayLog(const FilteredLogger::LoggerOutputConfigPtr& outputConfig, Severity severity,
                              Site site = Site::current()) {
        // The address is never null here, so an empty outputConfig still means a lookup, which
        // finds no match and answers true.
        return CanDisplay(&outputConfig, 0, severity, site);
    }
    template <std::integral P>
    static bool CanDisplayLog(const FilteredLogger::LoggerOutputConfigPtr& outputConfig, P priority, Severity severity,
                              Site site = Site::current()) {
        return CanDisplay(&outputConfig, static_cast<std::uint32_t>(priority), severity, site);
    }

    // Info, Warning, Error: (message | builder) [, priority] [, context].
#define TALVEX_LOG_SEVERITY_FORMS(Name)                                                                           \
    static void Name(std::string_view message, Site site = Site::current()) {                                     \
        Emit(Severity::Name, 0, nullptr, message, site);                                                          \
    }                                                                                                             \
    template <std::integral P>                                                                                    \
    static void Name(std::string_view message, P priority, const engine::Object* context = nullptr,               \
                     Site site = Site::current()) {                                                               \
        Emit(Severity::Name, static_cast<std::uint32_t>(priority), context, message, site);                       \
    }                                                                                                             \
    static void Name(std::string_view message, const engine::Object* context, Site site = Site::current()) {      \
        Emit(Severity::Name, 0, context, message, site);                                                          \
    }                                                                                                             \
    template <FilteredLogger::MessageBuilderFunction B>                                                           \
    static void Name(B&& messageBuilder, Site site = Site::current()) {                                           \
        EmitBuilt(Severity::Name, 0, nullptr, messageBuilder, site);                                              \
    }                                                                                                             \
    template <FilteredLogger::MessageBuilderFunction B, std::integral P>                                          \
    static void Name(B&& messageBuilder, P priority, const engine::Object* context = nullptr,                     \
                     Site site = Site::current()) {                                                               \
        EmitBuilt(Severity::Name, static_cast<std::uint32_t>(priority), context, messageBuilder, site);           \
    }                                                                                                             \
    template <FilteredLogger::MessageBuilderFunction B>                                                           \
    static void Name(B&& messageBuilder, const engine::Object* context, Site site = Site::current()) {            \
        EmitBuilt(Severity::Name, 0, context, messageBuilder, site);                                              \
    }                                                                                                             \
    /* Name##Format: [priority] [, context], format, one to three arguments or an ArgumentArray. */               \
    template <class... A>                                                                                         \
    static void Name##Format(LocatedFormat format, const A&... args) {                                            \
        EmitFormat(Severity::Name, 0, nullptr, format, args...);                                                  \
    }                                                                                                             \
    template <std::integral P, class... A>                                                                        \
    static void Name##Format(P priority, LocatedFormat format, const A&... args) {                                \
        EmitFormat(Severity::Name, static_cast<std::uint32_t>(priority), nullptr, format, args...);               \
    }                                                                                                             \
    template <class... A>                                                                                         \
    static void Name##Format(const engine::Object* context, LocatedFormat format, const A&... args) {             \
        EmitFormat(Severity::Name, 0, context, format, args...);                                                  \
    }                                                                                                             \
    template <std::integral P, class... A>                                                                        \
    static void Name##Format(P priority, const engine::Object* context, LocatedFormat format, const A&... args) { \
        EmitFormat(Severity::Name, static_cast<std::uint32_t>(priority), context, format, args...);               \
    }

    // Each expansion gives one severity its plain, builder and Format calls, using the name both
    // for the methods and as the Severity enumerator. The priority is a template parameter so that
    // a literal 0 matches it exactly; a fixed unsigned parameter would tie with the conversion to
    // a context pointer. Builders arrive as forwarding references but are passed on as lvalues,
    // because the logger may run the same callable more than once.
    TALVEX_LOG_SEVERITY_FORMS(Info)
    TALVEX_LOG_SEVERITY_FORMS(Warning)
    TALVEX_LOG_SEVERITY_FORMS(Error)
#undef TALVEX_LOG_SEVERITY_FORMS

private:
    // The severities some output accepts. All bits until the logger exists, so the first call
    // reaches the slow path, which creates it.
    inline static std::atomic<int> deliveryMask_{-1};

    // Severities are tested as bits: with a mask of 5 (binary 101), value 4 passes because 5 & 4
    // is 4, and value 2 stops because 5 & 2 is 0. Relaxed order is enough since no other data is
    // read on the strength of the mask; a call racing a configuration change may act on the old
    // mask, and the logger still checks what gets through.
    static bool Passes(Severity severity) noexcept {
        return (deliveryMask_.load(std::memory_order_relaxed) & static_cast<int>(severity)) != 0;
    }

    static void Emit(Severity severity, std::uint32_t priority, const engine::Object* context, std::string_view message,
                     const Site& site) {
        if (!Passes(severity)) [[likely]]
            return;
        Write(severity, priority, context, message, site);
    }

    template <class B>
    static void EmitBuilt(Severity severity, std::uint32_t priority, const engine::Object* context, B& builder,
                          const Site& site) {
        if (!Passes(severity)) [[likely]]
            return;
        // Wrapped only after the test. This erases the callable's type, which lets WriteBuilt be
        // one ordinary function rather than a template.
        WriteBuilt(severity, priority, context, FilteredLogger::MessageBuilder(builder), site);
    }

    // Packs the arguments in one of three shapes. They are named references here, so FormatArg
    // accepts them although it refuses temporaries, and a temporary written in the call lives
    // until the whole call expression ends.
    template <class... A>
    static void EmitFormat(Severity severity, std::uint32_t priority, const engine::Object* context,
                           const LocatedFormat& format, const A&... args) {
        if (!Passes(severity)) [[likely]]
            return;
        FilteredLogger::MessageArgs messageArgs;
        messageArgs.format = format.format;
        // A single argument that converts to a span of FormatArg is taken as the list itself, so
        // an array of three elements supplies three arguments, not one.
        if constexpr (sizeof...(A) == 1 && (std::is_convertible_v<const A&, ArgumentArray> && ...)) {
            messageArgs.parameters = ArgumentArray(args...);
            // This count goes with the parameters form; the real number of arguments is the span's
            // size.
            messageArgs.argsCount = FilteredLogger::MessageArgs::kParametersCount;
            WriteFormat(severity, priority, context, messageArgs, format.site);
        } else if constexpr (sizeof...(A) <= 3) {
            // The trailing empty element keeps the array legal when there are no arguments, as C++
            // has no zero-length arrays. With two arguments list holds three elements, arg1 and
            // arg2 take the first two and argsCount is 2.
            const FilteredLogger::FormatArg list[] = {FilteredLogger::FormatArg(args)..., {}};
            messageArgs.argsCount = static_cast<std::uint16_t>(sizeof...(A));
            if constexpr (sizeof...(A) >= 1) messageArgs.arg1 = list[0];
            if constexpr (sizeof...(A) >= 2) messageArgs.arg2 = list[1];
            if constexpr (sizeof...(A) >= 3) messageArgs.arg3 = list[2];
            WriteFormat(severity, priority, context, messageArgs, format.site);
        } else {
            // The span below refers to this array, so the write has to happen inside this branch,
            // before list goes out of scope. Five arguments give a span of five.
            const FilteredLogger::FormatArg list[] = {FilteredLogger::FormatArg(args)...};
            messageArgs.parameters = ArgumentArray(list);
            messageArgs.argsCount = FilteredLogger::MessageArgs::kParametersCount;
            WriteFormat(severity, priority, context, messageArgs, format.site);
        }
    }

    static void Write(Severity severity, std::uint32_t priority, const engine::Object* context,
                      std::string_view message, const Site& site);
    static void WriteBuilt(Severity severity, std::uint32_t priority, const engine::Object* context,
                           FilteredLogger::MessageBuilder builder, const Site& site);
    static void WriteFormat(Severity severity, std::uint32_t priority, const engine::Object* context,
                            const FilteredLogger::MessageArgs& messageArgs, const Site& site);
    // outputConfig is a pointer to tell two questions apart: null asks about the default
    // configuration, anything else about the one it points to.
    static bool CanDisplay(const FilteredLogger::LoggerOutputConfigPtr* outputConfig, std::uint32_t priority,
                           Severity severity, const Site& site);
    // nullptr while the calling thread is constructing the logger.
    static FilteredLogger::Logger* TryInstance();
};

}  // namespace Talvex
