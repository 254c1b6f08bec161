/*
 * Turns asset metadata into compact JSON and back, and maps content types to file extensions
 * through one small table. Parsing is a chain of checks that gives up at the first failure, and it
 * consults the same table, so an extension added there is accepted by both directions.
 */
#include "framework/assets/AssetMetadata.h"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>

namespace Talvex::Assets {
namespace {

struct TypeExtension {
    std::string_view type;
    std::string_view extension;
};

constexpr std::array<TypeExtension, 6> kTypes{{
    {"video/mp4", ".mp4"},
    {"text/html", ".html"},
    {"image/png", ".png"},
    {"image/gif", ".gif"},
    {"image/jpg", ".jpg"},
    {"image/jpeg", ".jpg"},
}};

// Deeper than any metadata file; keeps a hostile file from exhausting the parser's stack.
constexpr int kMaxDepth = 8;

// Counts open brackets without parsing, skipping string contents so that a brace in a value does
// not count. Eight nested levels pass and the ninth opening bracket fails.
bool WithinDepth(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is consumed unseen, so an escaped quote does not end
            // the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c == '{' || c == '[') {
            if (++depth > kMaxDepth) return false;
        }
        if (c == '}' || c == ']') --depth;
    }
    return true;
}

}  // namespace

std::string SerializeAssetMetadata(const AssetMetadata& metadata) {
    nlohmann::ordered_json json;
    json["fileVersion"] = metadata.fileVersion;
    json["mimeType"] = metadata.mimeType;
    json["fileExtension"] = metadata.fileExtension;
    // Invalid UTF-8 is replaced during the dump; the default handler would throw instead.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<AssetMetadata> ParseAssetMetadata(std::string_view text) {
    if (text.empty() || !WithinDepth(text)) return std::nullopt;
    // With exceptions off, malformed text gives a discarded value, which the object check below
    // turns away.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto version = json.find("fileVersion");
    const auto mime = json.find("mimeType");
    const auto extension = json.find("fileExtension");
    if (version == json.end() || !version->is_number_integer()) return std::nullopt;
    if (mime == json.end() || !mime->is_string()) return std::nullopt;
    if (extension == json.end() || !extension->is_string()) return std::nullopt;
    AssetMetadata metadata;
    // The library stores non-negative integers as unsigned: 5 passes, -1 takes the other branch,
    // and 4294967296 fails the range check before the cast could truncate it.
    if (version->is_number_unsigned()) {
        const auto v = version->get<std::uint64_t>();
        if (v > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
        metadata.fileVersion = static_cast<std::uint32_t>(v);
    } else {
        return std::nullopt;  // negative
    }
    metadata.mimeType = mime->get<std::string>();
    metadata.fileExtension = extension->get<std::string>();
    if (!metadata.fileExtension.empty() && !IsKnownExtension(metadata.fileExtension)) return std::nullopt;
    return metadata;
}

std::string ExtensionForContentType(std::string_view contentType) {
    for (const auto& entry : kTypes)
        if (entry.type == contentType) return std::string(entry.extension);
    return {};
}

bool IsKnownExtension(std::string_view extension) {
    for (const auto& entry : kTypes)
        if (entry.extension == extension) return true;
    return false;
}

}  // namespace Talvex::Assets
