#pragma once
// Writes what the default framebuffer holds (the frame just drawn, before
// the swap) to a PNG file.
//
// A screenshot is reported written only when every byte reached the file and
// the file closed cleanly: a full disk, a device that refuses data
// (/dev/full) or a missing folder is an error, and a partly written regular
// file is removed rather than left as a PNG without its end.
#include <filesystem>
#include <span>
#include <string>

#include <glm/glm.hpp>

namespace engine {

bool WriteFramebufferPng(const std::filesystem::path& file, glm::ivec2 size, std::string& error);

// Encodes top-down RGBA rows as PNG and writes them to `file` as above.
bool WritePngFile(const std::filesystem::path& file, glm::ivec2 size, std::span<const unsigned char> rgba,
                  std::string& error);

}  // namespace engine
