// The game against the development server (its own program, on a free loopback port): once the
// ad server's lists arrive, the creatives of the first adverts are downloaded into the asset
// cache and their paths written into the adverts, and the level pack is loaded; a second run of the
// game finds them cached and downloads them not again, as the server's record shows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/crosspromo/AssetsDownloadManager.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "game/host/GameHost.h"
#include "game/host/LevelPack.h"
#include "platform/PrivacyPopup.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/TempDir.h"

namespace integration {
namespace {

namespace fs = std::filesystem;
using Talvex::CrossPromo::AdUnit;
using Talvex::CrossPromo::AssetsDownloadManager;
using Talvex::CrossPromo::CrossPromoService;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CreativesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        address_ = server_.WaitForAddress();
        ASSERT_FALSE(address_.empty()) << "the development server did not start";
    }
    void TearDown() override { host_.reset(); }

    // Starts the game and runs it until an interstitial (a host page and a clip) has its creatives
    // on the device and no download runs or waits.
    bool RunGameUntilAdvertsAreReady() {
        host_ = std::make_unique<game::GameHost>(
            Talvex::HostOptions{.folders = {.data = dir_.path() / "data"}, .servicesUrl = address_});
        platform::PrivacyPopup::SetScript({.acceptAtOnce = true});
        if (!host_->LoadScene()) return false;
        const auto ready = [] {
            const auto promo = Talvex::Core::GetService<CrossPromoService>();
            if (!promo) return false;
            auto* downloads = dynamic_cast<AssetsDownloadManager*>(&promo->AssetsDownloadManager());
            return downloads && downloads->ActiveDownloads() == 0 && downloads->WaitingUrls().empty() &&
                   promo->IsAdAvailable(AdUnit::Interstitial);
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ready() && std::chrono::steady_clock::now() < deadline) {
            host_->Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (!ready()) Describe();
        return ready();
    }
    // What the test saw, for a failure message.
    void Describe() const {
        const auto promo = Talvex::Core::GetService<CrossPromoService>();
        if (!promo) {
            ADD_FAILURE() << "no cross-promotion service";
            return;
        }
        auto* downloads = dynamic_cast<AssetsDownloadManager*>(&promo->AssetsDownloadManager());
        std::string state = "active " + std::to_string(downloads ? downloads->ActiveDownloads() : -1) + ", waiting " +
                            std::to_string(downloads ? downloads->WaitingUrls().size() : 0);
        for (AdUnit unit : {AdUnit::EmbeddedSquare, AdUnit::Banner, AdUnit::Interstitial, AdUnit::Rewarded})
            state += std::string(", unit ") + std::to_string(static_cast<int>(unit)) +
                     (promo->IsAdAvailable(unit) ? " ready" : " not ready");
        state += ", fetched " + std::to_string(server_.Fetches("/creatives/").size());
        for (AdUnit unit : {AdUnit::EmbeddedSquare, AdUnit::Banner, AdUnit::Interstitial, AdUnit::Rewarded}) {
            const auto* queue = promo->GetAdUnitController(unit).QueueFor("default");
            for (std::size_t i = 0; queue && queue->Element(i); ++i)
                state += "\n" + std::to_string(static_cast<int>(unit)) + " " +
                         queue->Element(i)->remoteContentAssetUrl + " -> " + queue->Element(i)->localContentAssetUrl +
                         " | " + queue->Element(i)->remoteHostAssetUrl + " -> " + queue->Element(i)->localHostAssetUrl;
        }
        ADD_FAILURE() << state;
    }

    // The local paths written into the adverts of every unit's default placement.
    static std::vector<std::pair<std::string, std::string>> LocalCreatives() {
        std::vector<std::pair<std::string, std::string>> found;  // (remote URL, local path)
        const auto promo = Talvex::Core::GetService<CrossPromoService>();
        for (AdUnit unit : {AdUnit::EmbeddedSquare, AdUnit::Banner, AdUnit::Interstitial, AdUnit::Rewarded}) {
            const auto* queue = promo->GetAdUnitController(unit).QueueFor("default");
            for (std::size_t i = 0; queue && queue->Element(i); ++i) {
                const auto ad = queue->Element(i);
                if (!ad->localContentAssetUrl.empty())
                    found.emplace_back(ad->remoteContentAssetUrl, ad->localContentAssetUrl);
                if (!ad->localHostAssetUrl.empty()) found.emplace_back(ad->remoteHostAssetUrl, ad->localHostAssetUrl);
            }
        }
        return found;
    }

    testing_support::TempDir dir_{"tp-creatives-e2e"};
    testing_support::DevServerProcess server_{dir_.path()};
    std::string address_;
    std::unique_ptr<game::GameHost> host_;
};

TEST_F(CreativesEndToEnd, CreativesAreDownloadedOnceCachedAndFoundAgainByTheNextRun) {
    ASSERT_TRUE(RunGameUntilAdvertsAreReady()) << "no advert became ready";
    const fs::path cache = fs::weakly_canonical(host_->core().folders().cache);

    const auto fetched = server_.Fetches("/creatives/");
    ASSERT_FALSE(fetched.empty());
    for (const auto& [name, times] : fetched) EXPECT_EQ(times, 1) << name << " was fetched more than once";

    const auto local = LocalCreatives();
    ASSERT_FALSE(local.empty());
    std::map<std::string, std::string> pathOf;
    for (const auto& [remote, path] : local) {
        SCOPED_TRACE(remote);
        const std::string name = remote.substr(remote.rfind('/') + 1);
        EXPECT_TRUE(fetched.count(name)) << "written without being fetched";
        const fs::path file = fs::weakly_canonical(path);
        EXPECT_EQ(std::mismatch(cache.begin(), cache.end(), file.begin(), file.end()).first, cache.end())
            << file << " is not in the cache folder " << cache;
        EXPECT_EQ(ReadAll(file), ReadAll(testing_support::DevServerProcess::DefaultDataDir() / "creatives" / name))
            << "the cached file differs";
        // Every advert using one URL shares one file.
        const auto [known, added] = pathOf.emplace(remote, path);
        EXPECT_EQ(known->second, path);
    }

    // The level pack comes from the same server, once.
    const auto pack = Talvex::Core::GetService<game::LevelPack>();
    ASSERT_NE(pack, nullptr);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pack->LevelTemplates().empty() && std::chrono::steady_clock::now() < until) {
        host_->Step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_EQ(pack->LevelTemplates().size(), 2u);
    EXPECT_EQ(server_.Fetches("/assets/"), (std::map<std::string, int>{{"levels/levels.bundle", 1}}));

    // The next run: the same adverts become ready from the cache, and no cached creative is fetched.
    host_.reset();
    ASSERT_TRUE(RunGameUntilAdvertsAreReady()) << "no advert became ready from the cache";
    // (With the first adverts ready at once, the queues may reach further and fetch creatives the
    // first run did not get to; those too are fetched once.)
    for (const auto& [name, times] : server_.Fetches("/creatives/")) {
        EXPECT_EQ(times, 1) << name << (fetched.count(name) ? " was fetched again though cached" : " twice");
    }
    for (const auto& [remote, path] : LocalCreatives()) {
        EXPECT_TRUE(fs::exists(path)) << path;
        if (const auto known = pathOf.find(remote); known != pathOf.end()) {
            EXPECT_EQ(path, known->second) << remote;
        }
    }
    EXPECT_EQ(server_.Fetches("/assets/").at("levels/levels.bundle"), 1) << "the cached pack was fetched again";
}

}  // namespace
}  // namespace integration
