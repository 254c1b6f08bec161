// The remote-configuration service over the real bridge, and RemoteParameters over it: the
// service's events, logs and remembered first result; the shipped defaults giving every key its
// type and default; typed reads with `found` passed through; and the parameters becoming ready
// once, when the service starts, before any value has arrived.
#include "sdk/core/RemoteParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "framework/config/ConfigurationStore.h"
#include "framework/host/Core.h"
#include "platform/RemoteConfigBridge.h"
#include "sdk/core/AndroidFirebaseRemoteConfigService.h"
#include "tests/framework/logging/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixture.h"

namespace {

using SDKManager::RemoteParameters;
using Talvex::Firebase::FetchResult;
using Talvex::Firebase::RemoteConfigValues;
using Talvex::Firebase::Android::AndroidFirebaseRemoteConfigService;

// A host with the real remote-configuration service whose bridge serves a defaults file, which a
// test rewrites between fetches.
class RemoteRun : public ::testing::Test {
protected:
    // The defaults file is written before the bridge is pointed at it, and the service is
    // registered before the world is attached, so the host can start it on the first frames. With
    // withService false, service_ stays null, and such a test must not call Fetch.
    void Boot(const nlohmann::json& values, bool withService = true) {
        Write(values);
        core_ = std::make_unique<Talvex::Core>(Talvex::HostOptions{
            .folders = {.content = dir_ / "content", .data = dir_ / "data"}, .persistentSettings = false});
        // No address and no cache file are given, which leaves the defaults file as the one source
        // named here.
        platform::RemoteConfigBridge::Configure({.url = "", .cacheFile = {}, .defaultsFile = Defaults(), .clock = {}});
        if (withService) {
            // The fixture keeps its own shared pointer next to the host's, so a test can fetch
            // from the service or deinitialize it directly.
            service_ = std::make_shared<AndroidFirebaseRemoteConfigService>();
            core_->services()
                .Register<AndroidFirebaseRemoteConfigService, Talvex::Firebase::IFirebaseRemoteConfigService>(service_);
        }
        world_ = std::make_unique<engine::World>();
        core_->Attach(*world_);
        // onRemoteConfigFetched is static and outlives a single run, so the subscription is held
        // in a member and dropped in TearDown. raises_ is not set back to zero there, and a test
        // that boots twice would count the raises of both runs.
        raised_ = RemoteParameters::onRemoteConfigFetched.Subscribe([this] { ++raises_; });
    }
    // The subscription goes first, because its callback uses this fixture, and the world goes
    // before the host it was attached to. Tests that boot several times also call this between
    // runs; a second call finds the pointers already null and changes nothing.
    void TearDown() override {
        raised_ = {};
        world_.reset();
        service_.reset();
        core_.reset();
    }

    // Lies under the same content folder that Boot gives the host.
    std::filesystem::path Defaults() const { return dir_ / "content" / "config" / "remote_defaults.json"; }
    void Write(const nlohmann::json& values) { Write(values.dump()); }
    // Takes raw text, so a test can also store something that is not JSON. Opening with trunc
    // replaces the old text, and the temporary stream closes at the end of the statement, so the
    // file is complete before the next fetch reads it.
    void Write(const std::string& text) {
        std::filesystem::create_directories(Defaults().parent_path());
        std::ofstream(Defaults(), std::ios::trunc) << text;
    }
    // Answers of the bridge arrive on a later frame, so a test has to step the world before it
    // looks at a result. Three frames are enough for the start and for one fetch.
    void Frames(int n = 3) { testing_support::StepFrames(*world_, n); }
    // Steps the frames right after asking, so on return the fetch has succeeded or failed and its
    // events have been raised.
    void Fetch() {
        service_->FetchRemoteConfig();
        Frames();
    }
    // Boots, starts the service and fetches once.
    void BootFetched(const nlohmann::json& values) {
        // Init comes before the frames, so RemoteParameters is already waiting when the service
        // starts. A failed ASSERT here ends only this helper, not the test that called it.
        Boot(values);
        RemoteParameters::Init();
        Frames();
        ASSERT_TRUE(RemoteParameters::IsRemoteConfigReady());
        Fetch();
        // An empty object is let through, because a fetch that brings no values need not set the
        // loaded flag.
        ASSERT_TRUE(service_->IsRemoteConfigLoaded() || values.empty());
    }

