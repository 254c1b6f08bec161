// The road to adverts: consent, the remote-configuration wait, the first-session and attribution
// waits, and what InitAds hands the mediation provider.
#include <gtest/gtest.h>

#include <clocale>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "platform/PrivacyPopup.h"
#include "platform/SocialSdk.h"
#include "sdk/core/AppsFlyerProvider.h"
#include "tests/sdk/core/StartupFixture.h"

namespace startup_test {

// One list for the whole process, created on first use, into which all recording components write.
// A single list keeps the order of calls across provider, banner, interstitial and rewarded
// mechanism, and the order is what several tests check. The counts inside the case loops rely on
// it being empty again after each Boot.
std::vector<std::string>& AdCalls() {
    static std::vector<std::string> calls;
    return calls;
}

namespace {

using Zentari::HyperCasual::IAdsProvider;

std::string Flag(bool b) { return b ? "true" : "false"; }

// Takes the place of the mediation provider and writes down each call as text, with its arguments.
class RecordingProvider : public engine::Component, public IAdsProvider {
public:
    void SetConsent(bool hasConsent) override { AdCalls().push_back("provider.SetConsent(" + Flag(hasConsent) + ")"); }
    void Initialize(bool autoCaching) override {
        // Attribution must have been told the mediation by now.
        const auto told = platform::EventLog::EventsOf(platform::AttributionSdk::kStandIn, "setAdditionalData");
        // The mediation named in the latest attribution data is written into the entry itself. If
        // attribution had not been told yet, the entry would read "mediation unset" and match none
        // of the expected texts.
        AdCalls().push_back("provider.Initialize(" + Flag(autoCaching) + ", mediation " +
                            (told.empty() ? "unset" : told.back().details["data"]["mediation"].get<std::string>()) +
                            ")");
    }
    void StartCachingInterstitial() override { AdCalls().push_back("provider.StartCachingInterstitial"); }
};

class RecordingInterstitial : public engine::Component, public Zentari::HyperCasual::IInterstitialMechanism {
public:
    void Initialize() override { AdCalls().push_back("interstitial.Initialize"); }
    // Had adds "(null)" when no provider is passed, so an expected entry without that ending also
    // proves that the pointer was set.
    void SetAdsProvider(IAdsProvider* p) override { AdCalls().push_back("interstitial.SetAdsProvider" + Had(p)); }
    bool IsInterstitialReady(const std::string&) override { return ready; }
    void ShowInterstitial(const std::string& placement) override {
        AdCalls().push_back("interstitial.Show(" + placement + ")");
    }
    static std::string Had(IAdsProvider* p) { return p ? "" : "(null)"; }
    // Set by a test to decide whether the facade finds an interstitial to show.
    bool ready = false;
};

class RecordingRewarded : public engine::Component, public Zentari::HyperCasual::IRewardedMechanism {
public:
    void Initialize() override { AdCalls().push_back("rewarded.Initialize"); }
    void SetAdsProvider(IAdsProvider* p) override {
        AdCalls().push_back("rewarded.SetAdsProvider" + RecordingInterstitial::Had(p));
    }
    bool IsRewardedReady(const std::string&) override { return ready; }
    void ShowRewarded(const std::string& placement) override {
        AdCalls().push_back("rewarded.Show(" + placement + ")");
    }
    bool IsRewardedShowed() override { return false; }
    bool ready = false;
};

// Hiding is recorded but leaves onScreen as it is; a test sets that field itself to tell the
// facade whether a banner is up.
class RecordingBanner : public engine::Component, public Zentari::HyperCasual::IBannerMechanism {
public:
    void SetAdsProvider(IAdsProvider* p) override {
        AdCalls().push_back("banner.SetAdsProvider" + RecordingInterstitial::Had(p));
    }
    void ShowBanner() override { AdCalls().push_back("banner.Show"); }
    void HideBanner(bool userAction) override { AdCalls().push_back("banner.Hide(" + Flag(userAction) + ")"); }
    bool BannerOnScreen() const override { return onScreen; }
    void SetInterstitialOnScreen(bool on) override {
        AdCalls().push_back("banner.InterstitialOnScreen(" + Flag(on) + ")");
    }
    bool onScreen = false;
};

// Runs while the program's static objects are set up, before any test. The recording classes are
// registered under the component names that the facade creates, so it builds these in place of the
// real ones.
const bool registered = engine::RegisterComponent<RecordingProvider>("AppLovinProvider").Done() &&
                        engine::RegisterComponent<RecordingInterstitial>("InterstitialMechanism").Done() &&
                        engine::RegisterComponent<RecordingRewarded>("RewardedMechanism").Done() &&
                        engine::RegisterComponent<RecordingBanner>("BannerMechanism").Done();

// Counts exact matches of the full text, arguments included, so "provider.Initialize(false,
// mediation AL)" is not counted for the entry with true.
int CountOf(const std::string& call) {
    int n = 0;
    for (const auto& c : AdCalls()) n += c == call;
    return n;
}

using StartupAdverts = StartupFixture;

// The analytics answer opens the way whichever way it falls, while the privacy status only decides
// the value given to SetConsent. A privacy consent that was not answered counts as no.
TEST_F(StartupAdverts, AttributionAndAdvertsWaitForTheAnalyticsConsentAndTakeConsentsAsTheyStand) {
    struct Case {
        const char* name;
        ConsentStatus analytics;
        ConsentStatus privacy;  // as it stands when adverts start
        const char* setConsent;
    };
    const Case cases[] = {
        {"analytics granted, privacy granted", ConsentStatus::Granted, ConsentStatus::Granted,
         "provider.SetConsent(true)"},
        {"analytics denied still starts adverts", ConsentStatus::Denied, ConsentStatus::Granted,
         "provider.SetConsent(true)"},
        {"privacy denied", ConsentStatus::Granted, ConsentStatus::Denied, "provider.SetConsent(false)"},
        {"privacy not answered", ConsentStatus::Granted, ConsentStatus::Unknown, "provider.SetConsent(false)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot({.configuration = {{"wait_for_deeplink", "FALSE"}, {"AppsFlyer_devKey", "secret-dev-key-123"}}});
        // Twenty seconds without an answer show that the wait for consent has no time-out of its
        // own.
        Seconds(20);
        EXPECT_TRUE(Attribution("initSDK").empty()) << "attribution before the analytics consent";
        EXPECT_EQ(initStartEvents_, 0);
        EXPECT_EQ(CountOf("provider.Initialize(true, mediation AL)"), 0);

        // Written straight into the map, without an answer event, and before the analytics answer.
        // The facade must therefore read the status at the moment adverts start.
        if (c.privacy != ConsentStatus::Unknown) consent_->statuses[ConsentType::PrivacyPolicy] = c.privacy;
        consent_->Answer(ConsentType::Analytics, c.analytics);
        // No frame has run since the answer, so attribution starts inside it. The adverts follow
        // in the next frames.
        EXPECT_EQ(Attribution("initSDK").size(), 1u);
        Frames(2);
        EXPECT_EQ(initStartEvents_, 1);
        // Only the last five calls are compared, so whatever was recorded before InitAds does not
        // matter. Consent must reach the provider before it is initialized, and the mechanisms get
        // the provider only afterwards.
        const std::vector<std::string> tail(AdCalls().end() - 5, AdCalls().end());
        EXPECT_EQ(tail, (std::vector<std::string>{c.setConsent, "provider.Initialize(true, mediation AL)",
                                                  "banner.SetAdsProvider", "interstitial.SetAdsProvider",
                                                  "rewarded.SetAdsProvider"}));
        // The developer key was in the configuration that the start used, and it must show up
        // neither in the log nor in any recorded event.
        EXPECT_FALSE(Logged("secret-dev-key-123"));
        for (const auto& e : platform::EventLog::Events())
            EXPECT_EQ(e.ToJsonLine().find("secret-dev-key-123"), std::string::npos) << e.ToJsonLine();
    }
}

TEST_F(StartupAdverts, WithTheFrameworkConsentServiceAdvertsWaitForThePlayersAnswer) {
    // Uses the framework's own consent service, so the answer has to come through the popup and
    // not from the scripted one.
    Boot({.configuration = {{"wait_for_deeplink", "FALSE"}}, .realConsent = true});
    Seconds(5);
    ASSERT_TRUE(platform::PrivacyPopup::IsOpen()) << "the shipped configuration asks at start";
    EXPECT_TRUE(Attribution("initSDK").empty());
    EXPECT_EQ(initStartEvents_, 0);

    engine::ui::Button* accept = platform::PrivacyPopup::AcceptButton();
    ASSERT_NE(accept, nullptr);
    // A single press answers both consents: analytics, which lets adverts start, and the privacy
    // policy, which makes SetConsent true.
    accept->Press();
    Frames(5);
    EXPECT_EQ(realConsent_->GetConsentStatus(ConsentType::Analytics), ConsentStatus::Granted);
    EXPECT_EQ(Attribution("initSDK").size(), 1u);
    EXPECT_EQ(initStartEvents_, 1);
    EXPECT_EQ(CountOf("provider.SetConsent(true)"), 1) << "the privacy policy was accepted";
    EXPECT_EQ(CountOf("provider.Initialize(true, mediation AL)"), 1);
}

TEST_F(StartupAdverts, WithoutAConsentServiceNothingStarts) {
    Boot({.configuration = {{"wait_for_deeplink", "FALSE"}}, .consentService = false});
    // Without a service no answer can come. Time alone must not be taken for consent, even after
    // thirty seconds.
    Seconds(30);
    EXPECT_TRUE(Attribution("initSDK").empty());
    EXPECT_EQ(initStartEvents_, 0);
    EXPECT_FALSE(Mivex::InitializationComplete());
}

TEST_F(StartupAdverts, WaitsOfTheFirstAndLaterSessions) {
    using Outcome = platform::AttributionSdk::Outcome;
    // The expected start is the end of the longer wait. With a first-session wait of 2.5 s and
    // data after 1 s it is 2.5; with a wait of 1 s and data after 4 s it is 4, even though that
    // result is a failure. A later session has no first-session wait and goes by the data alone,
    // or by the time-out of 10 s when none comes.
    struct Case {
        const char* name;
        bool firstSession;
        std::map<std::string, std::string> configuration;
        Outcome outcome;
        double conversionDelay;
        double expectedStart;  // seconds after the analytics consent
    };
    const Case cases[] = {
        {"first session, deepling_wait_time 2.5, data during the wait",
         true,
         {{"wait_for_deeplink", "TRUE"}, {"deepling_wait_time", "2.5"}},
         Outcome::Success,
         1.0,
         2.5},
        {"first session, no wait time configured", true, {{"wait_for_deeplink", "TRUE"}}, Outcome::Success, 1.0, 6.0},
        {"first session, wait time not a number",
         true,
         {{"wait_for_deeplink", "TRUE"}, {"deeplink_wait_time", "2,5"}},
         Outcome::Success,
         1.0,
         6.0},
        {"first session, data after the wait",
         true,
         {{"wait_for_deeplink", "TRUE"}, {"deeplink_wait_time", "1"}},
         Outcome::Fail,
         4.0,
         4.0},
        {"second session: no first-session wait, still waits for data",
         false,
         {{"wait_for_deeplink", "TRUE"}},
         Outcome::Success,
         3.0,
         3.0},
        {"second session, no data: the attribution time-out",
         false,
         {{"wait_for_deeplink", "TRUE"}},
         Outcome::None,
         0,
         10.0},
        {"no deep-link wait: one frame", true, {{"wait_for_deeplink", "FALSE"}}, Outcome::None, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seedSettings_.clear();
        // Only a stored 0 marks a later session. A first session is one where the setting does not
        // exist yet, which is why the seeds are cleared for each case.
        if (!c.firstSession) seedSettings_["Mivex_FIRST_SESSION"] = 0;
        platform::AttributionSdk::Script script;
        script.outcome = c.outcome;
        script.conversionData = R"({"af_status":"Organic"})";
        script.delaySeconds = c.conversionDelay;
        Boot({.configuration = c.configuration});
        // Set after Boot but before the consent answer. Attribution starts with that answer, so
        // the delay in the script counts from the same moment as expectedStart.
        platform::AttributionSdk::SetScript(script);
        Seconds(0.5);
        EXPECT_EQ(facade()->isFirstSession, c.firstSession);
        // Read with a default of 1, so the 0 shows that the setting was really stored and the next
        // start will count as a later session. The facade keeps what it found at the start in
        // isFirstSession.
        EXPECT_EQ(engine::Settings::Get().GetInt("Mivex_FIRST_SESSION", 1), 0);
        const double answeredAt = Now();
        consent_->Answer(ConsentType::Analytics, ConsentStatus::Granted);
        // One second longer than expected, so a start that comes too late is still recorded and
        // shows up as a wrong time.
        Seconds(c.expectedStart + 1.0);
        ASSERT_TRUE(initStartAt_.has_value());
        // Time moves in frames and the start comes on a frame after the wait ends, so a small
        // difference is allowed.
        EXPECT_NEAR(initStartAt_.value() - answeredAt, c.expectedStart, 0.06);
        EXPECT_EQ(initStartEvents_, 1);
    }
}

// Calls the function on its own, without a host, to cover the texts that the session test does
// not.
TEST(DeeplinkWait, ReadsTheInvariantFormatAndFallsBackToSixSeconds) {
    using Zentari::HyperCasual::SdkConfigurationValues;
    struct Case {
        SdkConfigurationValues configuration;
        double expected;
    };
    // Either spelling of the key is read, and deeplink_wait_time wins when both are there. It wins
    // even if its text is unusable: "abc" next to a valid 4 gives 6, not 4. Zero is a valid wait,
    // but a negative number, nan, inf and 1e400, which is beyond a double, all give 6.
    const Case cases[] = {
        {{{"deeplink_wait_time", "2.5"}}, 2.5},
        {{{"deeplink_wait_time", " 3 "}}, 3},
        {{{"deeplink_wait_time", "0"}}, 0},
        {{{"deepling_wait_time", "4"}}, 4},
        {{{"deeplink_wait_time", "1"}, {"deepling_wait_time", "4"}}, 1},
        {{{"deeplink_wait_time", "abc"}, {"deepling_wait_time", "4"}}, 6},
        {{{"deeplink_wait_time", "2,5"}}, 6},
        {{{"deeplink_wait_time", ""}}, 6},
        {{{"deeplink_wait_time", "nan"}}, 6},
        {{{"deeplink_wait_time", "inf"}}, 6},
        {{{"deeplink_wait_time", "-1"}}, 6},
        {{{"deeplink_wait_time", "1e400"}}, 6},
        {{}, 6},
    };
    // A process locale that writes decimals with a comma changes nothing.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because the text that setlocale returns may be overwritten by the next call to it.
    const std::string saved = previous ? previous : "C";
    // Not every machine has this locale. Without it the call returns null and leaves the locale as
    // it was, so the cases still run.
    const bool commaLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configuration.empty() ? "none" : c.configuration.begin()->second);
        EXPECT_EQ(Mivex::DeeplinkWaitSeconds(c.configuration), c.expected);
    }
    // The locale belongs to the whole process and would otherwise change how later tests read and
    // write numbers.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!commaLocale) GTEST_LOG_(INFO) << "no de_DE locale here; read under the C locale only";
}

// Adverts wait until the first fetch has ended, well or badly. A result that came before the
// consent answer must be found by asking for it, since its event is over by the time the wait
// begins.
TEST_F(StartupAdverts, TheRemoteConfigurationWaitNeverMissesAnEarlierResult) {
    struct Case {
        const char* name;
        bool remoteService;
        int deliverBefore;  // 0 none, 1 success, 2 failure: delivered before the consent answer
        int deliverAfter;   // the same, delivered 5 s after it
        bool startsBeforeLateResult;
    };
    const Case cases[] = {
        {"failure before the wait subscribed", true, 2, 0, true},
        {"success before the wait subscribed", true, 1, 0, true},
        {"success after the consent", true, 0, 1, false},
        {"failure after the consent", true, 0, 2, false},
        {"no remote configuration service: no wait", false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot({.configuration = {{"initialize_after_remote_config", "TRUE"}, {"wait_for_deeplink", "FALSE"}},
              .remoteService = c.remoteService});
        Seconds(0.5);
        // Without the service there is no fetch to count, and the cases that leave it out deliver
        // nothing either.
        if (c.remoteService) {
            EXPECT_EQ(remote_->fetches, 1) << "the facade fetches once the service has started";
        }
        // A code of 1 is passed as true for success, and 2 as false for failure.
        if (c.deliverBefore) remote_->Deliver(c.deliverBefore == 1, {{"REVIEW_MODE", ""}});
        consent_->Answer(ConsentType::Analytics, ConsentStatus::Granted);
        Seconds(5);
        // After five seconds the cases with an earlier result, or with no service, have started.
        // The cases with a late result must still be waiting.
        EXPECT_EQ(initStartEvents_ == 1, c.startsBeforeLateResult);
        if (c.deliverAfter) {
            remote_->Deliver(c.deliverAfter == 1, {{"REVIEW_MODE", ""}});
            Frames(3);
        }
        // By now every case has started, and exactly once. The late failure ends the wait just as
        // the late success does.
        EXPECT_EQ(initStartEvents_, 1);
        EXPECT_EQ(CountOf("provider.Initialize(true, mediation AL)"), 1);
    }
}

TEST_F(StartupAdverts, ALateConversionResultAfterTheTimeOutDoesNotStartAdvertsAgain) {
    // A later session, so the wait for attribution data is the only one left, and it ends with the
    // time-out at 10 s.
    seedSettings_["Mivex_FIRST_SESSION"] = 0;
    Boot({.configuration = {{"wait_for_deeplink", "TRUE"}, {"manual_interstitial_caching", "TRUE"}}});
    consent_->Answer(ConsentType::Analytics, ConsentStatus::Granted);
    // Half a second past the time-out. No data has come, so adverts have started and the network
    // is reported as "unknown".
    Seconds(10.5);
    ASSERT_EQ(initStartEvents_, 1);
    EXPECT_EQ(analytics_->properties["ad_network"], "unknown");
    auto* attribution = facade()->appsFlyer();
    ASSERT_NE(attribution, nullptr);
    int raised = 0;
    auto sub = attribution->ReceivedConversionData.Subscribe([&] { ++raised; });

    // Calls the library's callback directly, as if the answer had come after all. The network is
    // corrected from "unknown" to "late_network", but the start must not run a second time.
    attribution->onConversionDataSuccess(R"({"af_status":"Non-organic","media_source":"late_network"})");
    Frames(3);
    EXPECT_EQ(raised, 1) << "the late result is announced again";
    EXPECT_EQ(analytics_->properties["ad_network"], "late_network");
    EXPECT_EQ(initStartEvents_, 1);
    // manual_interstitial_caching is TRUE in this configuration, which turns the argument of
    // Initialize to false.
    EXPECT_EQ(CountOf("provider.Initialize(false, mediation AL)"), 1) << "manual caching: automatic caching off";
}

// Every consent answer runs the start steps again. Attribution, the social SDK, the banner object
// and the provider must each be set up once however many answers come, while the tracking flag
// follows each answer.
TEST_F(StartupAdverts, ProviderStepsRunOnceAndConsentStepsEveryTime) {
    Boot({.configuration = {{"wait_for_deeplink", "FALSE"}, {"Facebook_appId", "social-app"}}});
    Frames(3);  // the social SDK's start completes at the next pump
    ASSERT_TRUE(platform::SocialSdk::IsInitialized());
    consent_->Answer(ConsentType::Analytics, ConsentStatus::Granted);
    consent_->Answer(ConsentType::PrivacyPolicy, ConsentStatus::Granted);
    consent_->Answer(ConsentType::AdvertisingIdentifier, ConsentStatus::Granted);
    consent_->Answer(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
    consent_->Answer(ConsentType::Analytics, ConsentStatus::Denied);
    Frames(3);

    EXPECT_EQ(Attribution("initSDK").size(), 1u);
    EXPECT_EQ(Attribution("startSDK").size(), 1u);
    int socialStartsWithAppId = 0;
    // Counts only the starts that were given an app id, by adding the flag as 0 or 1.
    for (const auto& e : platform::EventLog::EventsOf(platform::SocialSdk::kStandIn, "Init"))
        socialStartsWithAppId += e.details["hasAppId"].get<bool>();
    EXPECT_EQ(socialStartsWithAppId, 1);
    int banners = 0;
    // Counts objects by name in the world, since a repeated step would create a second one and not
    // necessarily log it.
    for (const auto& o : world_->objects()) banners += o->name() == "BannerMechanism";
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(CountOf("provider.Initialize(true, mediation AL)"), 1);
    EXPECT_EQ(platform::EventLog::EventsOf(platform::SocialSdk::kStandIn, "SetDataProcessingOptions").size(), 1u);
    // Every run after the identifier consent was answered sets the flag as it stands.
    const auto tracking = platform::EventLog::EventsOf(platform::SocialSdk::kStandIn, "SetAdvertiserTrackingEnabled");
    // Five answers give three settings. The first two come while the identifier consent is still
    // open and set nothing; then it is granted (true), denied (false), and the analytics answer
    // after that sets the unchanged false again.
    ASSERT_EQ(tracking.size(), 3u);
    EXPECT_TRUE(tracking[0].details["enabled"].get<bool>());
    EXPECT_FALSE(tracking[1].details["enabled"].get<bool>());
    EXPECT_FALSE(tracking[2].details["enabled"].get<bool>());
}

TEST_F(StartupAdverts, RelayedEventsReachTheGameAndTheTracker) {
    Boot({.configuration = {{"wait_for_deeplink", "FALSE"}}});
    consent_->Answer(ConsentType::Analytics, ConsentStatus::Granted);
    Frames(3);
    // The facade hands out interfaces. The casts reach the recording classes behind them and would
    // give null if other components had been created.
    auto* rewarded = dynamic_cast<RecordingRewarded*>(facade()->rewardedMechanism());
    auto* interstitial = dynamic_cast<RecordingInterstitial*>(facade()->interstitialMechanism());
    ASSERT_TRUE(rewarded && interstitial);
    std::vector<std::string> seen;
    // Keeps the subscriptions alive until the end of the test; a temporary one would end at once.
    std::vector<engine::Subscription> subs;
    subs.push_back(Mivex::VideoDisplayEvent.Subscribe([&] { seen.push_back("VideoDisplay"); }));
    subs.push_back(Mivex::VideoCancelEvent.Subscribe([&] { seen.push_back("VideoCancel"); }));
    subs.push_back(Mivex::InterstitialDisplayEvent.Subscribe([&] { seen.push_back("InterstitialDisplay"); }));
    subs.push_back(Mivex::BannerDisplayEvent.Subscribe([&] { seen.push_back("BannerDisplay"); }));
    // Drops the tracker events of the start, so the list below holds only what the four raises
    // cause.
    analytics_->events.clear();

    // The events are raised on the mechanisms and the provider themselves, as they would be when
    // an advert appears. The facade has to pass each one on to its own static event and to the
    // tracker.
    rewarded->VideoDisplayEvent.Raise("revive");
    rewarded->VideoCanceledEvent.Raise();
    interstitial->InterstitialDisplayEvent.Raise("retry");
    dynamic_cast<IAdsProvider*>(facade()->adsProvider())->BannerShowEvent.Raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"VideoDisplay", "VideoCancel", "InterstitialDisplay", "BannerDisplay"}));
    EXPECT_EQ(analytics_->Names(), (std::vector<std::string>{"ad", "ad_video", "ad_fill", "ad"}));

