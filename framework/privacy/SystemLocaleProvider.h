#pragma once
// The device's culture and region, read once per launch from the platform's default locale
// (platform/Locale.h). A culture is made from "<language>-<country>", or from the language alone
// when the country is no region code; the region from the country. When the platform answers
// nothing ("C", "POSIX", an empty or unreadable locale) both stay invariant: the invariant culture
// (name "", language "iv") and the invariant region (name ""). Process-wide; registered as a
// framework service so it is read before the services that need it.
#include <functional>
#include <optional>
#include <string>

#include "framework/config/CoreService.h"
#include "platform/Locale.h"

namespace Talvex::Metadata {

struct CultureInfo {
    std::string Name;                      // "de-DE", "de"; "" for the invariant culture
    std::string TwoLetterISOLanguageName;  // "de"; "iv" for the invariant culture

    static CultureInfo InvariantCulture() { return {"", "iv"}; }
    bool IsInvariant() const { return Name.empty(); }
    friend bool operator==(const CultureInfo&, const CultureInfo&) = default;
};

struct RegionInfo {
    std::string Name;  // "DE", "419"; "" for the invariant region

    bool IsInvariant() const { return Name.empty(); }
    friend bool operator==(const RegionInfo&, const RegionInfo&) = default;
};

class SystemLocaleProvider final : public ICoreServiceBase {
public:
    using LocaleSource = std::function<std::optional<platform::LocaleInfo>()>;

    // `source` answers the platform's default locale (the process's locale by default).
    explicit SystemLocaleProvider(LocaleSource source = {});

    bool IsInitialized() const override { return initialized_; }
    // Reads the locale (once per provider) into the process-wide culture and region.
    void Initialize() override;
    void Deinitialize() override { initialized_ = false; }

    // The device culture and region; invariant until initialised.
    static ::Talvex::Metadata::CultureInfo CultureInfo();
    static ::Talvex::Metadata::RegionInfo RegionInfo();

    // The culture and region a locale answer gives (the current ones where it gives none).
    static void Apply(const std::optional<platform::LocaleInfo>& locale);

private:
    LocaleSource source_;
    bool initialized_ = false;
};

}  // namespace Talvex::Metadata
