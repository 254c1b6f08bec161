// The level pack: the game asks the assets service for its "levels" bundle when the services
// start, and the pack's levels become readable templates. Served here from a local server as the
// development server serves it (the sample pack of its data folder).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Bundle.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "game/host/GameHost.h"
#include "game/host/LevelPack.h"
#include "game/screens/UILevelPackProgress.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

namespace integration {
namespace {

namespace fs = std::filesystem;
using testing_support::HttpReply;

constexpr const char* kBundlePath = "/assets/levels/levels.bundle";
// Template names carry no ".json", while the bundle's entries do. The tests compare whole vectors,
// so the order here matters as well.
const std::vector<std::string> kPackLevels = {"templates/levels/pack/level1", "templates/levels/pack/level2"};

// Without TP_CONTENT_DIR the path is relative, so the test then has to run from the folder that
// holds "content".
fs::path SamplePack() {
    const char* content = std::getenv("TP_CONTENT_DIR");
    return fs::path(content ? content : "content") / "devserver" / "assets" / "levels" / "levels.bundle";
}

// Binary mode keeps the bundle's bytes as they are on platforms that translate line endings in
// text mode. A file that can't be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts a host on demand and steps it. The data folder and the server belong to the fixture, not
// to the host, so a test can drop the host and start another that finds the same files and adds to
// the same request record.
class LevelPackTest : public ::testing::Test {
protected:
    // Reset host_ before a second call: make_unique builds the new host before the assignment
    // would destroy the old one. The assert inside leaves only this helper, not the calling test.
    void Start(const std::string& servicesUrl) {
        host_ = std::make_unique<game::GameHost>(
            Talvex::HostOptions{.folders = {.data = dir_.path() / "data"}, .servicesUrl = servicesUrl});
        ASSERT_TRUE(host_->LoadScene());
    }
    std::shared_ptr<game::LevelPack> Pack() const { return Talvex::Core::GetService<game::LevelPack>(); }
    // Steps frames (real time passes: the download runs on its own thread) until `done` or 15 s.
    template <class Done>
    bool StepUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            host_->Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more after the loop, so a condition met by the very last step still counts.
        // The predicate is therefore called repeatedly and should have no side effects.
        return done();
    }
    void TearDown() override { host_.reset(); }

