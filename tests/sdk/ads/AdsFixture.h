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
#include "tests/sdk/core/SdkTestServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixture.h"

namespace ads_test {

using Talvex::Privacy::ConsentStatus;
using Talvex::Privacy::ConsentType;
using Talvex::Privacy::ConsentViewResult;

using sdk_test::FakeAnalytics;
using sdk_test::FakeConsent;
using sdk_test::FakeRemoteConfig;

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
        // The first fetch has ended before the tests start.
        remote_->first = Talvex::Firebase::FetchResult::Succeeded;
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
