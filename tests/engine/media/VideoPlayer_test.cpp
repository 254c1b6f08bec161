/*
 * Plays short videos, made by ffmpeg while the test runs, through the video player and checks
 * pictures, events and shutdown. The player's clock moves when a test calls Advance or steps a
 * world, while decoding takes real time, so the helpers pause briefly between steps and give up
 * after a real deadline. Each test watches the end and error events along with the current picture
 * and its serial. Sources range from good files to noise, playlists and web addresses.
 */
#include "engine/media/VideoPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "engine/core/World.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::media::VideoFrame;
using engine::media::VideoPlayer;
using media_test::PlayFor;
using media_test::PlayUntil;

// Counts the player's events and the pictures it presented.
struct Watch {
    // The handlers hold this object's address, so a Watch must stay where it was made. Tests
    // declare it after the player, so it is destroyed first.
    explicit Watch(VideoPlayer& player)
        : ended(player.loopPointReached.Subscribe([this](VideoPlayer&) { ++ends; })),
          failed(player.errorReceived.Subscribe([this](VideoPlayer&, const std::string& e) {
              ++errors;
              lastError = e;
          })) {}
    int ends = 0;
    int errors = 0;
    std::string lastError;
    // Declared after the counters, so the counters exist before the handlers can fire and the
    // subscriptions are gone before the counters are.
    engine::Subscription ended, failed;
};

// ffmpeg's own RGBA reading of the first picture, to compare the player's with.
std::vector<unsigned char> ReferencePicture(const std::filesystem::path& video, const std::filesystem::path& out) {
    std::vector<unsigned char> bytes;
    // When ffmpeg fails the result is empty, and the caller's size check catches it.
    if (!media_test::Ffmpeg("-i '" + video.string() + "' -frames:v 1 -f rawvideo -pix_fmt rgba", out)) return bytes;
    std::ifstream in(out, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return bytes;
}

class VideoPlayerTest : public ::testing::Test {
protected:
    testing_support::TempDir dir{"tp-media"};
};

TEST_F(VideoPlayerTest, AGoodFilePlaysItsPicturesInOrderAndEndsOnce) {
    REQUIRE_FFMPEG();
    const auto video = dir / "good.mp4";
    ASSERT_TRUE(media_test::MakeTestVideo(video, 1));
    const auto reference = ReferencePicture(video, dir / "first.rgba");
    // Width times height times four bytes per pixel, 12288 in all.
    ASSERT_EQ(reference.size(), 64u * 48u * 4u);

    VideoPlayer player;
    Watch watch(player);
    player.SetUrl(video.string());
    EXPECT_TRUE(player.isPlaying());
    // Playing begins at once, but no picture is there until the clock is advanced.
    EXPECT_EQ(player.frame(), nullptr);

    // The first picture: the size of the video, and the colours ffmpeg itself reads at every point.
    ASSERT_TRUE(PlayUntil(
        player, [&] { return player.frame() != nullptr; }, 0));
    // The wait used a step of 0, so the first picture must show without the clock moving. This
    // refers to the player's current frame and is read before the player advances again.
    const VideoFrame& first = *player.frame();
    ASSERT_EQ(first.width, 64);
    ASSERT_EQ(first.height, 48);
    ASSERT_EQ(first.rgba.size(), reference.size());
    EXPECT_EQ(player.width(), 64);
    EXPECT_EQ(player.height(), 48);
    // Keeps the largest difference of any byte. A small one is allowed, since two conversions from
    // YUV to RGB may round differently.
    int worst = 0;
    for (std::size_t i = 0; i < reference.size(); ++i)
        worst = std::max(worst, std::abs(int(first.rgba[i]) - int(reference[i])));
    EXPECT_LE(worst, 12) << "the picture differs from ffmpeg's reading";
    EXPECT_EQ(first.rgba[3], 255) << "opaque";
    const auto firstSerial = player.frameSerial();
    EXPECT_GT(firstSerial, 0u);

    // Later pictures come in order, each with a new serial, until the end.
    std::vector<double> times{first.time};
    std::uint64_t serial = firstSerial;
    ASSERT_TRUE(PlayUntil(
        player,
        [&] {
            // A changed serial marks a new picture. This runs before each advance, and a step of
            // 0.05 s is half a picture's 0.1 s, so pictures are not normally skipped.
            if (player.frameSerial() != serial) {
                serial = player.frameSerial();
                times.push_back(player.frame()->time);
            }
            return watch.ends > 0;
        },
        0.05));
    EXPECT_EQ(watch.ends, 1);
    EXPECT_FALSE(player.isPlaying());
    // The video has ten pictures; asking for eight leaves room for a slow decoder.
    EXPECT_GE(times.size(), 8u) << "one picture every 0.1 s of a 1 s video, stepped at 0.05 s";
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i], times[i - 1]);
    // The last picture starts at 0.9 s and is shown for 0.1 s, so the end comes near 1.0, give or
    // take the clock steps.
    EXPECT_NEAR(player.time(), 1.0, 0.11) << "ends when the last picture's time is over";
    ASSERT_NE(player.frame(), nullptr) << "the last picture stays";

    // A further second on the clock must bring no second end event and no new picture.
    PlayFor(player, 1);
    EXPECT_EQ(watch.ends, 1);
    EXPECT_EQ(watch.errors, 0);
    EXPECT_EQ(player.frameSerial(), serial);
}

