/*
 * Keeps one culture and region for the whole process behind a mutex. Initialize asks the
 * provider's source for a locale and hands it to Apply, which checks the codes and overwrites only
 * the parts that are valid; the static getters then return copies. The initialised flag belongs to
 * each provider, while the values are shared by them all.
 */
#include "framework/privacy/SystemLocaleProvider.h"

#include <mutex>

#include "engine/core/ProcessState.h"

namespace Talvex::Metadata {
namespace {

struct Current {
    std::mutex mutex;
    ::Talvex::Metadata::CultureInfo culture = CultureInfo::InvariantCulture();
    ::Talvex::Metadata::RegionInfo region;
};

// Built on first use, so it is ready even when called during static initialisation of another
// source file.
Current& Shared() {
    static Current current;
    return current;
}

const engine::ProcessState::Entry kReset{"framework.metadata.locale", [] {
                                             Current& c = Shared();
                                             std::lock_guard lock(c.mutex);
                                             c.culture = CultureInfo::InvariantCulture();
                                             c.region = {};
                                         }};

// Accepts two or three lowercase ASCII letters: "de" and "fil" pass, "DE" and "d" don't.
bool IsLanguage(const std::string& code) {
    if (code.size() < 2 || code.size() > 3) return false;
    for (const char c : code)
        if (c < 'a' || c > 'z') return false;
    return true;
}

// Two letters (ISO 3166) or three digits (UN M.49).
bool IsRegion(const std::string& code) {
    auto all = [&](auto test) {
        for (const char c : code)
            if (!test(c)) return false;
        return true;
    };
    if (code.size() == 2) return all([](char c) { return c >= 'A' && c <= 'Z'; });
    if (code.size() == 3) return all([](char c) { return c >= '0' && c <= '9'; });
    return false;
}

}  // namespace

SystemLocaleProvider::SystemLocaleProvider(LocaleSource source) : source_(std::move(source)) {
    if (!source_) source_ = [] { return platform::Locale::GetDefault(); };
}

// The flag is set last, so a source that throws leaves the provider uninitialised and a later call
// tries again. Deinitialize clears only the flag; the shared values stay until another locale is
// applied.
void SystemLocaleProvider::Initialize() {
    if (initialized_) return;
    Apply(source_());
    initialized_ = true;
}

void SystemLocaleProvider::Apply(const std::optional<platform::LocaleInfo>& locale) {
    if (!locale) return;  // no device locale: the current culture and region stay
    Current& c = Shared();
    std::lock_guard lock(c.mutex);
    // The region is stored before the language is checked, so an unusable language with country
    // "DE" still sets the region and leaves the culture alone. Language "es" with "419" gives
    // culture "es-419"; "de" with an empty country gives "de" and keeps the previous region.
    if (IsRegion(locale->country)) c.region = {locale->country};
    if (!IsLanguage(locale->language)) return;
    if (IsRegion(locale->country))
        c.culture = {locale->language + "-" + locale->country, locale->language};
    else
        c.culture = {locale->language, locale->language};
}

::Talvex::Metadata::CultureInfo SystemLocaleProvider::CultureInfo() {
    Current& c = Shared();
    std::lock_guard lock(c.mutex);
    return c.culture;
}

::Talvex::Metadata::RegionInfo SystemLocaleProvider::RegionInfo() {
    Current& c = Shared();
    std::lock_guard lock(c.mutex);
    return c.region;
}

}  // namespace Talvex::Metadata
