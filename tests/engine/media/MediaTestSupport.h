#pragma once
// Short test videos made by the ffmpeg program, and a player driven on a virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/media/VideoPlayer.h"

namespace media_test {

inline bool HaveFfmpeg() { return std::system("command -v ffmpeg > /dev/null 2>&1") == 0; }

// Skips the test without ffmpeg, except on CI, where its absence is a failure.
#define REQUIRE_FFMPEG()                                                                                         \
    do {                                                                                                         \
        if (!media_test::HaveFfmpeg()) {                                                                         \
            if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true") FAIL() << "ffmpeg missing"; \
            GTEST_SKIP() << "the ffmpeg program is not installed (scripts/deps installs it)";                    \
        }                                                                                                        \
    } while (0)

// Runs ffmpeg with `args` (input options first) writing `out`; true when it made the file.
inline bool Ffmpeg(const std::string& args, const std::filesystem::path& out) {
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + args + " '" + out.string() + "'";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(out);
}

// testsrc at 64x48, 10 pictures a second, `seconds` long.
inline bool MakeTestVideo(const std::filesystem::path& out, double seconds = 1, const std::string& size = "64x48") {
    return Ffmpeg("-f lavfi -i testsrc=size=" + size + ":rate=10 -t " + std::to_string(seconds) + " -pix_fmt yuv420p",
                  out);
}

// Advances the player's clock by `step` per round (with a short real pause for the decoder) until
// `done` holds or `realSeconds` have passed; answers `done()`.
inline bool PlayUntil(engine::media::VideoPlayer& player, const std::function<bool()>& done, double step = 0.05,
                      double realSeconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        player.Advance(step);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Advances the clock over `clockSeconds` in steps, pausing for the decoder.
inline void PlayFor(engine::media::VideoPlayer& player, double clockSeconds, double step = 0.05) {
    for (double t = 0; t < clockSeconds; t += step) {
        player.Advance(step);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace media_test
