// The game as the program starts it, pointed at the development server (started as its own
// program on a free loopback port): the cross-promotion service asks the server's "api/queue"
// once the consent allows, the server records the query, and the units' lists reach the service.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "game/host/GameHost.h"
#include "platform/PrivacyPopup.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/TempDir.h"

namespace integration {
namespace {

using Talvex::CrossPromo::AdUnit;
using Talvex::CrossPromo::CrossPromoService;

// Runs the whole path in one go: start the server process, build a host on its address, step
// frames until both controllers have something to show or the deadline passes, then compare the
// server's record of requests with what the service holds. The temp folder is declared before the
// server that uses it, so it is destroyed after it.
TEST(CrossPromoEndToEnd, TheGameFetchesTheQueueFromTheDevelopmentServer) {
    testing_support::TempDir dir{"tp-crosspromo-e2e"};
    testing_support::DevServerProcess server(dir.path());
    const std::string address = server.WaitForAddress();
    ASSERT_FALSE(address.empty()) << "the development server did not start";

    auto host = std::make_unique<game::GameHost>(
        Talvex::HostOptions{.folders = {.data = dir.path() / "data"}, .servicesUrl = address});
    // Set before the scene loads, so the popup is already answered when the game first asks; the
    // query waits for consent.
    platform::PrivacyPopup::SetScript({.acceptAtOnce = true});
    engine::Settings::Get().SetInt("Level", 0);
    ASSERT_TRUE(host->LoadScene());

    const auto promo = [] { return Talvex::Core::GetService<CrossPromoService>(); };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A lookup that finds no service yet counts as not received, so the loop can start polling
    // from the first frame.
    const auto received = [&] {
        const auto service = promo();
        return service && service->GetAdUnitController(AdUnit::Interstitial).IsAvailable() &&
               service->GetAdUnitController(AdUnit::Rewarded).IsAvailable();
    };
    // The reply comes from another process and needs real time, hence the sleep between frames and
    // a deadline on the steady clock rather than in game time.
    while (!received() && std::chrono::steady_clock::now() < deadline) {
        host->Step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_NE(promo(), nullptr);
    EXPECT_TRUE(promo()->IsInitialized());
    EXPECT_TRUE(received()) << "the lists did not reach the controllers";

    const auto queries = server.Requests("/api/queue");
    // One query in total, however many frames were stepped; the assert also guards the indexing
    // below.
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0]["method"], "POST");
    // JSON arrays compare element by element, so the order of the units counts too.
    EXPECT_EQ(queries[0]["body"]["adUnits"], (nlohmann::json{"banner", "video", "interstitial", "rewarded"}));
    EXPECT_FALSE(queries[0]["body"].value("appId", "").empty());
    const auto* interstitials = promo()->GetAdUnitController(AdUnit::Interstitial).QueueFor("default");
    ASSERT_NE(interstitials, nullptr);
    // The port differs from run to run, so the expected link is built from the address the server
    // reported.
    EXPECT_EQ(interstitials->Element(0)->remoteHostAssetUrl, address + "/creatives/host.html");
    host.reset();
}

}  // namespace
}  // namespace integration
