/*
 * Turns consent masks into text and table positions, and stored numbers into statuses. The lookups
 * walk the header's tables in order, while MemberName lists the names by hand. A new type
 * therefore has to enter the enumeration, All, both tables and MemberName together.
 */
#include "framework/privacy/ConsentType.h"

namespace Talvex::Privacy {
namespace {

std::string_view MemberName(ConsentType type) {
    switch (type) {
        case ConsentType::None:
            return "None";
        case ConsentType::PrivacyPolicy:
            return "PrivacyPolicy";
        case ConsentType::Analytics:
            return "Analytics";
        case ConsentType::Profiling:
            return "Profiling";
        case ConsentType::AdvertisingIdentifier:
            return "AdvertisingIdentifier";
        case ConsentType::Over16YearsOld:
            return "Over16YearsOld";
        case ConsentType::All:
            return "All";
    }
    // Reached by combinations such as 3; the empty name makes ToString go on to build a list.
    return {};
}

}  // namespace

// None and All are not in the table, so both answer false.
bool IsSingleConsentType(ConsentType type) { return SingleConsentTypeIndex(type).has_value(); }

std::optional<std::size_t> SingleConsentTypeIndex(ConsentType type) {
    for (std::size_t i = 0; i < kSingleConsentTypes.size(); ++i)
        if (kSingleConsentTypes[i] == type) return i;
    return std::nullopt;
}

std::int32_t ConsentPriorityIndex(ConsentType mask) {
    // Priority order decides, not bit value: 24 (AdvertisingIdentifier and Over16YearsOld) gives
    // 3, because Over16YearsOld comes first in the table.
    for (std::size_t i = 0; i < kConsentPriority.size(); ++i)
        if (Overlaps(mask, kConsentPriority[i])) return static_cast<std::int32_t>(i);
    return std::numeric_limits<std::int32_t>::max();
}

std::string ToString(ConsentType mask) {
    if (const std::string_view name = MemberName(mask); !name.empty()) return std::string(name);
    // One unknown bit turns the whole mask into a number: 35 prints "35", not a partial list.
    if (!Includes(ConsentType::All, mask)) return std::to_string(static_cast<std::uint32_t>(mask));
    std::string text;
    // 6 prints "Analytics, Profiling". None was named above, so at least one type matches here.
    for (const ConsentType type : kSingleConsentTypes) {
        if (!Overlaps(mask, type)) continue;
        if (!text.empty()) text += ", ";
        text += MemberName(type);
    }
    return text;
}

std::string ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::Granted:
            return "Granted";
        case ConsentStatus::Denied:
            return "Denied";
    }
    return std::to_string(static_cast<std::int32_t>(status));
}

std::optional<ConsentStatus> ConsentStatusFromValue(std::int64_t value) {
    // Checked before the cast, which would narrow to 32 bits and turn 4294967297 into 1, Granted.
    if (value < 0 || value > 2) return std::nullopt;
    return static_cast<ConsentStatus>(value);
}

}  // namespace Talvex::Privacy
