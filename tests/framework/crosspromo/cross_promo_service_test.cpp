// The service: start-up from its configuration node, availability and selection through the
// controllers, the filter, and the impression and click chains.
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/DefaultClickTarget.h"
#include "framework/crosspromo/DefaultImpressionTarget.h"
#include "framework/crosspromo/PlovoImpressionTarget.h"
#include "framework/crosspromo/RedirectAndOpenStoreClickTarget.h"
#include "platform/PackageManager.h"
#include "tests/framework/crosspromo/CrossPromoFixture.h"
#include "tests/framework/crosspromo/FakeCreativeDownloads.h"

namespace crosspromo_test {
namespace {

using namespace Talvex::CrossPromo;

// Takes the place of a real waterfall source. It produces no lists itself but keeps the lookup it
// is given, and the tests use that to push entries into the controllers.
class FakeSource final : public IWaterfallsSource {
public:
    void Initialize(GetAdControllerFunc getAdController) override { lookup = std::move(getAdController); }
    void Deinitialize() override {
        // Dropping the lookup here means no list can be pushed through this source once the
        // service has shut it down.
        lookup = nullptr;
        ++deinitialized;
    }
    Talvex::Privacy::Future<std::shared_ptr<const IAdSignature>> GetSkAdNetworkSignatureAsync(const std::string&,
                                                                                              AdUnit,
                                                                                              std::uint16_t) override {
        // An empty future is enough, as none of these tests asks for a signature.
        return {};
    }
    GetAdControllerFunc lookup;
    int deinitialized = 0;
};

// Throw raises the exception inside the call itself, while Fault returns normally with a result
// that carries one. The service has to survive both, and they reach it by different paths.
enum class Answer { True, False, Throw, Fault };

// An impression and click target that answers as scripted and records what it was asked.
class ScriptedTarget final : public IImpressionTarget, public IClickTarget {
public:
    // The list of calls is held by reference and shared by all targets of a test, which is what
    // makes the order between targets visible. It must outlive each of them.
    ScriptedTarget(std::string name, std::int32_t priority, Answer answer, std::vector<std::string>& calls)
        : name_(std::move(name)), priority_(priority), answer_(answer), calls_(calls) {}
    std::int32_t Priority() const override { return priority_; }
    // Start and stop are recorded with a suffix, an impression or click with the bare name. Tests
    // that compare the whole list clear it after Initialize() for this reason.
    void Initialize() override { calls_.push_back(name_ + ".Initialize"); }
    void Deinitialize() override { calls_.push_back(name_ + ".Deinitialize"); }
    AsyncBool ExecuteImpression(AdUnit, const DisplayedAdInfo&) override { return Run(); }
    AsyncBool ExecuteClick(AdUnit, const DisplayedAdInfo&) override { return Run(); }

private:
    AsyncBool Run() {
        // Recorded before the answer is chosen, so a target that throws still shows up as asked.
        calls_.push_back(name_);
        switch (answer_) {
            case Answer::True:
                return AsyncBool::FromResult(true);
            case Answer::False:
                return AsyncBool::FromResult(false);
            case Answer::Throw:
                throw std::runtime_error(name_ + " broke");
            case Answer::Fault:
                // Fault leaves the switch and reaches the faulted result below.
                break;
        }
        return AsyncBool::FromException(std::make_exception_ptr(std::runtime_error(name_ + " failed")));
    }

