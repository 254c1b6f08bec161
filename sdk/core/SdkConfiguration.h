#pragma once
// The SDK configuration file "Android/AndroidConfiguration": an Apple property list (XML or binary)
// whose root is a dictionary of text values.
//
//   auto config = SdkConfiguration::Load(folders.content / SdkConfiguration::kResource,
//                                        folders.data / SdkConfiguration::kResource);
//
// A root that is not a dictionary, a malformed file or a missing one gives an empty configuration.
// Only text values are taken: a value of another type (a number, a boolean, a nested dictionary)
// counts as missing, as a reader of text would not find it. The packaged file holds the test
// network's values; a build supplies real vendor keys from an untracked file of the same name in
// the data folder, which overrides the packaged one key by key.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Zentari::HyperCasual {

using SdkConfigurationValues = std::map<std::string, std::string, std::less<>>;

class SdkConfiguration {
public:
    static constexpr const char* kResource = "Android/AndroidConfiguration";
    // Larger files are refused: the reader takes at most 32-bit lengths, and a configuration of
    // a few dozen keys never comes near this.
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    // The text values of a property list's root dictionary; nothing when the bytes are not a
    // property list or its root is not a dictionary.
    static std::optional<SdkConfigurationValues> Parse(std::string_view bytes);
    // One file; nothing when missing, unreadable, too large or not a dictionary (a warning is
    // logged for a file that exists but cannot be used).
    static std::optional<SdkConfigurationValues> ReadFile(const std::filesystem::path& file);
    // The packaged file with the override's keys laid over it.
    static SdkConfigurationValues Load(const std::filesystem::path& packaged, const std::filesystem::path& override);
};

}  // namespace Zentari::HyperCasual
