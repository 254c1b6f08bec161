// The fixture helpers with a compiled body: access times and test pictures.
#include "tests/framework/assets/AssetsFixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <vector>

namespace assets_test {

// Sets only the access time: UTIME_OMIT in the second slot leaves the modification time as it was.
// Fractions of a second are dropped. A failed call is reported as a fatal failure here, but the
// calling test runs on, since ASSERT_EQ returns from this function alone.
void SetAccessAge(const std::filesystem::path& path, std::chrono::seconds age) {
    const auto when = std::chrono::system_clock::now() - age;
    const auto since = when.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    const timespec times[2] = {{static_cast<time_t>(seconds.count()), 0}, {0, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::string MakePng(int width, int height) {
    // Four bytes per pixel, alpha included, all 200: a 2 by 2 picture takes 16 bytes.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 200);
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            // The C callback cannot capture, so the output string travels through the context
            // pointer; appending keeps the bytes of earlier calls.
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &out, width, height, 4, pixels.data(), width * 4);
    return out;
}

}  // namespace assets_test
