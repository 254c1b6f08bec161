#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>
#include <algorithm>
#include <vector>

namespace engine {

bool WriteFramebufferPng(const std::filesystem::path& file, glm::ivec2 size, std::string& error) {
    if (size.x <= 0 || size.y <= 0) return error = "empty framebuffer", false;
    std::vector<unsigned char> pixels(size_t(size.x) * size_t(size.y) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;  // the window is opaque whatever alpha the frame left
    // GL rows run bottom-up; PNG rows top-down.
    const size_t row = size_t(size.x) * 4;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < size.y; ++y) std::copy_n(&pixels[size_t(size.y - 1 - y) * row], row, &flipped[size_t(y) * row]);
    const std::string path = file.string();
    if (!stbi_write_png(path.c_str(), size.x, size.y, 4, flipped.data(), static_cast<int>(row)))
        return error = "cannot write " + path, false;
    return true;
}

}  // namespace engine
