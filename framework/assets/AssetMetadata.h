#pragma once
// The metadata file written beside every cached file ("<base path>.meta"): the file's version, the
// content type it was served with and the extension its data file was given. A JSON object whose
// keys are the field names, in field order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Talvex::Assets {

struct AssetMetadata {
    std::uint32_t fileVersion = 0;
    std::string mimeType;
    std::string fileExtension;

    bool operator==(const AssetMetadata&) const = default;
};

std::string SerializeAssetMetadata(const AssetMetadata& metadata);
// Nothing for text that is not such an object: not JSON, a field missing or of the wrong type, a
// version outside 32 bits, or an extension that is not one of the known ones (it names a file).
std::optional<AssetMetadata> ParseAssetMetadata(std::string_view text);

// The extension (with its dot) for a response's whole "Content-Type" value, compared exactly:
// "video/mp4" .mp4, "text/html" .html, "image/png" .png, "image/gif" .gif, "image/jpg" and
// "image/jpeg" .jpg; anything else (parameters included) none.
std::string ExtensionForContentType(std::string_view contentType);
// One of the extensions above, or empty.
bool IsKnownExtension(std::string_view extension);

}  // namespace Talvex::Assets