// A solid colour shows a swapped channel or a wrong colour range at once, and pure red, lime and
// blue test each channel alone.
TEST_F(VideoPlayerTest, KnownColoursOfASolidVideoComeOutAsRgba) {
    REQUIRE_FFMPEG();
    struct Case {
        const char* colour;
        int r, g, b;
    } cases[] = {{"red", 255, 0, 0}, {"lime", 0, 255, 0}, {"blue", 0, 0, 255}, {"white", 255, 255, 255}};
    for (const auto& c : cases) {
        const auto video = dir / (std::string(c.colour) + ".mkv");
        ASSERT_TRUE(media_test::Ffmpeg(
            std::string("-f lavfi -i color=c=") + c.colour + ":size=32x16:rate=10 -t 0.3 -pix_fmt yuv420p", video));
        VideoPlayer player;
        player.SetUrl(video.string());
        ASSERT_TRUE(PlayUntil(
            player, [&] { return player.frame() != nullptr; }, 0))
            << c.colour;
        const auto& px = player.frame()->rgba;
        // Row 8 and column 16 of a 32 by 16 picture: (8 * 32 + 16) * 4 is byte 1088.
        const std::size_t centre = (8 * 32 + 16) * 4;
        // The video is stored as compressed YUV, so the colours come back close but not exact.
        EXPECT_NEAR(px[centre], c.r, 8) << c.colour;
        EXPECT_NEAR(px[centre + 1], c.g, 8) << c.colour;
        EXPECT_NEAR(px[centre + 2], c.b, 8) << c.colour;
        EXPECT_EQ(px[centre + 3], 255) << c.colour;
    }
}

TEST_F(VideoPlayerTest, ALoopingVideoWrapsAtItsEndAndGoesOn) {
    REQUIRE_FFMPEG();
    const auto video = dir / "short.mp4";
    ASSERT_TRUE(media_test::MakeTestVideo(video, 0.5));
    VideoPlayer player;
    Watch watch(player);
    player.SetLooping(true);
    player.SetUrl(video.string());
    // With looping on, the end event is raised at each wrap while the player goes on playing.
    ASSERT_TRUE(PlayUntil(player, [&] { return watch.ends >= 3; }));
    EXPECT_TRUE(player.isPlaying());
    // The time runs on over the wraps instead of starting again: three passes of 0.5 s make 1.5.
    EXPECT_NEAR(player.time(), 1.5, 0.2) << "a wrap each 0.5 s";
    // Passes count from 0, so after three wraps the picture belongs to pass 3, the fourth one.
    EXPECT_EQ(player.frame()->loop, 3);

    // Looping switched off mid-play: the current pass is the last.
    player.SetLooping(false);
    const int wraps = watch.ends;
    ASSERT_TRUE(PlayUntil(player, [&] { return !player.isPlaying(); }));
    // Leaves room for the end of the current pass and one more wrap.
    EXPECT_LE(watch.ends, wraps + 2);
    const int final = watch.ends;
    PlayFor(player, 1);
    EXPECT_EQ(watch.ends, final);
    EXPECT_EQ(watch.errors, 0);
}

