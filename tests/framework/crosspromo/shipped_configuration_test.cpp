// The cross-promotion configuration the game ships: the service starts the ad server connector,
// which asks nothing while no ad server address is configured, and reads every field cleanly.
#include <gtest/gtest.h>

#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/PlovoConfigNode.h"
#include "framework/crosspromo/PlovoWaterfallSource.h"
#include "tests/framework/crosspromo/CrossPromoFixture.h"

namespace crosspromo_test {
namespace {

using namespace Talvex::CrossPromo;

TEST_F(CrossPromoFixture, TheShippedNodesStartTheConnectorWithoutAnAddress) {
    Talvex::Core::Config().SetDirectory(Talvex::ConfigurationStore::DefaultDirectory());
    const auto node = Talvex::Core::Config().GetDeserializedPropertyTree<CrossPromoConfigNode>(kCrossPromoNodeKey);
    ASSERT_TRUE(node) << "the node ships with the game";
    EXPECT_EQ(node->waterfallsSource, PlovoWaterfallSource::kTypeName);
    const PlovoConfigNode plovo = ReadPlovoConfigNode();
    EXPECT_EQ(PlovoEndpoint(plovo, "api/queue"), "") << "the game names no ad server of its own";

    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    CrossPromoService service;
    service.Initialize();
    EXPECT_TRUE(service.IsInitialized());
    EXPECT_NE(dynamic_cast<PlovoWaterfallSource*>(service.WaterfallsSource()), nullptr);
    EXPECT_TRUE(Logged("[plovo] No ad server address is configured. Won't query service for ads."));
    EXPECT_TRUE(log().Messages(Talvex::FilteredLogger::Severity::Warning).empty());
    EXPECT_TRUE(log().Messages(Talvex::FilteredLogger::Severity::Error).empty());
    service.Deinitialize();
}

TEST_F(CrossPromoFixture, TheRetiredPlainAddressIsUpgradedAndTheHostsServicesAddressWins) {
    WriteNode(kPlovoNodeKey, {{"serviceUrl", PlovoConfigNode::kRetiredServiceUrl}});
    const PlovoConfigNode node = ReadPlovoConfigNode();
    EXPECT_EQ(node.serviceUrl, PlovoConfigNode::kDefaultServiceUrl);
    EXPECT_EQ(PlovoEndpoint(node, "api/queue"), "https://ads.truckpark.example.com/api/queue");
    EXPECT_EQ(PlovoEndpoint({.serviceUrl = "https://ads.example/v2/base?x=1"}, "api/event"),
              "https://ads.example/api/event")
        << "the path is replaced, the query dropped";
    EXPECT_EQ(PlovoEndpoint({.serviceUrl = "https://user:secret@ads.example:8443/"}, "api/queue"),
              "https://ads.example:8443/api/queue");

    world_.reset();
    core_.reset();
    core_ = std::make_unique<Talvex::Core>(
        Talvex::HostOptions{.folders = {.content = dir_.path() / "content", .data = dir_.path() / "data"},
                            .persistentSettings = false,
                            .servicesUrl = "http://127.0.0.1:9/"});
    EXPECT_EQ(PlovoEndpoint(node, "api/queue"), "http://127.0.0.1:9/api/queue");
}

}  // namespace
}  // namespace crosspromo_test
