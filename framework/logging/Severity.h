#pragma once
#include <array>
#include <climits>
#include <cstdint>

namespace Talvex::FilteredLogger {

// Bit flags; a type filter is an int mask of them.
enum class Severity : int { None = 0, Info = 1, Warning = 2, Error = 4, All = 7 };

// The type filter that lets everything through.
inline constexpr int kAllTypesFilter = INT_MAX;

inline constexpr bool Accepts(int typeFilter, Severity severity) {
    return (typeFilter & static_cast<int>(severity)) != 0;
}

inline constexpr int EvaluateSeverityFilter(bool logInfo, bool logWarning, bool logError) {
    return (logInfo ? static_cast<int>(Severity::Info) : 0) | (logWarning ? static_cast<int>(Severity::Warning) : 0) |
           (logError ? static_cast<int>(Severity::Error) : 0);
}

// Flags in the order info, warning, error.
inline constexpr int EvaluateSeverityFilter(const std::array<bool, 3>& flags) {
    return EvaluateSeverityFilter(flags[0], flags[1], flags[2]);
}

}  // namespace Talvex::FilteredLogger
