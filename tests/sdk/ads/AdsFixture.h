#pragma once
// The advertising layer on a virtual clock: a framework host on temporary folders with scripted
// consent, remote-configuration and analytics services (and, when a test asks, a scripted
// cross-promotion source), a headless world, and the test network with a scenario per test.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SettingsStore.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "framework/crosspromo/ICrossPromoAds.h"
#include "framework/host/Core.h"
#include "framework/privacy/IConsentService.h"
#include "platform/MediationSdk.h"
#include "sdk/core/FirebaseServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixture.h"

namespace ads_test {

using Talvex::Privacy::ConsentStatus;
using Talvex::Privacy::ConsentType;
using Talvex::Privacy::ConsentViewResult;

class FakeConsent final : public Talvex::ICoreServiceBase, public Talvex::Privacy::IConsentService {
public:
    bool IsInitialized() const override { return true; }
    void Initialize() override {}
    void Deinitialize() override {}
    ConsentStatus GetConsentStatus(ConsentType type) override {
        auto it = statuses.find(type);
        return it == statuses.end() ? ConsentStatus::Unknown : it->second;
    }
    void SetConsentStatus(ConsentType type, ConsentStatus status) override { statuses[type] = status; }
    Talvex::Privacy::Future<ConsentViewResult> AskForConsentAsync(ConsentType) override {
        return Talvex::Privacy::Future<ConsentViewResult>::FromResult(ConsentViewResult::Success({}));
    }
    Talvex::Privacy::Future<ConsentViewResult> OpenConsentManagementAsync() override {
        return Talvex::Privacy::Future<ConsentViewResult>::FromResult(ConsentViewResult::Success({}));
    }
    std::map<ConsentType, ConsentStatus> statuses;
};

// Loaded from the start with the values a test gives; Deliver plays a later fetch.
class FakeRemoteConfig final : public Talvex::Firebase::IFirebaseRemoteConfigService {
public:
    bool IsRemoteConfigInitialized() const override { return true; }
    bool IsRemoteConfigLoaded() const override { return !values.empty(); }
    const Talvex::Firebase::RemoteConfigValues& RemoteConfig() const override { return values; }
    void FetchRemoteConfig() override {}
    Talvex::Firebase::FetchResult FirstFetchResult() const override { return Talvex::Firebase::FetchResult::Succeeded; }
    engine::Subscription OnFirstFetchResult(std::function<void(bool)> handler) override {
        handler(true);
        return {};
    }
    void Deliver(Talvex::Firebase::RemoteConfigValues fetched) {
        values = std::move(fetched);
        RemoteConfigLoadingSucceeded.Raise(values);
    }
    Talvex::Firebase::RemoteConfigValues values;

protected:
    void OnInitialize() override { Complete(true); }
};

class FakeAnalytics final : public Talvex::Firebase::IFirebaseService {
public:
    struct Event {
        std::string name;
        Talvex::Firebase::AnalyticsParameters parameters;
    };
    void LogEvent(std::string_view name) override { events.push_back({std::string(name), {}}); }
    void LogEvent(std::string_view name, const Talvex::Firebase::AnalyticsParameters& parameters) override {
        events.push_back({std::string(name), parameters});
    }
    void LogEventOnce(std::string_view name) override {
        const std::string key = "event_" + std::string(name) + "_tracked";
        if (engine::Settings::Get().GetInt(key, 0) != 0) return;
        engine::Settings::Get().SetInt(key, 1);
        LogEvent(name);
    }
    void SetConsent(bool) override {}
    void SetUserId(std::string_view) override {}
    void SetUserPropertyString(std::string_view, std::string_view) override {}
    const std::string& AppInstanceId() const override { return id; }
    void SetAppInstanceId(std::string value) override { id = std::move(value); }

    int Count(std::string_view name) const {
        int n = 0;
        for (const auto& e : events) n += e.name == name;
        return n;
    }
    // Names of the events starting with `prefix`, in order.
    std::vector<std::string> Named(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.name.starts_with(prefix)) out.push_back(e.name);
        return out;
    }
    std::vector<Event> events;
    std::string id;

protected:
    void OnInitialize() override { Complete(true); }
};

