// The PNG writer behind --screenshot: a picture is reported written only when
// all of it reached the file.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <sys/resource.h>

#include "RenderDemoRun.h"
#include "engine/render/Screenshot.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Noise, so the PNG is about as large as its pixels.
std::vector<unsigned char> Picture(glm::ivec2 size) {
    std::vector<unsigned char> rgba(std::size_t(size.x) * std::size_t(size.y) * 4);
    unsigned state = 12345;
    for (auto& b : rgba) b = static_cast<unsigned char>((state = state * 1103515245u + 12345u) >> 16);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

TEST(Screenshot, WrittenFileDecodesToThePicture) {
    testing_support::TempDir dir("screenshot");
    const glm::ivec2 size{37, 21};
    const auto rgba = Picture(size);
    std::string error;
    ASSERT_TRUE(engine::WritePngFile(dir / "shot.png", size, rgba, error)) << error;
    render_test::Image image;
    ASSERT_TRUE(render_test::LoadPng(dir / "shot.png", image));
    ASSERT_EQ(image.width, size.x);
    ASSERT_EQ(image.height, size.y);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(image.At(x, y)[c], rgba[std::size_t((y * size.x + x) * 4 + c)]) << x << "," << y;
}

TEST(Screenshot, AWriteThatFailsIsAnErrorNamingTheFile) {
    testing_support::TempDir dir("screenshot");
    fs::create_directory(dir / "a-folder");
    struct Case {
        const char* name;
        fs::path target;
    };
    const Case cases[] = {
        {"a device that refuses data", "/dev/full"},
        {"a missing folder", dir / "no" / "such" / "shot.png"},
        {"a folder", dir / "a-folder"},
    };
    const glm::ivec2 size{64, 64};
    const auto rgba = Picture(size);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(engine::WritePngFile(c.target, size, rgba, error));
        EXPECT_NE(error.find(c.target.string()), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full")) << "a device is never removed";
}

// A disk that fills up half-way: no PNG without its end is left behind.
// Run in a child, whose file size limit stands in for the full disk.
int WriteOntoADiskThatFillsUp(const fs::path& target) {
    std::signal(SIGXFSZ, SIG_IGN);  // past the limit a write fails with EFBIG, as on a full disk
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    const glm::ivec2 size{64, 64};
    std::string error;
    if (engine::WritePngFile(target, size, Picture(size), error)) return 1;
    if (error.empty()) return 2;
    return fs::exists(target) ? 4 : 0;
}

TEST(Screenshot, ADiskFullHalfWayLeavesNoPartFile) {
    testing_support::TempDir dir("screenshot");
    EXPECT_EXIT(std::_Exit(WriteOntoADiskThatFillsUp(dir / "shot.png")), ::testing::ExitedWithCode(0), "");
}

}  // namespace