    testing_support::TempDir dir_{"tp-level-pack"};
    testing_support::HttpTestServer server_;
    std::unique_ptr<game::GameHost> host_;
};

TEST(LevelPackBundle, TheSamplePackIsAValidLevelsBundle) {
    const auto opened = engine::Bundle::FromFile(SamplePack());
    ASSERT_NE(opened.bundle, nullptr) << opened.error;
    EXPECT_EQ(opened.bundle->name(), "levels");
    EXPECT_EQ(opened.bundle->formatVersion(), 1);
    EXPECT_EQ(game::LevelPack::LevelTemplatesIn(opened.bundle->EntryNames()), kPackLevels);
    for (const std::string& level : kPackLevels) {
        // The listing dropped the extension, so it is put back to find the entry itself.
        const auto data = opened.bundle->Entry(level + ".json");
        ASSERT_NE(data, nullptr) << level;
        EXPECT_NE(data->find("\"LevelStartManager\""), std::string::npos) << level << " is not a level";
    }
}

TEST(LevelPackBundle, LevelTemplatesAreTheFilesDirectlyInThePackFolderInNumberOrder) {
    const std::vector<std::string> entries = {
        "templates/levels/pack/level10.json", "templates/levels/pack/level2.json",
        "templates/levels/pack/level1.json",  "templates/levels/pack/parts/ramp.json",
        "templates/levels/level1.json",       "pictures/pack.png",
        "templates/levels/pack/notes.txt",    "templates/levels/pack/.json",
    };
    // Of eight entries three remain: ramp.json lies one folder deeper, the other level1.json is
    // outside the pack folder, the picture and notes.txt are not templates, and ".json" has no
    // name before its extension. Sorting as text would put level10 ahead of level2.
    EXPECT_EQ(game::LevelPack::LevelTemplatesIn(entries),
              (std::vector<std::string>{"templates/levels/pack/level1", "templates/levels/pack/level2",
                                        "templates/levels/pack/level10"}));
}

TEST_F(LevelPackTest, ThePackDownloadedAtStartUpMakesItsLevelsReadable) {
    server_.Route(kBundlePath, [](const auto&) {
        HttpReply reply;
        reply.body = ReadAll(SamplePack());
        reply.contentType = "application/octet-stream";
        return reply;
    });
    Start(server_.Url(""));
    ASSERT_NE(Pack(), nullptr);
    // Checked before the first frame is stepped, to show that these names come from the pack and
    // not from the built-in content.
    for (const std::string& level : kPackLevels) EXPECT_FALSE(engine::Content::TemplateExists(level));

    ASSERT_TRUE(StepUntil([&] { return !Pack()->LevelTemplates().empty(); })) << "the pack did not load";
    EXPECT_EQ(Pack()->LevelTemplates(), kPackLevels);
    EXPECT_FALSE(Pack()->IsLoading());
    EXPECT_FLOAT_EQ(Pack()->Progress(), 1.0f);
    EXPECT_EQ(server_.RequestsTo(kBundlePath).size(), 1u);
    for (const std::string& level : kPackLevels) {
        EXPECT_TRUE(engine::Content::TemplateExists(level)) << level;
        EXPECT_NE(engine::Content::Instantiate(host_->world(), level), nullptr) << level;
    }

    // The next start finds the pack in the cache and asks nothing of the server.
    host_.reset();
    // Same data folder as the first host, which is where the cached pack is found. The count below
    // covers both starts, so 1 means that the second sent no request.
    Start(server_.Url(""));
    ASSERT_TRUE(StepUntil([&] { return !Pack()->LevelTemplates().empty(); }));
    EXPECT_EQ(server_.RequestsTo(kBundlePath).size(), 1u);

    // Cached, it is loaded even without a services address.
    host_.reset();
    Start("");
    ASSERT_TRUE(StepUntil([&] { return !Pack()->LevelTemplates().empty(); }));
    EXPECT_EQ(Pack()->LevelTemplates(), kPackLevels);
}

// While the pack downloads, a bar at the bottom of the screen shows how far it has come; it goes once
// the pack is in.
TEST_F(LevelPackTest, ADownloadBarShowsWhileThePackDownloads) {
    // The delay holds the reply back for 400 ms while frames are stepped about every millisecond,
    // so the bar can be seen; an immediate reply could finish before any step observed it.
    server_.Route(kBundlePath, [](const auto&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        HttpReply reply;
        reply.body = ReadAll(SamplePack());
        reply.contentType = "application/octet-stream";
        return reply;
    });
    Start(server_.Url(""));
    ASSERT_NE(Pack(), nullptr);
    auto* progress = host_->world().FindObjectOfType<game::UILevelPackProgress>();
    ASSERT_NE(progress, nullptr);
    engine::GameObject* bar = progress->panel.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(StepUntil([&] { return bar->activeSelf(); })) << "no bar while the pack downloads";
    EXPECT_TRUE(Pack()->IsLoading());
    engine::ui::Text* label = progress->label.get();
    ASSERT_NE(label, nullptr);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the changing rest of the label open.
    EXPECT_EQ(label->text.rfind("DOWNLOADING LEVELS ", 0), 0u) << label->text;
    ASSERT_TRUE(StepUntil([&] { return !Pack()->LevelTemplates().empty(); }));
    // StepUntil stops as soon as the templates are listed; one more frame lets the bar react to
    // that.
    host_->Step(1.0 / 60.0);
    EXPECT_FALSE(bar->activeSelf()) << "the bar stays after the pack is in";
}

TEST_F(LevelPackTest, WithoutAPackTheGamePlaysItsBuiltInLevels) {
    struct Case {
        const char* name;
        bool withServer;       // the server answers 404 for the pack
        bool withoutResource;  // the assets configuration names no "levels" resource
    };
    const fs::path override = dir_.path() / "data" / "config" / "CoreAssets.json";
    for (const Case c : {Case{"no services address", false, false}, Case{"no pack on the server", true, false},
                         Case{"no levels resource", true, true}}) {
        SCOPED_TRACE(c.name);
        // All cases share one data folder, so each starts by clearing the override; removing a
        // file that isn't there is no error.
        fs::remove(override);
        if (c.withoutResource) {
            fs::create_directories(override.parent_path());
            // The unnamed stream closes at the end of this statement, so the file is complete
            // before the host starts.
            std::ofstream(override) << R"({"timeout": 60000, "temporaryResourcesRetention": 7,
                                          "serverConfig": {"url": ""}, "resources": []})";
        }
        Start(c.withServer ? server_.Url("") : "");
        ASSERT_NE(Pack(), nullptr);
        // An empty template list is also the state before anything has happened, so the wait is
        // for the service to be initialized and done loading.
        ASSERT_TRUE(StepUntil([&] { return Pack()->IsInitialized() && !Pack()->IsLoading(); }));
        EXPECT_TRUE(Pack()->LevelTemplates().empty());
        EXPECT_FALSE(engine::Content::TemplateExists(kPackLevels[0]));
        host_->Step(1.0 / 60.0);  // the game goes on
        host_.reset();
    }
    // Counted over all three cases: only the second asks for the pack. The first has no address to
    // ask, and the third has a server but no "levels" resource to request.
    EXPECT_EQ(server_.RequestsTo(kBundlePath).size(), 1u);
}

}  // namespace
}  // namespace integration