    // Declared first and therefore destroyed last, after everything that may still use files in
    // the folder.
    testing_support::TempDir dir_{"tp-remote-parameters"};
    std::unique_ptr<Talvex::Core> core_;
    std::shared_ptr<AndroidFirebaseRemoteConfigService> service_;
    std::unique_ptr<engine::World> world_;
    engine::Subscription raised_;
    int raises_ = 0;
};

// ---- the service

TEST_F(RemoteRun, TheServiceStartsWhenTheBridgeAnswersAndLogsItsStepsWithoutKeysOrValues) {
    // Capturing begins before Boot, so anything logged while the host is built is searched for the
    // key and value too.
    logging_test::LogCapture log;
    Boot({{"SECRET_KEY", "secret-value"}});
    int started = 0, loaded = 0, failed = 0;
    RemoteConfigValues delivered;
    // The three subscriptions are kept in named variables because letting go of one ends it. They
    // are taken before Initialize, so no event of the start can be missed.
    auto a = service_->FirebaseRemoteConfigInitializedSuccessful.Subscribe([&] { ++started; });
    auto b = service_->RemoteConfigLoadingSucceeded.Subscribe([&](const RemoteConfigValues& v) {
        ++loaded;
        // A copy is taken, because it is compared again after the failed fetch further down.
        delivered = v;
    });
    auto c = service_->RemoteConfigLoadingFailed.Subscribe([&] { ++failed; });

    // Called directly here and not left to the host, so the state right after the call can be
    // looked at before any frame runs.
    service_->Initialize();
    EXPECT_FALSE(service_->IsInitialized()) << "completes when the bridge answers, never inside Initialize";
    EXPECT_FALSE(service_->IsRemoteConfigInitialized());
    Frames();
    EXPECT_TRUE(service_->IsInitialized());
    EXPECT_TRUE(service_->IsRemoteConfigInitialized());
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(service_->IsRemoteConfigLoaded());

    service_->FetchRemoteConfig();
    EXPECT_EQ(loaded, 0) << "answered inside FetchRemoteConfig";
    Frames();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(delivered, (RemoteConfigValues{{"SECRET_KEY", "secret-value"}}));
    EXPECT_TRUE(service_->IsRemoteConfigLoaded());

    // The explicit std::string picks the overload that writes raw text; a bare literal would
    // convert to a JSON value just as well and make the call ambiguous.
    Write(std::string("not json"));
    Fetch();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(service_->RemoteConfig(), delivered) << "a failed fetch keeps the last values";

    const auto messages = log.output().Messages();
    const std::string prefix = "AndroidFirebaseRemoteConfigService ";
    std::vector<std::string> steps;
    for (const auto& m : messages) {
        EXPECT_EQ(m.find("SECRET_KEY"), std::string::npos) << m;
        EXPECT_EQ(m.find("secret-value"), std::string::npos) << m;
        // rfind with position 0 matches only at the start of the message, so this keeps the
        // service's own lines and cuts off their common prefix.
        if (m.rfind(prefix, 0) == 0) steps.push_back(m.substr(prefix.size()));
    }
    // The order is part of the check. A successful fetch logs four steps, from FetchRemoteConfig
    // to OnFirebaseRemoteConfigFetchedSuccessful; the failed one logs two and does not get as far
    // as GetRemoteConfigData.
    const std::vector<std::string> expected{"OnFirebaseRemoteConfigInitializedSuccessful.",
                                            "FetchRemoteConfig.",
                                            "OnFetchSucceeded.",
                                            "GetRemoteConfigData.",
                                            "OnFirebaseRemoteConfigFetchedSuccessful.",
                                            "FetchRemoteConfig.",
                                            "OnFirebaseRemoteConfigFetchFailed."};
    EXPECT_EQ(steps, expected);
}

TEST_F(RemoteRun, TheFirstFetchResultIsRememberedSoALateWaitStillEnds) {
    const struct {
        const char* name;
        nlohmann::json first;  // what the first fetch reads; an array fails
        bool success;
    } cases[] = {
        {"values", {{"k", "v"}}, true},
        {"no values", nlohmann::json::object(), true},
        {"failure", nlohmann::json::array(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first result belongs to one service object, so each case needs a new one. Without
        // this the second case would still see the result of the first.
        TearDown();
        Boot(c.first);
        Frames();
        std::vector<bool> early, late;
        // The returned handle must stay alive through the fetch, since dropping it cancels the
        // wait.
        auto earlyWait = service_->OnFirstFetchResult([&](bool ok) { early.push_back(ok); });
        EXPECT_EQ(service_->FirstFetchResult(), FetchResult::None);
        Fetch();
        // Comparing the whole vector checks two things at once: the callback ran exactly once, and
        // it got the right outcome.
        EXPECT_EQ(early, std::vector<bool>{c.success});
        EXPECT_EQ(service_->FirstFetchResult(), c.success ? FetchResult::Succeeded : FetchResult::Failed);

        // The callback runs inside this call, with no frame stepped in between, because the result
        // is already remembered.
        auto lateWait = service_->OnFirstFetchResult([&](bool ok) { late.push_back(ok); });
        EXPECT_EQ(late, std::vector<bool>{c.success}) << "a wait that starts after the result ends at once";

        // A later fetch with the other outcome changes neither.
        Write(c.success ? nlohmann::json::array() : nlohmann::json{{"k", "v"}});
        // In the case "values" the first fetch gave true and this one reads an array and fails.
        // Both vectors still hold one entry and the remembered result stays Succeeded.
        Fetch();
        EXPECT_EQ(early.size(), 1u);
        EXPECT_EQ(late.size(), 1u);
        EXPECT_EQ(service_->FirstFetchResult(), c.success ? FetchResult::Succeeded : FetchResult::Failed);
    }
}

TEST_F(RemoteRun, ADroppedWaitIsNotCalledAndAReleasedServiceHearsNoLateAnswer) {
    Boot({{"k", "v"}});
    Frames();
    int called = 0, loaded = 0;
    {
        // The handle is destroyed at the closing brace, before any fetch, which cancels the wait.
        auto wait = service_->OnFirstFetchResult([&](bool) { ++called; });
    }
    auto sub = service_->RemoteConfigLoadingSucceeded.Subscribe([&](const RemoteConfigValues&) { ++loaded; });
    service_->FetchRemoteConfig();
    // The fetch is still unanswered at this point. The frames that follow let the bridge's answer
    // arrive at a service that has been released, and no event may come of it.
    service_->Deinitialize();
    Frames();
    EXPECT_EQ(called, 0);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(service_->IsRemoteConfigInitialized());
}

// ---- RemoteParameters

TEST_F(RemoteRun, TheShippedDefaultsGiveEveryKeyItsTypeAndDefault) {
    // Reads the file the program ships, not the one in the temporary folder. BootFetched then
    // copies its content there, so the values take the same way through the bridge as in the other
    // tests.
    std::ifstream shipped(Talvex::ConfigurationStore::DefaultDirectory() / "remote_defaults.json");
    ASSERT_TRUE(shipped) << "content/config/remote_defaults.json is missing";
    BootFetched(nlohmann::json::parse(shipped));

    using Value = std::variant<bool, int, float, std::string>;
    // The alternative held in expected also selects how the key is read: a bool row goes through
    // the bool overload, 20.0f through the float one.
    const struct {
        const char* key;
        Value expected;
    } table[] = {
        {"REVIEW_MODE", std::string("")},
        {"INTERSTITIALS_ACTIVE", true},
        {"INTERSTITIAL_AD_INTERVAL_DEPENDENCY", 1},
        {"INTERSTITIAL_AD_TIME_INTERVAL", 60},
        {"INTERSTITIAL_AD_FREQUENCY_INTERVAL", 1},
        {"RESET_INTERSTITIAL_INTERVAL", false},
        {"RV_RESET_INT_QUEUE", false},
        {"video_active", true},
        {"check_no_fill", true},
        {"check_no_fill_once_per_variant", false},
        {"BANNERS_ACTIVE", true},
        {"USE_ALTERNATE_BUTTON_PLACEMENTS", false},
        {"USE_ALT_STEERING", false},
        {"USE_ALT_FIRST_LEVELS", false},
        {"USE_PARKING_GUIDE", false},
        {"USE_ALT_CAMERA", true},
        {"RATEME_ENABLED", true},
        {"RATEME_FIRST_SHOW", 3},
        {"RATEME_VERSION", 1},
        {"rating_click_later", 86400},
        {"rating_filter_value", 3},
        {"filtering_ratings", false},
        {"force_safe_mode_ios", false},
        {"TESTER_GUI_ON", std::string("")},
        {"Mivex_SHOW_IDFA_POPUP", std::string("")},
        {"PlovoInterstitialInterval", std::string("")},
        {"PlovoRewardedInterval", std::string("")},
        {"Mivex_DISABLE_SENDING_IMPRESSION_DATA_IS", std::string("")},
        {"BannerRefreshTime", 20.0f},
        {"PlovoBannerInterval", 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.key);
        // Each is read with a default unlike the shipped one, so the value must come from the file.
        std::visit(
            [&](const auto& expected) {
                using T = std::decay_t<decltype(expected)>;
                // Text rows are read without a default. All of them ship as empty text, and a read
                // with a default would hand back that default, as the test of typed reads shows.
                if constexpr (std::is_same_v<T, std::string>) {
                    EXPECT_EQ(RemoteParameters::GetRemoteParameter(row.key), std::make_pair(true, expected));
                } else if constexpr (std::is_same_v<T, bool>) {
                    EXPECT_EQ(RemoteParameters::GetParameter(row.key, !expected), std::make_pair(true, expected));
                } else {
                    // INTERSTITIAL_AD_TIME_INTERVAL, for example, is read with the default 67 and
                    // must give (true, 60). A missing key would give (false, 67), and unreadable
                    // text (true, 67).
                    EXPECT_EQ(RemoteParameters::GetParameter(row.key, static_cast<T>(expected + 7)),
                              std::make_pair(true, expected));
                }
            },
            row.expected);
    }
    // Every row was found above and the keys differ, so equal sizes mean that the file holds no
    // further key.
    EXPECT_EQ(service_->RemoteConfig().size(), std::size(table)) << "a shipped key missing from the table";
}

TEST_F(RemoteRun, TypedReadsTakeTheTextAsTheTypeElseTheDefaultAndPassFoundThrough) {
    // "False" and "\tfalse\n" show that case and surrounding white space are ignored. "yes", "1",
    // the empty text and "truex" are not accepted as a bool and come back as the default true.
    const struct {
        const char* text;
        bool asBool;  // read with default true
    } bools[] = {{"true", true}, {" TRUE ", true}, {"False", false}, {"\tfalse\n", false},
                 {"yes", true},  {"1", true},      {"", true},       {"truex", true}};
    // One leading sign and outer spaces are accepted. 2147483648 is one more than a 32-bit int can
    // hold and gives the default, as do fractions, exponents, hexadecimal digits and a double
    // sign.
    const struct {
        const char* text;
        int asInt;  // read with default -1
    } ints[] = {{"30", 30},         {" 30 ", 30}, {"+7", 7}, {"-3", -3},  {"3.5", -1},
                {"2147483648", -1}, {"1e3", -1},  {"", -1},  {"+-1", -1}, {"0x10", -1}};
    // Exponents are accepted here, but the decimal sign must be a point. "nan" and "inf" give the
    // default, and so does 1e39, which is beyond the largest float of about 3.4e38.
    const struct {
        const char* text;
        float asFloat;  // read with default -1
    } floats[] = {{"2.5", 2.5f},  {" -0.5 ", -0.5f}, {"1e3", 1000.0f}, {"6", 6.0f},    {"2,5", -1.0f},
                  {"nan", -1.0f}, {"inf", -1.0f},    {"", -1.0f},      {"1e39", -1.0f}};
    nlohmann::json values = nlohmann::json::object();
    // Each row gets a key made of its type letter and its index, so one fetch serves all three
    // tables.
    for (size_t i = 0; i < std::size(bools); ++i) values["b" + std::to_string(i)] = bools[i].text;
    for (size_t i = 0; i < std::size(ints); ++i) values["i" + std::to_string(i)] = ints[i].text;
    for (size_t i = 0; i < std::size(floats); ++i) values["f" + std::to_string(i)] = floats[i].text;
    values["empty"] = "";
    values["text"] = " as is ";
    BootFetched(values);

    for (size_t i = 0; i < std::size(bools); ++i)
        EXPECT_EQ(RemoteParameters::GetParameter("b" + std::to_string(i), true), std::make_pair(true, bools[i].asBool))
            << '"' << bools[i].text << '"';
    // i5 holds "2147483648" and must read as (true, -1): found tells that the key exists, not that
    // its text could be used.
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(RemoteParameters::GetParameter("i" + std::to_string(i), -1), std::make_pair(true, ints[i].asInt))
            << '"' << ints[i].text << '"';
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(RemoteParameters::GetParameter("f" + std::to_string(i), -1.0f),
                  std::make_pair(true, floats[i].asFloat))
            << '"' << floats[i].text << '"';
    // Empty text counts as found, yet the default takes its place; GetText below still returns the
    // empty text itself.
    EXPECT_EQ(RemoteParameters::GetParameter("empty", "fallback"), std::make_pair(true, std::string("fallback")));
    // Text is handed on with its outer spaces, unlike the numbers and bools, which are trimmed
    // before they are read.
    EXPECT_EQ(RemoteParameters::GetParameter("text", "fallback"), std::make_pair(true, std::string(" as is ")));
    EXPECT_EQ(RemoteParameters::GetParameter("missing", "fallback"), std::make_pair(false, std::string("fallback")));
    EXPECT_EQ(RemoteParameters::GetParameter("missing", true), std::make_pair(false, true));
    // nullopt stands for a missing key and is distinct from the empty text of a key that exists.
    EXPECT_EQ(RemoteParameters::GetText("missing"), std::nullopt);
    EXPECT_EQ(RemoteParameters::GetText("empty"), std::optional<std::string>(""));
}

TEST_F(RemoteRun, ReadyOnceWhenTheServiceStartsAndKeysAreMissingUntilTheFirstFetch) {
    Boot({{"USE_ALT_CAMERA", "False"}, {"REVIEW_MODE", "2.1"}});
    RemoteParameters::Init();
    RemoteParameters::Init();  // a second call must not raise twice
    EXPECT_FALSE(RemoteParameters::IsRemoteConfigReady());
    EXPECT_EQ(raises_, 0);

    Frames();  // the host starts the service, the bridge answers on a later frame
    EXPECT_TRUE(RemoteParameters::IsRemoteConfigReady());
    EXPECT_EQ(raises_, 1);
    // Ready means only that the service has started. Nothing has been fetched yet, so the key is
    // not found.
    EXPECT_EQ(RemoteParameters::GetRemoteParameter("USE_ALT_CAMERA"), std::make_pair(false, std::string()));

    Fetch();
    EXPECT_EQ(RemoteParameters::GetParameter("USE_ALT_CAMERA", true), std::make_pair(true, false));

    // A later fetch replaces every value: a key it no longer has reads as not found.
    Write({{"REVIEW_MODE", "2.2"}});
    Fetch();
    // The value false from the first fetch is gone, and the caller gets its own default true with
    // found false.
    EXPECT_EQ(RemoteParameters::GetParameter("USE_ALT_CAMERA", true), std::make_pair(false, true));
    EXPECT_EQ(RemoteParameters::GetRemoteParameter("REVIEW_MODE"), std::make_pair(true, std::string("2.2")));

    // A failed fetch keeps them.
    Write(nlohmann::json::array());
    Fetch();
    EXPECT_EQ(RemoteParameters::GetRemoteParameter("REVIEW_MODE"), std::make_pair(true, std::string("2.2")));

    // The service is already running, so this call could announce readiness again, but the raise
    // has been used up for this run.
    RemoteParameters::Init();
    EXPECT_EQ(raises_, 1) << "raised once for the run";

    // Releasing the service takes back both readiness and the values, although the last fetch had
    // delivered some.
    service_->Deinitialize();
    EXPECT_FALSE(RemoteParameters::IsRemoteConfigReady());
    EXPECT_EQ(RemoteParameters::GetRemoteParameter("REVIEW_MODE"), std::make_pair(false, std::string()));
}

TEST_F(RemoteRun, InitAfterTheServiceStartedIsReadyAtOnce) {
    Boot({});
    // The host starts the service during these frames, while RemoteParameters is not yet
    // listening. The start event is therefore over when Init is called.
    Frames();
    ASSERT_TRUE(service_->IsRemoteConfigInitialized());
    RemoteParameters::Init();
    // No frame is stepped after Init, so the event must have been raised inside the call.
    EXPECT_EQ(raises_, 1);
    EXPECT_TRUE(RemoteParameters::isFirebaseRemoteConfigReady);
}

TEST_F(RemoteRun, RemovingTheCallbackStopsTheWait) {
    Boot({{"k", "v"}});
    RemoteParameters::Init();
    // Removed before the first frame, so the service starts as usual but its start no longer
    // reaches RemoteParameters.
    RemoteParameters::RemoveFetchedCallback();
    Frames();
    EXPECT_TRUE(service_->IsRemoteConfigInitialized());
    EXPECT_EQ(raises_, 0);
    EXPECT_FALSE(RemoteParameters::IsRemoteConfigReady());
}

TEST_F(RemoteRun, WithoutTheServiceNothingIsEverReadyOrFound) {
    Boot({{"k", "v"}}, /*withService=*/false);
    RemoteParameters::Init();
    Frames();
    EXPECT_EQ(raises_, 0);
    EXPECT_FALSE(RemoteParameters::IsRemoteConfigReady());
    // With no service to ask, a read still returns normally and gives the caller's default with
    // found false.
    EXPECT_EQ(RemoteParameters::GetParameter("k", 5), std::make_pair(false, 5));
}

}  // namespace
