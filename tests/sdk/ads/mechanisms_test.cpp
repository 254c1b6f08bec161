// The interstitial and rewarded mechanisms between a scripted network and a scripted cross-promotion
// source: which source shows each advert, the fallbacks, and events that arrive at the end of the frame.
#include "sdk/ads/InterstitialMechanism.h"
#include "sdk/ads/RewardedMechanism.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace ads_test {
namespace {

using Talvex::CrossPromo::AdUnit;
using Zentari::HyperCasual::IAdsProvider;
using Zentari::HyperCasual::InterstitialMechanism;
using Zentari::HyperCasual::RewardedMechanism;

// A network that is ready or not as the test says and records what it was asked to show.
class ScriptedNetwork : public IAdsProvider {
public:
    void SetConsent(bool) override {}
    void Initialize(bool) override {}
    void StartCachingInterstitial() override { ++cachingAsked; }
    bool IsInterstitialReady(const std::string&) override { return ready; }
    void ShowAdWithLocation(const std::string& placement) override { shown.push_back("network " + placement); }
    bool IsVideoAvailable(const std::string&) override { return ready; }
    void ShowVideo(const std::string& placement) override { shown.push_back("network " + placement); }

    // One flag answers for interstitials and videos at whatever placement, so a test switches the
    // whole network with a single assignment.
    bool ready = true;
    int cachingAsked = 0;
    // Interstitials and videos go into the same list, one entry per show, and Sources() recognises
    // a network show by the growth of this list. The network itself raises no events.
    std::vector<std::string> shown;
};

class Mechanisms : public AdsFixture {
protected:
    void BootWith(const char* interval, const char* key) {
        // The extra entry keeps the map non-empty when `interval` is null, so the tests see a
        // missing key in a delivered configuration; FakeRemoteConfig reports an empty map as not
        // loaded.
        Talvex::Firebase::RemoteConfigValues remote{{"other", "1"}};
        if (interval) remote[key] = interval;
        Boot({.remote = remote, .crossPromo = true});
    }
    // The configuration is booted before the component exists, so Initialize() already finds the
    // interval. `withNetwork` false leaves the mechanism without a provider, which is a different
    // case from a provider that is not ready. Close, fail and display go into one list, so tests
    // check their order as well as their number.
    InterstitialMechanism* Interstitial(const char* interval, bool withNetwork = true) {
        BootWith(interval, InterstitialMechanism::kIntervalKey);
        auto* m = world_->CreateObject("InterstitialMechanism")->AddComponent<InterstitialMechanism>();
        m->Initialize();
        if (withNetwork) m->SetAdsProvider(&network_);
        subs_.push_back(m->InterstitialCloseEvent.Subscribe([this] { events_.push_back("close"); }));
        subs_.push_back(m->InterstitialFailEvent.Subscribe([this] { events_.push_back("fail"); }));
        subs_.push_back(m->InterstitialDisplayEvent.Subscribe(
            [this](const std::string& at) { events_.push_back("display " + at); }));
        return m;
    }
    RewardedMechanism* Rewarded(const char* interval, bool withNetwork = true) {
        BootWith(interval, RewardedMechanism::kIntervalKey);
        auto* m = world_->CreateObject("RewardedMechanism")->AddComponent<RewardedMechanism>();
        m->Initialize();
        if (withNetwork) m->SetAdsProvider(&network_);
        subs_.push_back(m->VideoSuccessEvent.Subscribe([this] { events_.push_back("success"); }));
        subs_.push_back(m->VideoCanceledEvent.Subscribe([this] { events_.push_back("cancel"); }));
        // VideoFailEvent carries the placement and InterstitialFailEvent does not, hence "fail
        // RV_REVIVE" here and a plain "fail" for interstitials.
        subs_.push_back(
            m->VideoFailEvent.Subscribe([this](const std::string& at) { events_.push_back("fail " + at); }));
        subs_.push_back(
            m->VideoDisplayEvent.Subscribe([this](const std::string& at) { events_.push_back("display " + at); }));
        return m;
    }
    // Queues `n` cross-promotion adverts of the unit; each one shown is recorded and then hidden.
    void CrossPromoAds(AdUnit unit, int n) {
        for (int i = 0; i < n; ++i) crossPromo_->Add(unit);
    }
    // Which source showed each of `requests` requests; a cross-promotion advert is hidden after its show.
    template <class Show>
    std::vector<std::string> Sources(int requests, Show show) {
        std::vector<std::string> sources;
        for (int i = 0; i < requests; ++i) {
            // The source is worked out from outside: if the network's list is longer after the
            // call, the network showed the advert.
            const size_t networkBefore = network_.shown.size();
            show();
            if (network_.shown.size() > networkBefore) {
                sources.push_back("N");
            } else if (ScriptedAd* ad = LastShownCrossPromo()) {
                sources.push_back("C");
                // Shown gives the display event and Hidden starts the end of the advert. No reward
                // is set in between, so a rewarded advert ends as cancelled.
                ad->Shown.Raise();
                ad->Hidden.Raise();
            } else {
                sources.push_back("-");
            }
            // The frame lets the deferred end arrive and the advert be destroyed. Without it
            // LastShownCrossPromo() would find the same advert at the next request and report "C"
            // even where nothing was shown.
            Frames(1);
        }
        return sources;
    }
    ScriptedAd* LastShownCrossPromo() {
        // Finds the first advert that was shown and is not yet destroyed. That is the latest one
        // only if the earlier shown ones are destroyed by then, which the frame closing each round
        // of Sources() sees to. The pointer belongs to handedOut_.
        for (const auto& ad : handedOut_)
            if (ad->shows > 0 && !ad->destroyed) return ad.get();
        return nullptr;
    }
    // Keeps the adverts the source hands out visible to the test.
    void TrackHandedOut(AdUnit unit) {
        // Copies the shared pointers out of the queue, so it has to run after CrossPromoAds() and
        // before the mechanism takes an advert. The copies keep an advert alive once the mechanism
        // has let go of it, so tests can still read `destroyed`; the first one queued comes first.
        for (const auto& ad : crossPromo_->queue[unit]) handedOut_.push_back(ad);
    }