// Each bad source must follow the same course: SetUrl returns quietly, a later advance raises one
// error, and no picture or end event comes.
TEST_F(VideoPlayerTest, SourcesThatCannotPlayRaiseOneErrorAndNoPicture) {
    REQUIRE_FFMPEG();
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<char> noise(4096);
    for (auto& b : noise) b = static_cast<char>(random());
    // Writes a file into the test's folder and returns its full path, so it can be used inside the
    // table below.
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    };
    // Made before the table, since several cases reuse its path or its bytes.
    const auto good = dir / "good.mp4";
    ASSERT_TRUE(media_test::MakeTestVideo(good, 1));
    std::ifstream in(good, std::ios::binary);
    const std::string goodBytes{std::istreambuf_iterator<char>(in), {}};

    // Cases that name no limits use the defaults. The last allows 32 by 32, which the 64 by 48
    // video exceeds. The playlist and the concat list both point at the good video, so refusing
    // them shows that a file cannot lead the player to another one.
    struct Case {
        const char* what;
        std::string source;
        engine::media::VideoLimits limits{};
    } cases[] = {
        {"noise", write("noise.mp4", std::string(noise.begin(), noise.end()))},
        {"empty file", write("empty.mp4", "")},
        {"cut after the header", write("cut.mp4", goodBytes.substr(0, 64))},
        {"missing file", (dir / "absent.mp4").string()},
        {"a folder", dir.path().string()},
        {"a playlist naming another file", write("list.m3u8", "#EXTM3U\n#EXTINF:1,\n" + good.string() + "\n")},
        {"a concat list", write("list.txt", "ffconcat version 1.0\nfile '" + good.string() + "'\n")},
        {"web address", "http://127.0.0.1:9/ad.mp4"},
        {"another protocol", "concat:" + good.string()},
        {"beyond the size limit", good.string(), {32, 32}},
    };
    for (const auto& c : cases) {
        VideoPlayer player;
        // Set before the source is given, so that the limits apply to its opening.
        player.limits = c.limits;
        Watch watch(player);
        player.SetUrl(c.source);
        // Raising it here would call handlers while the caller is still inside its own call.
        EXPECT_EQ(watch.errors, 0) << c.what << ": never inside SetUrl";
        ASSERT_TRUE(PlayUntil(player, [&] { return watch.errors > 0; })) << c.what;
        // More clock time after the error gives a repeated one the chance to show up.
        PlayFor(player, 0.5);
        EXPECT_EQ(watch.errors, 1) << c.what;
        EXPECT_FALSE(watch.lastError.empty()) << c.what;
        EXPECT_EQ(watch.ends, 0) << c.what;
        EXPECT_EQ(player.frame(), nullptr) << c.what;
        // Serial 0 means that no picture has been presented.
        EXPECT_EQ(player.frameSerial(), 0u) << c.what;
        EXPECT_FALSE(player.isPlaying()) << c.what;
    }
}

