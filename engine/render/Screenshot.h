#pragma once
// Writes what the default framebuffer holds (the frame just drawn, before
// the swap) to a PNG file.
#include <filesystem>
#include <string>

#include <glm/glm.hpp>

namespace engine {

bool WriteFramebufferPng(const std::filesystem::path& file, glm::ivec2 size, std::string& error);

}  // namespace engine