    ScriptedNetwork network_;
    std::vector<std::string> events_;
    std::vector<std::shared_ptr<ScriptedAd>> handedOut_;
    std::vector<engine::Subscription> subs_;
};

TEST_F(Mechanisms, InterstitialSourcesFollowTheInterval) {
    struct Case {
        const char* interval;
        bool networkReady;
        int crossPromoAds;
        std::vector<std::string> sources;
    };
    // With interval n, cross-promotion gets each nth request: "2" gives N, C, N, C and "3" gives
    // N, N, C. "1" leaves the network nothing although it is ready, and " +1 " reads as 1 despite
    // the spaces and the sign. Zero takes no turns but keeps the fallback, while an absent or
    // unreadable value switches both off.
    const Case cases[] = {
        {"2", true, 9, {"N", "C", "N", "C"}}, {"3", true, 9, {"N", "N", "C", "N", "N", "C"}},
        {"1", true, 9, {"C", "C", "C"}},      {" +1 ", true, 9, {"C", "C"}},
        {"0", true, 9, {"N", "N", "N"}},  // only as a fallback
        {"0", false, 9, {"C", "C"}},      // the fallback
        {nullptr, false, 9, {"-", "-"}},  // absent: off
        {"abc", false, 9, {"-", "-"}},    // not a number: off
        {"2", true, 0, {"N", "N", "N"}},  // the service has nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval ? c.interval : "(absent)");
        handedOut_.clear();
        events_.clear();
        InterstitialMechanism* m = Interstitial(c.interval);
        // Assigning in place resets the flag and the record but keeps the object's address, so the
        // pointer given to SetAdsProvider() stays valid.
        network_ = {};
        network_.ready = c.networkReady;
        CrossPromoAds(AdUnit::Interstitial, c.crossPromoAds);
        TrackHandedOut(AdUnit::Interstitial);
        EXPECT_EQ(Sources(static_cast<int>(c.sources.size()), [&] { m->ShowInterstitial("I_RETRY"); }), c.sources);
        // The null check has to come first, since a std::string cannot be built from a null
        // pointer. Both cases make two requests, hence two fails, each delivered by the frame
        // inside Sources().
        if (!c.interval || std::string(c.interval) == "abc") {
            EXPECT_EQ(crossPromo_->asked[AdUnit::Interstitial], 0) << "never asked when off";
            EXPECT_EQ(events_, (std::vector<std::string>{"fail", "fail"}));
        }
    }
}

// With interval 2 the second request was already cross-promotion's turn, but nothing is queued, so
// the network shows all three and the counter climbs to 3 instead of starting over. Once adverts
// exist the very next request takes one and counting starts again: C, N rather than N, C.
TEST_F(Mechanisms, AnEmptyCrossPromotionServiceLeavesTheCountGrowingUntilOneArrives) {
    InterstitialMechanism* m = Interstitial("2");
    EXPECT_EQ(Sources(3, [&] { m->ShowInterstitial("I_COLLECT"); }), (std::vector<std::string>{"N", "N", "N"}));
    EXPECT_EQ(m->normalAdsCounter, 3);
    CrossPromoAds(AdUnit::Interstitial, 2);
    TrackHandedOut(AdUnit::Interstitial);
    EXPECT_EQ(Sources(2, [&] { m->ShowInterstitial("I_COLLECT"); }), (std::vector<std::string>{"C", "N"}));
}

TEST_F(Mechanisms, FailuresAndCrossPromotionEndsArriveAtTheEndOfTheFrame) {
    InterstitialMechanism* m = Interstitial(nullptr, /*withNetwork=*/false);
    EXPECT_FALSE(m->IsInterstitialReady("I_RETRY"));
    m->ShowInterstitial("I_RETRY");
    EXPECT_TRUE(events_.empty()) << "not inside the call";
    Frames(1);
    EXPECT_EQ(events_, std::vector<std::string>{"fail"});

    for (const bool failed : {false, true}) {
        events_.clear();
        handedOut_.clear();
        m = Interstitial("0", false);
        CrossPromoAds(AdUnit::Interstitial, 1);
        TrackHandedOut(AdUnit::Interstitial);
        ASSERT_TRUE(m->IsInterstitialReady("I_RETRY")) << "a cross-promotion interstitial counts without a network";
        m->ShowInterstitial("I_RETRY");
        // The raw pointer stays usable after the frame below, because handedOut_ still shares
        // ownership when the mechanism has dropped the advert.
        ScriptedAd* ad = handedOut_[0].get();
        EXPECT_EQ(ad->shows, 1);
        ad->Shown.Raise();
        if (failed)
            ad->ShowFailed.Raise();
        else
            ad->Hidden.Raise();
        EXPECT_EQ(events_, std::vector<std::string>{"display I_RETRY"}) << "the end waits for the frame's end";
        // Destruction is held back along with the event, so the advert is not torn down from
        // inside its own Hidden or ShowFailed notification.
        EXPECT_FALSE(ad->destroyed);
        Frames(1);
        EXPECT_EQ(events_, (std::vector<std::string>{"display I_RETRY", failed ? "fail" : "close"}));
        EXPECT_TRUE(ad->destroyed);
        EXPECT_EQ(m->cpInterstitial(), nullptr);
    }
}

TEST_F(Mechanisms, TheFirstProviderIsKept) {
    InterstitialMechanism* m = Interstitial("2");
    ScriptedNetwork second;
    // A later provider is ignored, not swapped in. Swapping would also leave the mechanism
    // pointing at a local that ends with the test.
    m->SetAdsProvider(&second);
    EXPECT_EQ(m->adsProvider(), &network_);
    m->StartCachingInterstitial();
    EXPECT_EQ(network_.cachingAsked, 1);
    EXPECT_EQ(second.cachingAsked, 0);
}

TEST_F(Mechanisms, RewardedSourcesFollowTheIntervalAndCrossPromotionOutcomesFollowTheReward) {
    RewardedMechanism* m = Rewarded("3");
    CrossPromoAds(AdUnit::Rewarded, 9);
    TrackHandedOut(AdUnit::Rewarded);
    EXPECT_EQ(Sources(6, [&] { m->ShowRewarded("RV_REVIVE"); }),
              (std::vector<std::string>{"N", "N", "C", "N", "N", "C"}));
    // Two of the six requests appear here, because ScriptedNetwork raises no events.
    EXPECT_EQ(events_, (std::vector<std::string>{"display RV_REVIVE", "cancel", "display RV_REVIVE", "cancel"}))
        << "hidden before the reward point";

    for (const bool reward : {true, false}) {
        events_.clear();
        handedOut_.clear();
        m = Rewarded("1");
        CrossPromoAds(AdUnit::Rewarded, 3);
        TrackHandedOut(AdUnit::Rewarded);
        ASSERT_TRUE(m->IsCpRewardedReady());
        // Read once an advert is held, so the rise by one after the end is the fetch of its
        // successor alone.
        const int asked = crossPromo_->asked[AdUnit::Rewarded];
        m->ShowRewarded("RV_COLLECT_X3");
        ScriptedAd* ad = handedOut_[0].get();
        ASSERT_EQ(ad->shows, 1);
        // Set before Hidden, so it is in place whenever the mechanism reads it. Shown is not
        // raised here, so no display event is expected.
        ad->reward = reward;
        ad->Hidden.Raise();
        EXPECT_TRUE(events_.empty());
        Frames(1);
        EXPECT_EQ(events_, std::vector<std::string>{reward ? "success" : "cancel"});
        EXPECT_TRUE(ad->destroyed);
        EXPECT_EQ(crossPromo_->asked[AdUnit::Rewarded], asked + 1) << "the next one is fetched at once";
        EXPECT_EQ(m->cpRewarded().get(), handedOut_[1].get());
    }
}

TEST_F(Mechanisms, RewardedFallbacksAndFailures) {
    // The network has no video, a cross-promotion advert is held: not offered, but shown when asked directly.
    RewardedMechanism* m = Rewarded("0");
    network_.ready = false;
    CrossPromoAds(AdUnit::Rewarded, 2);
    TrackHandedOut(AdUnit::Rewarded);
    // Interstitials differ: there an available cross-promotion advert makes IsInterstitialReady()
    // true without a network.
    EXPECT_FALSE(m->IsRewardedReady("RV_REVIVE"));
    m->ShowRewarded("RV_REVIVE");
    ASSERT_EQ(handedOut_[0]->shows, 1);
    handedOut_[0]->ShowFailed.Raise();
    EXPECT_TRUE(events_.empty());
    Frames(1);
    EXPECT_EQ(events_, std::vector<std::string>{"fail RV_REVIVE"});
    EXPECT_TRUE(handedOut_[0]->destroyed);

    // No interval, no network yet: the request fails one frame later.
    events_.clear();
    m = Rewarded(nullptr, false);
    EXPECT_FALSE(m->IsRewardedReady("RV_REVIVE"));
    m->ShowRewarded("RV_REVIVE");
    EXPECT_TRUE(events_.empty());
    Frames(1);
    EXPECT_EQ(events_, std::vector<std::string>{"fail RV_REVIVE"});
}

TEST_F(Mechanisms, AnAdvertThatCannotTellTheRewardIsNotHeld) {
    class PlainAd : public Talvex::CrossPromo::IAd {
    public:
        void Show() override {}
        void Click() override {}
        void Hide() override {}
        void Destroy() override {}
        void Impress() override {}
    };
    // Claims to have adverts for whatever unit is asked and hands out a new one per call, so a
    // refusal can only come from the kind of advert.
    struct PlainSource final : Talvex::ICoreServiceBase, Talvex::CrossPromo::ICrossPromoAds {
        bool IsInitialized() const override { return true; }
        void Initialize() override {}
        void Deinitialize() override {}
        bool IsAdAvailable(AdUnit) override { return true; }
        std::shared_ptr<Talvex::CrossPromo::IAd> GetAd(AdUnit) override {
            ++asked;
            return std::make_shared<PlainAd>();
        }
        int asked = 0;
    };
    Boot({.remote = {{RewardedMechanism::kIntervalKey, "1"}}});
    auto source = std::make_shared<PlainSource>();
    // Registered before the mechanism is created, so the source is there to be found during
    // Initialize().
    core_->services().Register<PlainSource, Talvex::CrossPromo::ICrossPromoAds>(source, {}, "Plain");
    auto* m = world_->CreateObject("RewardedMechanism")->AddComponent<RewardedMechanism>();
    m->Initialize();
    EXPECT_FALSE(m->IsCpRewardedReady());
    // Proves that the source was asked; a mechanism that had not looked at all would also pass the
    // null check below.
    EXPECT_GE(source->asked, 1);
    EXPECT_EQ(m->cpRewarded(), nullptr);
    EXPECT_FALSE(m->IsRewardedReady("RV_REVIVE"));
}

}  // namespace
}  // namespace ads_test
