/*
 * Runs a table of media sources through the function that turns one into a local path, checking
 * both the path and the error text. Plain paths pass unchanged, file URLs are decoded, and other
 * schemes are refused.
 */
#include "engine/media/LocalPath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using engine::media::LocalPathOf;

TEST(LocalPathTest, LocalSourcesGiveTheirPathAndEveryOtherSchemeIsRefused) {
    struct Case {
        // A std::string with a given length keeps the zero byte in the last case, which a C string
        // would cut off. In "./x:y.mp4" the colon follows a slash, so no scheme is read from it.
        std::string source;
        std::optional<std::string> path;  // nothing: refused
    } cases[] = {
        {"/cache/Temp/ad.mp4", "/cache/Temp/ad.mp4"},
        {"relative/ad.mp4", "relative/ad.mp4"},
        {"./x:y.mp4", "./x:y.mp4"},
        {"file:///cache/a%20b.mp4", "/cache/a b.mp4"},
        {"FILE:///cache/ad.mp4", "/cache/ad.mp4"},
        {"file://localhost/cache/ad.mp4", "/cache/ad.mp4"},
        {"file:/cache/ad.mp4?v=2#t", "/cache/ad.mp4"},
        {"http://example.com/ad.mp4", std::nullopt},
        {"https://example.com/ad.mp4", std::nullopt},
        {"rtmp://example.com/live", std::nullopt},
        {"concat:/a.mp4|/b.mp4", std::nullopt},
        {"subfile:/cache/ad.mp4", std::nullopt},
        {"pipe:0", std::nullopt},
        {"file://example.com/cache/ad.mp4", std::nullopt},
        {"file:relative.mp4", std::nullopt},
        {"file:///cache/%zz.mp4", std::nullopt},
        {"file:///cache/%00.mp4", std::nullopt},
        {"file:///cache/ad.mp4%", std::nullopt},
        {"", std::nullopt},
        {std::string("/cache/a\0b.mp4", 14), std::nullopt},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto path = LocalPathOf(c.source, error);
        EXPECT_EQ(path, c.path) << c.source;
        // An error text must be present exactly when no path is returned.
        EXPECT_EQ(error.empty(), c.path.has_value()) << c.source << ": " << error;
    }
}

}  // namespace
