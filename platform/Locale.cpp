/*
 * Works out language and country from the process environment. GetDefault picks one variable,
 * hands its value to Parse and logs the answer; the overload that takes an environment function
 * lets a caller supply the variables instead of getenv.
 */
#include "platform/Locale.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/EventLog.h"

namespace platform {
namespace {

std::optional<std::string> ProcessEnvironment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

bool AsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::optional<LocaleInfo> Locale::Parse(std::string_view name) {
    // Codeset and modifier are cut off first, so sr@latin is read as sr and en_US.UTF-8 as en_US.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
    const std::size_t separator = name.find_first_of("_-");
    const std::string_view language = name.substr(0, separator);
    if (language.size() < 2 || language.size() > 3) return std::nullopt;
    LocaleInfo info;
    for (const char c : language) {
        if (!AsciiLetter(c)) return std::nullopt;
        info.language += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (separator != std::string_view::npos) {
        // Everything after the first separator is kept unchecked: en_US_POSIX gives the country
        // US_POSIX.
        for (const char c : name.substr(separator + 1))
            info.country += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return info;
}

std::optional<LocaleInfo> Locale::GetDefault() { return GetDefault(ProcessEnvironment); }

std::optional<LocaleInfo> Locale::GetDefault(const Environment& environment) {
    std::optional<LocaleInfo> answer;
    for (const std::string_view variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty function counts as no variable set, since calling it would throw.
        const std::optional<std::string> value = environment ? environment(variable) : std::nullopt;
        if (!value || value->empty()) continue;
        // The first non-empty variable decides even when it does not parse: LC_ALL=C with
        // LANG=de_DE answers nothing.
        answer = Parse(*value);
        break;
    }
    nlohmann::json details{{"answered", answer.has_value()}};
    if (answer) details["language"] = answer->language, details["country"] = answer->country;
    EventLog::Record(kStandIn, "getDefault", std::move(details));
    return answer;
}

}  // namespace platform
