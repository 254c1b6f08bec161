#pragma once
// Which video sources are played at all: local files only. A plain path, or a "file:" URL
// ("file:///abs/path", "file:/abs/path", percent escapes decoded); any other scheme is refused, so
// nothing handed to the player can make the decoder open a network stream or another protocol.
#include <optional>
#include <string>
#include <string_view>

namespace engine::media {

// The local path the source names, or nothing (with the reason in `error`).
std::optional<std::string> LocalPathOf(std::string_view source, std::string& error);

}  // namespace engine::media