// A cross-promotion advert the test ends by hand; its events come later, as the real ones do.
class ScriptedAd : public Talvex::CrossPromo::IRewardedAd {
public:
    void Show() override { ++shows; }
    void Click() override {}
    void Hide() override {}
    void Destroy() override { destroyed = true; }
    void Impress() override {}
    bool GrantReward() const override { return reward; }

    int shows = 0;
    bool destroyed = false;
    bool reward = false;
};

// Hands out the adverts queued per unit, one per GetAd.
class ScriptedCrossPromo final : public Talvex::ICoreServiceBase, public Talvex::CrossPromo::ICrossPromoAds {
public:
    bool IsInitialized() const override { return true; }
    void Initialize() override {}
    void Deinitialize() override {}
    bool IsAdAvailable(Talvex::CrossPromo::AdUnit unit) override { return !queue[unit].empty(); }
    std::shared_ptr<Talvex::CrossPromo::IAd> GetAd(Talvex::CrossPromo::AdUnit unit) override {
        ++asked[unit];
        auto& q = queue[unit];
        if (q.empty()) return nullptr;
        auto ad = q.front();
        q.pop_front();
        return ad;
    }
    std::shared_ptr<ScriptedAd> Add(Talvex::CrossPromo::AdUnit unit) {
        auto ad = std::make_shared<ScriptedAd>();
        queue[unit].push_back(ad);
        return ad;
    }
    std::map<Talvex::CrossPromo::AdUnit, std::deque<std::shared_ptr<ScriptedAd>>> queue;
    std::map<Talvex::CrossPromo::AdUnit, int> asked;
};

struct HostOptions {
    Talvex::Firebase::RemoteConfigValues remote;
    bool crossPromo = false;
    bool consentService = true;
};

class AdsFixture : public ::testing::Test {
protected:
    void TearDown() override { Stop(); }

    void Boot(const HostOptions& options = {}) {
        Stop();
        core_ = std::make_unique<Talvex::Core>(Talvex::HostOptions{
            .folders = {.content = dir_ / "content", .data = dir_ / "data"},
            .identity = {.productName = "truckpark", .version = "2.1", .packageId = "com.truckpark.game"},
            .persistentSettings = false});
        auto& services = core_->services();
        if (options.consentService) {
            consent_ = std::make_shared<FakeConsent>();
            services.Register<FakeConsent, Talvex::Privacy::IConsentService>(consent_, {}, "Consent");
        }
        remote_ = std::make_shared<FakeRemoteConfig>();
        remote_->values = options.remote;
        services.Register<FakeRemoteConfig, Talvex::Firebase::IFirebaseRemoteConfigService>(remote_, {}, "Remote");
        analytics_ = std::make_shared<FakeAnalytics>();
        services.Register<FakeAnalytics, Talvex::Firebase::IFirebaseService>(analytics_, {}, "Analytics");
        if (options.crossPromo) {
            crossPromo_ = std::make_shared<ScriptedCrossPromo>();
            services.Register<ScriptedCrossPromo, Talvex::CrossPromo::ICrossPromoAds>(crossPromo_, {}, "CrossPromo");
        }
        world_ = std::make_unique<engine::World>();
        core_->Attach(*world_);
        Frames(1);  // the services initialise on the first frame
    }

    void Stop() {
        world_.reset();
        consent_.reset();
        remote_.reset();
        analytics_.reset();
        crossPromo_.reset();
        core_.reset();
    }

    // A scenario of the test network; unknown text fails the test.
    static void Scenario(const std::string& text) {
        auto read = platform::ParseMediationScenario(text);
        ASSERT_TRUE(read.ok()) << read.error;
        platform::MediationSdk::SetScenario(read.scenario);
    }

    void Frames(int n) { testing_support::StepFrames(*world_, n); }
    void Seconds(double s) { testing_support::StepSeconds(*world_, s); }
    double Now() const { return engine::Time::realtimeSinceStartup(); }
    // Steps frames until `done` holds, at most `seconds`; answers whether it held.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = Now() + seconds;
        while (Now() < end) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    testing_support::TempDir dir_{"tp-ads"};
    std::unique_ptr<Talvex::Core> core_;
    std::unique_ptr<engine::World> world_;
    std::shared_ptr<FakeConsent> consent_;
    std::shared_ptr<FakeRemoteConfig> remote_;
    std::shared_ptr<FakeAnalytics> analytics_;
    std::shared_ptr<ScriptedCrossPromo> crossPromo_;
};

}  // namespace ads_test
