#pragma once
// The device locale (java.util.Locale.getDefault() on a phone) from the process's locale settings:
// the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, as POSIX orders them for
// the language of messages. "de_DE.UTF-8@euro" answers language "de" and country "DE".
// "C", "POSIX", an empty value and anything whose language is not two or three letters answer
// nothing: there is no device locale, and callers fall back to the invariant culture.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct LocaleInfo {
    std::string language;  // lower case, two or three letters
    std::string country;   // as written (upper-cased); may be empty or not a valid region code
};

class Locale {
public:
    static constexpr std::string_view kStandIn = "locale";

    using Environment = std::function<std::optional<std::string>(std::string_view name)>;

    static std::optional<LocaleInfo> GetDefault();
    static std::optional<LocaleInfo> GetDefault(const Environment& environment);
    // One POSIX locale name ("language[_territory][.codeset][@modifier]").
    static std::optional<LocaleInfo> Parse(std::string_view name);
};

}  // namespace platform
