#pragma once
// The consent types (bit flags) and statuses, the order in which consents are asked, and their
// names as the logs and the settings keys write them.
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace Talvex::Privacy {

enum class ConsentType : std::uint32_t {
    None = 0,
    PrivacyPolicy = 1,
    Analytics = 2,
    Profiling = 4,
    AdvertisingIdentifier = 8,
    Over16YearsOld = 16,
    All = 31,
};

enum class ConsentStatus : std::int32_t { Unknown = 0, Granted = 1, Denied = 2 };

constexpr ConsentType operator|(ConsentType a, ConsentType b) {
    return static_cast<ConsentType>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr ConsentType operator&(ConsentType a, ConsentType b) {
    return static_cast<ConsentType>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr ConsentType operator~(ConsentType a) { return static_cast<ConsentType>(~static_cast<std::uint32_t>(a)); }
constexpr ConsentType& operator|=(ConsentType& a, ConsentType b) { return a = a | b; }
// Whether the masks share a type.
constexpr bool Overlaps(ConsentType a, ConsentType b) { return (a & b) != ConsentType::None; }
// Whether every type of `part` is in `mask`.
constexpr bool Includes(ConsentType mask, ConsentType part) { return (part & ~mask) == ConsentType::None; }

// The single types, in value order.
inline constexpr std::array<ConsentType, 5> kSingleConsentTypes{
    ConsentType::PrivacyPolicy, ConsentType::Analytics, ConsentType::Profiling, ConsentType::AdvertisingIdentifier,
    ConsentType::Over16YearsOld};

// The order in which views are shown.
inline constexpr std::array<ConsentType, 5> kConsentPriority{ConsentType::PrivacyPolicy, ConsentType::Analytics,
                                                             ConsentType::Profiling, ConsentType::Over16YearsOld,
                                                             ConsentType::AdvertisingIdentifier};

bool IsSingleConsentType(ConsentType type);
// The position in kConsentPriority of the first type the mask holds; the largest 32-bit integer
// when it holds none.
std::int32_t ConsentPriorityIndex(ConsentType mask);
// Index of a single type in kSingleConsentTypes.
std::optional<std::size_t> SingleConsentTypeIndex(ConsentType type);

// As flag enumerations print: a member's name ("PrivacyPolicy", "All", "None"), else the names of
// the single types joined by ", " in value order, else (bits that are no type) the number.
std::string ToString(ConsentType mask);
// "Unknown", "Granted", "Denied"; another value prints as its number.
std::string ToString(ConsentStatus status);

// The status a stored integer stands for: only 0, 1 and 2 are statuses.
std::optional<ConsentStatus> ConsentStatusFromValue(std::int64_t value);

}  // namespace Talvex::Privacy