TEST_F(VideoPlayerTest, ADamagedMiddleStillPlaysWhatDecodes) {
    REQUIRE_FFMPEG();
    const auto good = dir / "good.mkv";
    // Every picture a key picture, so the damage takes only the pictures it hits.
    ASSERT_TRUE(media_test::Ffmpeg("-f lavfi -i testsrc=size=64x48:rate=10 -t 1 -pix_fmt yuv420p -g 1", good));
    std::ifstream in(good, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // Overwrites up to 200 bytes from the middle of the file; the second bound stops at its end.
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 200 && i < bytes.size(); ++i) bytes[i] = '\x5a';
    std::ofstream(dir / "damaged.mkv", std::ios::binary) << bytes;

    VideoPlayer player;
    Watch watch(player);
    player.SetUrl((dir / "damaged.mkv").string());
    ASSERT_TRUE(PlayUntil(player, [&] { return watch.ends + watch.errors > 0; }));
    // The player may skip the damage and reach the end, or give up with an error. Both are
    // accepted, but not the two together.
    EXPECT_EQ(watch.ends + watch.errors, 1) << "one outcome";
    EXPECT_NE(player.frame(), nullptr) << "the pictures before the damage were shown";
}

TEST_F(VideoPlayerTest, StoppingOrDestroyingMidPlayEndsAtOnce) {
    REQUIRE_FFMPEG();
    const auto video = dir / "long.mp4";
    // Twenty seconds is far more than the test plays, so stopping happens while there is still
    // much left to decode.
    ASSERT_TRUE(media_test::MakeTestVideo(video, 20, "320x240"));
    {
        VideoPlayer player;
        Watch watch(player);
        player.SetUrl(video.string());
        ASSERT_TRUE(PlayUntil(player, [&] { return player.frame() != nullptr; }));
        PlayFor(player, 0.3);
        player.Stop();
        EXPECT_FALSE(player.isPlaying());
        // Stop takes the picture away, unlike reaching the end, which leaves the last one up.
        EXPECT_EQ(player.frame(), nullptr);
        PlayFor(player, 0.5);
        EXPECT_EQ(watch.ends + watch.errors, 0) << "a stopped player raises nothing";

        // Play again from the start, and replace the source mid-play.
        player.Play();
        ASSERT_TRUE(PlayUntil(player, [&] { return player.frame() != nullptr; }));
        EXPECT_LT(player.frame()->time, 0.5);
        player.SetUrl("http://127.0.0.1:9/x.mp4");
        // The new source is refused, so its error shows that the replacement took effect. It is
        // the first error this watch has seen.
        ASSERT_TRUE(PlayUntil(player, [&] { return watch.errors == 1; }));
    }
    // Players dropped at every moment of their start, without waiting for a picture.
    for (int i = 0; i < 20; ++i) {
        // The player is destroyed at the end of each round, after a pause growing from 0 to 5.7
        // ms. Odd rounds also advance it once, so shutdown meets the opening at different stages.
        auto player = std::make_unique<VideoPlayer>();
        player->SetUrl(video.string());
        if (i % 2) player->Advance(0.01);
        std::this_thread::sleep_for(std::chrono::microseconds(i * 300));
    }
    // A player inside a world: destroying its object stops it, and a handler that stops the
    // player from its own end event is fine.
    engine::World world;
    auto* object = world.CreateObject("square");
    auto* player = object->AddComponent<VideoPlayer>();
    const auto shortVideo = dir / "short.mp4";
    ASSERT_TRUE(media_test::MakeTestVideo(shortVideo, 0.3));
    int ends = 0;
    // The handler calls back into the player that is raising the event, so the player has to cope
    // with being stopped in the middle of it.
    auto sub = player->loopPointReached.Subscribe([&](VideoPlayer& p) {
        ++ends;
        p.Stop();
    });
    player->SetUrl(shortVideo.string());
    // The deadline is in real time, so a video that never ends fails the check below instead of
    // hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ends == 0 && std::chrono::steady_clock::now() < deadline) {
        testing_support::StepFrames(world, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(ends, 1) << "the world's frames drive the player";
    // The long video is still playing when its object is destroyed, and one more frame then runs
    // without it.
    player->SetUrl(video.string());
    testing_support::StepFrames(world, 3);
    world.Destroy(object);
    testing_support::StepFrames(world, 1);
}

}  // namespace