    std::string name_;
    std::int32_t priority_;
    Answer answer_;
    std::vector<std::string>& calls_;
};

// A plain description instead of a finished target, so that the factories in Make() can build the
// objects when the service asks for them.
struct TargetSpec {
    std::string name;
    std::int32_t priority;
    Answer answer;
};

WaterfallEntry Entry(const std::string& id, bool withHost) {
    return WaterfallEntry{.internalId = id,
                          .targetPlacement = "default",
                          .hostAssetUrl = withHost ? "https://c/" + id + ".html" : "",
                          .contentAssetsUrl = {{"video", "https://c/" + id + ".mp4"}},
                          .impressionUrl = {},
                          .clickUrl = {},
                          .displayName = id,
                          .creationId = "https://c/" + id + ".mp4",
                          .mediaType = {},
                          .appStoreProductPageId = {},
                          .alternativeClickUrl = {}};
}

class CrossPromoServiceTest : public CrossPromoFixture {
protected:
    void SetUp() override {
        CrossPromoFixture::SetUp();
        // The installed packages are set through a static call and so are shared by all tests in
        // the process. They are cleared before and after each test to keep one test's games from
        // hiding another's adverts.
        platform::PackageManager::SetInstalledPackages({});
    }
    void TearDown() override {
        // The service goes first, while everything it uses still exists. calls_ is declared after
        // service_ and would otherwise be destroyed before the targets that refer to it.
        service_.reset();
        platform::PackageManager::SetInstalledPackages({});
        CrossPromoFixture::TearDown();
    }
    // A service with the fake source under "Fake" and, when given, scripted targets.
    CrossPromoService& Make(std::vector<TargetSpec> impressions = {}, std::vector<TargetSpec> clicks = {}) {
        // A factory is set only when targets are given. With an empty list the service falls back
        // to its built-in targets, which the test of their order depends on.
        CrossPromoParts parts;
        parts.downloads = downloads_;
        parts.createWaterfallsSource = [this](const std::string& name) -> std::unique_ptr<IWaterfallsSource> {
            // A null for other names is how an unknown source is reported to the service, which
            // then refuses to start.
            if (name != "Fake") return nullptr;
            auto source = std::make_unique<FakeSource>();
            // The raw pointer is taken before ownership passes to the service. It may be used only
            // as long as that service keeps its source.
            source_ = source.get();
            return source;
        };
        // The specs are captured by value, because the factory is moved into the service and the
        // parameter ends with this call.
        if (!impressions.empty())
            parts.createImpressionTargets = [this, impressions] {
                std::vector<std::shared_ptr<IImpressionTarget>> targets;
                for (const auto& t : impressions)
                    targets.push_back(std::make_shared<ScriptedTarget>(t.name, t.priority, t.answer, calls_));
                return targets;
            };
        if (!clicks.empty())
            parts.createClickTargets = [this, clicks] {
                std::vector<std::shared_ptr<IClickTarget>> targets;
                for (const auto& t : clicks)
                    targets.push_back(std::make_shared<ScriptedTarget>(t.name, t.priority, t.answer, calls_));
                return targets;
            };
        // Calling Make() again replaces the previous service, so a reference from an earlier call
        // is dead after this line. Tests that loop over cases fetch a new one each time.
        service_ = std::make_unique<CrossPromoService>(std::move(parts));
        return *service_;
    }
    // Has to run before Initialize(), which takes its settings from this node. The limit of 5 and
    // the banner's default placement "bottom" are both checked by tests further down.
    void WriteCrossPromoNode(const std::string& source = "Fake") {
        WriteNode("CrossPromo", {{"waterfallsSource", source},
                                 {"maximumConcurrentDownloads", 5},
                                 {"bannerConfiguration", {{"defaultPlacementIdentifier", "bottom"}}}});
    }
    // The creatives of every advert asked for so far are on the device.
    void ArriveAll() {
        for (const auto& request : downloads_->requests) downloads_->Complete(request.url);
    }