    // Showing an interstitial that is ready takes the banner down first.
    auto* banner = dynamic_cast<RecordingBanner*>(facade()->bannerMechanism());
    // The facade asks for both states before it acts: a banner is up and an interstitial is ready.
    banner->onScreen = true;
    interstitial->ready = true;
    AdCalls().clear();
    Mivex::ShowInterstitial("retry");
    // The banner is told about the interstitial first, then hidden, and only then is the
    // interstitial shown. The false marks a hide that the game did not ask for; a call to
    // Mivex::HideBanner passes true.
    EXPECT_EQ(AdCalls(), (std::vector<std::string>{"banner.InterstitialOnScreen(true)", "banner.Hide(false)",
                                                   "interstitial.Show(retry)"}));
}

TEST_F(StartupAdverts, ABannerMechanismAlreadyInTheSceneIsTheOneTheFacadeUses) {
    // Filled by the beforeScene callback, which runs inside Boot when the world already exists but
    // the facade has not yet looked for a mechanism.
    RecordingBanner* existing = nullptr;
    Boot({.configuration = {{"wait_for_deeplink", "FALSE"}},
          .beforeScene = [&] { existing = world_->CreateObject("BannerMechanism")->AddComponent<RecordingBanner>(); }});
    consent_->Answer(ConsentType::Analytics, ConsentStatus::Granted);
    Frames(3);
    int banners = 0;
    for (const auto& o : world_->objects()) banners += o->name() == "BannerMechanism";
    EXPECT_EQ(banners, 1) << "no second one";
    // Compares addresses, so another object of the same class would not pass.
    EXPECT_EQ(facade()->bannerMechanism(), existing);
    // The one from the scene gets the provider in the same way as one that the facade creates, and
    // only once.
    EXPECT_EQ(CountOf("banner.SetAdsProvider"), 1);
    AdCalls().clear();
    Mivex::ShowBanner();
    Mivex::HideBanner();
    EXPECT_EQ(AdCalls(), (std::vector<std::string>{"banner.Show", "banner.Hide(true)"}));
}

// Whichever mechanism the facade uses, its cross-promotion banners reach the facade's display event.
TEST_F(StartupAdverts, ACrossPromotionBannerOfEitherMechanismRaisesTheDisplayEvent) {
    // The facade gets its banner mechanism in two ways, and each has to be connected to the
    // display event.
    for (const bool inScene : {false, true}) {
        SCOPED_TRACE(inScene ? "already in the scene" : "created by the facade");
        Boot({.configuration = {{"wait_for_deeplink", "FALSE"}}, .beforeScene = [&] {
                  if (inScene) world_->CreateObject("BannerMechanism")->AddComponent<RecordingBanner>();
              }});
        consent_->Answer(ConsentType::Analytics, ConsentStatus::Granted);
        Frames(3);
        ASSERT_NE(facade()->bannerMechanism(), nullptr);
        int displayed = 0;
        const auto counted = Mivex::BannerDisplayEvent.Subscribe([&] { ++displayed; });
        // Raised on the mechanism and not on the provider, so this is a different way to
        // BannerDisplayEvent from the provider's BannerShowEvent.
        facade()->bannerMechanism()->BannerShown.Raise();
        EXPECT_EQ(displayed, 1);
    }
}

TEST_F(StartupAdverts, NoAdsInstallationsShowNoInterstitialOrBanner) {
    // Stored before Boot, because the facade reads the setting while it starts.
    seedSettings_["Mivex_NO_ADS"] = 1;
    Boot({.configuration = {{"wait_for_deeplink", "FALSE"}}});
    ASSERT_TRUE(facade()->noAds);
    AdCalls().clear();
    Mivex::ShowInterstitial("retry");
    Mivex::ShowBanner();
    Mivex::ShowRewarded("revive");
    // Of the three calls only the rewarded video gets through: the player chooses to watch it, so
    // the setting does not hold it back.
    EXPECT_EQ(AdCalls(), (std::vector<std::string>{"rewarded.Show(revive)"}));
}

}  // namespace
}  // namespace startup_test
