/*
 * Reads the back buffer, makes it opaque and top-down, encodes it as PNG in memory and only then
 * writes the bytes to disk. WriteFramebufferPng prepares the pixels and passes them to
 * WritePngFile, which also takes pixels from other callers. Because encoding comes before opening,
 * a picture that cannot be encoded leaves an existing file untouched.
 */
#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>
#include <fcntl.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Callback for the PNG encoder, which may deliver its output in several pieces; context is the
// vector that gathers them in order.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Writes every byte, or returns false with the reason.
bool WriteAll(int fd, std::span<const unsigned char> bytes, std::string& reason) {
    // One write may take only part of the data, so the span shrinks by what was accepted. An
    // interrupted call is retried, while a result of zero counts as failure so the loop cannot
    // spin forever.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reason = n < 0 ? std::strerror(errno) : "nothing was written";
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool WritePngFile(const std::filesystem::path& file, glm::ivec2 size, std::span<const unsigned char> rgba,
                  std::string& error) {
    const std::string path = file.string();
    // The clamp keeps a negative width from becoming a huge unsigned row size before the check
    // below rejects it.
    const std::size_t row = std::size_t(std::max(size.x, 0)) * 4;
    if (size.x <= 0 || size.y <= 0 || rgba.size() < row * std::size_t(size.y))
        return error = "cannot write " + path + ": no picture", false;
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(Append, &png, size.x, size.y, 4, rgba.data(), static_cast<int>(row)) || png.empty())
        return error = "cannot write " + path + ": the picture could not be encoded", false;

    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return error = "cannot write " + path + ": " + std::strerror(errno), false;
    // The file type has to be asked for while the descriptor is open; the clean-up after close
    // depends on it.
    struct stat st = {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::string reason;
    bool ok = WriteAll(fd, png, reason);
    // close reports what a network or delayed-allocation file system held back.
    if (::close(fd) != 0 && ok) {
        reason = std::strerror(errno);
        ok = false;
    }
    if (ok) return true;
    if (regular) ::unlink(path.c_str());  // no picture without its end; never a device such as /dev/full
    error = "cannot write " + path + ": " + reason;
    return false;
}

bool WriteFramebufferPng(const std::filesystem::path& file, glm::ivec2 size, std::string& error) {
    if (size.x <= 0 || size.y <= 0) return error = "empty framebuffer", false;
    std::vector<unsigned char> pixels(size_t(size.x) * size_t(size.y) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows arrive without padding, matching the size.x * 4 stride used below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;  // the window is opaque whatever alpha the frame left
    // GL rows run bottom-up; PNG rows top-down.
    const size_t row = size_t(size.x) * 4;
    std::vector<unsigned char> flipped(pixels.size());
    // With a height of 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < size.y; ++y) std::copy_n(&pixels[size_t(size.y - 1 - y) * row], row, &flipped[size_t(y) * row]);
    return WritePngFile(file, size, flipped, error);
}

}  // namespace engine