    // Shared with the service, so the test can look at requests and stops from its side.
    std::shared_ptr<FakeCreativeDownloads> downloads_ = std::make_shared<FakeCreativeDownloads>();
    std::unique_ptr<CrossPromoService> service_;
    FakeSource* source_ = nullptr;
    std::vector<std::string> calls_;
};

TEST_F(CrossPromoServiceTest, WithoutAUsableWaterfallSourceTheServiceStaysDown) {
    struct Case {
        const char* name;
        // No value means that no node is written at all, while an empty string writes a node with
        // an empty source name. Both must end in the same error.
        std::optional<std::string> source;
        std::string error;
    };
    const Case cases[] = {
        {"no node", std::nullopt, "Could not initialize Cross Promo service. The waterfall source is not set!"},
        {"empty name", "", "Could not initialize Cross Promo service. The waterfall source is not set!"},
        {"unknown name", "Elsewhere",
         "Could not initialize Cross Promo service. The waterfall source instance type is not assignable to "
         "IWaterfallsSource!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed and the configuration reloaded so that a node left by an earlier
        // case cannot supply a source to this one.
        std::filesystem::remove(dir_.path() / "content/config/CrossPromo.json");
        Talvex::Core::Config().Reload();
        if (c.source) WriteCrossPromoNode(*c.source);
        CrossPromoService& service = Make();
        service.Initialize();
        EXPECT_FALSE(service.IsInitialized());
        EXPECT_TRUE(Logged(c.error));
        EXPECT_FALSE(service.IsAdAvailable(AdUnit::Interstitial));
        EXPECT_EQ(service.GetAd(AdUnit::Interstitial), nullptr);
        // Shutting down a service that never started must do no harm.
        service.Deinitialize();
    }
}

TEST_F(CrossPromoServiceTest, StartsTheSourceAndOrdersTheBuiltInTargetsByPriority) {
    WriteCrossPromoNode();
    CrossPromoService& service = Make();
    service.Initialize();
    ASSERT_TRUE(service.IsInitialized());
    ASSERT_NE(source_, nullptr);
    EXPECT_TRUE(source_->lookup);
    // The addresses are compared: the source must reach the service's own controller, otherwise
    // the lists it delivers would never show up in availability.
    EXPECT_EQ(source_->lookup(AdUnit::Banner), &service.GetAdUnitController(AdUnit::Banner));
    EXPECT_EQ(downloads_->maximum, 5);
    ASSERT_EQ(service.ImpressionTargets().size(), 2u);
    // The targets are checked by position, since the highest priority must come first. The chain
    // is walked in this order.
    EXPECT_NE(dynamic_cast<DefaultImpressionTarget*>(service.ImpressionTargets()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<PlovoImpressionTarget*>(service.ImpressionTargets()[1].get()), nullptr);
    ASSERT_EQ(service.ClickTargets().size(), 2u);
    EXPECT_NE(dynamic_cast<RedirectAndOpenStoreClickTarget*>(service.ClickTargets()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<DefaultClickTarget*>(service.ClickTargets()[1].get()), nullptr);
    // The square unit fetches two adverts ahead and the rewarded unit one, although the node
    // written above sets neither.
    EXPECT_EQ(service.GetAdUnitConfiguration(AdUnit::EmbeddedSquare).adsDownloadedInAdvance, 2);
    EXPECT_EQ(service.GetAdUnitConfiguration(AdUnit::Rewarded).adsDownloadedInAdvance, 1);
    // One value above the known units and one below them: both ends of the range have to be
    // checked before the value is used as a unit.
    EXPECT_THROW(service.GetAdUnitController(static_cast<AdUnit>(7)), std::out_of_range);
    EXPECT_THROW(service.GetAdUnitConfiguration(static_cast<AdUnit>(-1)), std::out_of_range);
}

TEST_F(CrossPromoServiceTest, AvailabilityNeedsNoHostPageWhileAnAdvertForAnAdDoes) {
    WriteCrossPromoNode();
    CrossPromoService& service = Make();
    service.Initialize();
    EXPECT_FALSE(service.IsAdAvailable(AdUnit::Banner)) << "no lists yet";
    // The entry belongs to placement "default" and has no host page, only a video.
    source_->lookup(AdUnit::Banner)->SetWaterfallsData({Entry("a", false)});
    ArriveAll();
    EXPECT_FALSE(service.IsAdAvailable(AdUnit::Banner)) << "the banner's default placement is \"bottom\"";
    EXPECT_TRUE(service.IsAdAvailable(AdUnit::Banner, "default"));
    // An empty placement given explicitly is taken as it is and not replaced by the default.
    EXPECT_FALSE(service.IsAdAvailable(AdUnit::Banner, ""));
    // The advert counts as available but cannot be used to build an ad without a host page, so
    // callers must still expect nothing from GetAd() after a positive answer.
    EXPECT_EQ(service.GetAdUnitController(AdUnit::Banner).NextAdvertForPlacement("default"), std::nullopt);
    EXPECT_EQ(service.GetAd(AdUnit::Banner, "default"), nullptr);
}

TEST_F(CrossPromoServiceTest, EachUnitFetchesItsConfiguredNumberOfAdvertsAhead) {
    WriteCrossPromoNode();
    CrossPromoService& service = Make();
    service.Initialize();
    source_->lookup(AdUnit::EmbeddedSquare)
        ->SetWaterfallsData({Entry("s1", false), Entry("s2", false), Entry("s3", false)});
    // Two of three are fetched ahead, so s3 is not asked for yet. Without host pages each entry
    // needs one URL.
    EXPECT_EQ(downloads_->RequestedUrls(), (std::vector<std::string>{"https://c/s1.mp4", "https://c/s2.mp4"}));
    downloads_->requests.clear();
    source_->lookup(AdUnit::Interstitial)->SetWaterfallsData({Entry("i1", true), Entry("i2", true)});
    // The interstitial fetches one advert ahead, but that advert needs two files, the video first
    // and then the host page. Nothing is asked for i2.
    EXPECT_EQ(downloads_->RequestedUrls(), (std::vector<std::string>{"https://c/i1.mp4", "https://c/i1.html"}));
}

TEST_F(CrossPromoServiceTest, InstalledGamesAreNeitherOfferedNorFetched) {
    // Both ids used for the entries below are installed, so the filter leaves no candidate.
    platform::PackageManager::SetInstalledPackages({"a", "b"});
    WriteCrossPromoNode();
    CrossPromoService& service = Make();
    service.Initialize();
    EXPECT_FALSE(service.CanShowAd(AdFilterArgs{.bundleId = "a"}));
    EXPECT_TRUE(service.CanShowAd(AdFilterArgs{.bundleId = "c"}));
    source_->lookup(AdUnit::Interstitial)->SetWaterfallsData({Entry("a", true), Entry("b", true)});
    // The filter has to apply to fetching too, not just to selection; otherwise downloads would be
    // spent on adverts that can never be shown.
    EXPECT_TRUE(downloads_->requests.empty());
    EXPECT_FALSE(service.IsAdAvailable(AdUnit::Interstitial));
}

TEST_F(CrossPromoServiceTest, AnEntryWithoutAVideoAbandonsTheList) {
    WriteCrossPromoNode();
    CrossPromoService& service = Make();
    service.Initialize();
    auto broken = Entry("b", true);
    broken.contentAssetsUrl.clear();
    // The valid entry a comes first and does not save the list: one entry without content makes
    // the whole call throw.
    EXPECT_THROW(service.GetAdUnitController(AdUnit::Rewarded).SetWaterfallsData({Entry("a", true), broken}),
                 std::invalid_argument);
    EXPECT_FALSE(service.GetAdUnitController(AdUnit::Rewarded).IsAvailable());
}

TEST_F(CrossPromoServiceTest, ImpressionsAdvanceTheRotationAndWalkTheChainByPriority) {
    struct Case {
        const char* name;
        std::vector<TargetSpec> targets;
        std::vector<std::string> asked;
        std::vector<std::string> warnings;
    };
    // In the first case low (-10) is listed before high (0), yet only high is asked: the service
    // sorts by priority, and a target that answers true ends the walk. In the second, t1 throws
    // and t2 returns a fault; each costs one warning of the same form and the walk reaches t3.
    const Case cases[] = {
        {"the first that handles it ends the walk",
         {{"low", -10, Answer::True}, {"high", 0, Answer::True}},
         {"high"},
         {}},
        {"errors are warnings and the walk goes on",
         {{"t1", 3, Answer::Throw}, {"t2", 2, Answer::Fault}, {"t3", 1, Answer::True}},
         {"t1", "t2", "t3"},
         {"[cp] Error when processing impression.\nt1 broke", "[cp] Error when processing impression.\nt2 failed"}},
        {"nobody handles it",
         {{"t1", 1, Answer::False}, {"t2", 0, Answer::False}},
         {"t1", "t2"},
         {"[cp] Could not find suitable target for impression!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log outlives a single case, and the warnings are compared as a whole list.
        log().Clear();
        WriteCrossPromoNode();
        CrossPromoService& service = Make(c.targets);
        service.Initialize();
        // Removes the ".Initialize" records so that only the targets asked for the impression
        // remain.
        calls_.clear();
        source_->lookup(AdUnit::Interstitial)->SetWaterfallsData({Entry("a", true), Entry("b", true)});
        ArriveAll();
        service.ExecuteImpression(AdUnit::Interstitial, DisplayedAdInfo{.placementIdentifier = "default"});
        EXPECT_EQ(calls_, c.asked);
        EXPECT_EQ(log().Messages(Talvex::FilteredLogger::Severity::Warning), c.warnings);
        // One impression moves the index from 0 to 1 in each case, even when no target handles it:
        // the rotation does not depend on the outcome of the chain.
        EXPECT_EQ(service.GetAdUnitController(AdUnit::Interstitial).QueueFor("default")->CurrentAdIndex(), 1);
    }
}

TEST_F(CrossPromoServiceTest, AnImpressionWithoutAPlacementReachesNoTarget) {
    WriteCrossPromoNode();
    CrossPromoService& service = Make({{"t", 0, Answer::True}});
    service.Initialize();
    calls_.clear();
    // The target would answer true, so an empty list of calls shows that the missing placement
    // ended the work before the chain was reached.
    service.ExecuteImpression(AdUnit::Banner, DisplayedAdInfo{});
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(LoggedContaining("[cp] Unexpected error while processing impression.\n "));
}

TEST_F(CrossPromoServiceTest, ClicksWalkTheirChainAndAlwaysComplete) {
    WriteCrossPromoNode();
    // store (80) comes first and fails, then last (-1000) declines. That gives one warning for the
    // error and one for the missing handler.
    CrossPromoService& service = Make({}, {{"store", 80, Answer::Fault}, {"last", -1000, Answer::False}});
    service.Initialize();
    calls_.clear();
    const auto done = service.ExecuteClickAsync(AdUnit::Rewarded, DisplayedAdInfo{.placementIdentifier = "default"});
    EXPECT_TRUE(done.IsCompleted());
    // The caller gets a completed result without a fault even though a target failed and none
    // handled the click. Problems show up only in the log.
    EXPECT_FALSE(done.IsFaulted());
    EXPECT_EQ(calls_, (std::vector<std::string>{"store", "last"}));
    EXPECT_TRUE(Logged("[cp] Error when processing click.\nstore failed"));
    EXPECT_TRUE(Logged("[cp] Could not find suitable target for invoking click!"));
    // No list was delivered for this unit, and a click must not create a queue for the placement.
    EXPECT_EQ(service.GetAdUnitController(AdUnit::Rewarded).QueueFor("default"), nullptr);
}

TEST_F(CrossPromoServiceTest, DeinitializeReleasesEverythingAndAnswersNothingAfterwards) {
    WriteCrossPromoNode();
    CrossPromoService& service = Make({{"t", 0, Answer::True}}, {{"c", 0, Answer::True}});
    service.Initialize();
    source_->lookup(AdUnit::Interstitial)->SetWaterfallsData({Entry("a", true)});
    ArriveAll();
    // Checked first so that the negative answer at the end is known to come from shutting down and
    // not from an advert that never arrived.
    ASSERT_TRUE(service.IsAdAvailable(AdUnit::Interstitial));
    calls_.clear();
    service.Deinitialize();
    EXPECT_FALSE(service.IsInitialized());
    // The counter is read after Deinitialize(), so the service has to keep the source object
    // beyond its shutdown.
    EXPECT_EQ(source_->deinitialized, 1);
    // Impression targets are stopped before click targets, each exactly once.
    EXPECT_EQ(calls_, (std::vector<std::string>{"t.Deinitialize", "c.Deinitialize"}));
    EXPECT_TRUE(service.ImpressionTargets().empty());
    EXPECT_EQ(downloads_->stops, 1);
    EXPECT_FALSE(service.ConfigNode().has_value());
    EXPECT_FALSE(service.IsAdAvailable(AdUnit::Interstitial));
}

// The empty bodies only make the class concrete. Its unit comes from the specialization of
// AdClassUnit below, not from the class itself.
struct SquareAdForTest : IAd {
    void Show() override {}
    void Click() override {}
    void Hide() override {}
    void Destroy() override {}
    void Impress() override {}
};
// Has no specialization, so converting it to a unit must fail.
struct NoAdClass {};

}  // namespace
}  // namespace crosspromo_test

// A template can be specialized only from a namespace that encloses it, which is why the test
// namespaces are closed here and opened again below. It has to stand before the first use of the
// class in a typed call.
template <>
struct Talvex::CrossPromo::AdClassUnit<crosspromo_test::SquareAdForTest> {
    static constexpr AdUnit value = AdUnit::EmbeddedSquare;
};

namespace crosspromo_test {
namespace {

TEST_F(CrossPromoServiceTest, TypedFormsGoThroughTheClassesUnit) {
    EXPECT_EQ(ConvertTypeToAdUnit<SquareAdForTest>(), AdUnit::EmbeddedSquare);
    // Written as try and catch because the message is checked as well as the exception type. The
    // failure line covers the case where nothing is thrown.
    try {
        ConvertTypeToAdUnit<NoAdClass>();
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        // The message carries the full readable type name, so renaming the class or moving it to
        // another namespace changes this text.
        EXPECT_STREQ(e.what(), "Unsupported ad type: crosspromo_test::(anonymous namespace)::NoAdClass");
    }
    WriteCrossPromoNode();
    CrossPromoService& service = Make();
    service.Initialize();
    source_->lookup(AdUnit::EmbeddedSquare)->SetWaterfallsData({Entry("s", false)});
    ArriveAll();
    // Without a placement the typed form uses the default of the square unit, which finds the
    // entry in "default". The node moves only the banner's default to "bottom".
    EXPECT_TRUE(service.IsAdAvailable<SquareAdForTest>());
    EXPECT_TRUE(service.IsAdAvailable<SquareAdForTest>("default"));
    EXPECT_FALSE(service.IsAdAvailable<SquareAdForTest>("other"));
    // The entry has no host page, so the typed form also reports an available advert and still
    // returns no ad.
    EXPECT_EQ(service.GetAd<SquareAdForTest>(), nullptr);
}

}  // namespace
}  // namespace crosspromo_test
