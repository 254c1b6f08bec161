#pragma once
// Decodes PNG and JPEG files into RGBA pictures; nothing else is read. Pictures wider or taller than
// kMaxTextureDimension are refused before any pixel is decoded.
#include <memory>
#include <string_view>

#include "engine/graphics/Picture.h"

namespace Talvex::Assets {

inline constexpr int kMaxTextureDimension = 8192;

std::shared_ptr<engine::Picture> DecodeTexture(std::string_view bytes);

}  // namespace Talvex::Assets
