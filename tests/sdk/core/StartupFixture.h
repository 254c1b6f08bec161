/*
 * Boot ends any earlier run, fills the content folder, builds the host, registers the services its
 * options ask for, attaches a new world and adds the SDKManager component last. Tests then step
 * that world with Frames or Seconds, script the fakes through consent_, remote_ and analytics_,
 * and read the outcome from the captured log, the platform event log and the facade. Each Boot
 * makes new fakes, and a fake's pointer stays null when its service is not registered. Frames,
 * Seconds and Now dereference the world, so they need a completed Boot with no Stop since.
 */
#pragma once
// The SDK's start-up on a virtual clock: a framework host on temporary folders with scripted
// consent, remote-configuration and analytics services, the SDK configuration written as a
// property list by plistutil, recording advert mechanisms and provider (registered under the
// component names the facade creates), and a headless world with the SDKManager object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "framework/host/Core.h"
#include "framework/privacy/AdvertisementsService.h"
#include "framework/privacy/ApplicationMetadataService.h"
#include "framework/privacy/ConsentService.h"
#include "framework/privacy/IConsentService.h"
#include "framework/privacy/SystemLocaleProvider.h"
#include "platform/AttributionSdk.h"
#include "platform/EventLog.h"
#include "sdk/core/AdsSeams.h"
#include "sdk/core/FirebaseServices.h"
#include "sdk/core/Mivex.h"
#include "sdk/core/SDKManager.h"
#include "tests/framework/logging/LogCapture.h"
#include "tests/sdk/core/SdkTestServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixture.h"

namespace startup_test {

using Talvex::Privacy::ConsentStatus;
using Talvex::Privacy::ConsentType;
using Talvex::Privacy::ConsentViewResult;
using Zentari::HyperCasual::Mivex;
using Zentari::HyperCasual::SDKManager;

// What the recording advert layer was asked, in order.
std::vector<std::string>& AdCalls();

// ---- property lists from an independent writer

enum class PlistFormat { Xml, Binary };

// Writes `xmlBody` (the inside of <plist>) to `file` through plistutil in the given format.
inline void WritePlist(const std::filesystem::path& file, const std::string& xmlBody, PlistFormat format) {
    std::filesystem::create_directories(file.parent_path());
    const auto source = file.parent_path() / "source.plist";
    std::ofstream(source) << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">)" << xmlBody
                          << "</plist>\n";
    // The single quotes keep paths with spaces whole in the shell, so the paths themselves must
    // hold no single quote.
    const std::string command = "plistutil -i '" + source.string() + "' -o '" + file.string() + "' -f " +
                                (format == PlistFormat::Xml ? "xml" : "bin");
    // A fatal assertion returns from this function only: the test is marked failed, but Boot
    // carries on with its next step.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::filesystem::remove(source);
}

// Keys and values go in unescaped, so a caller must escape markup characters such as & itself.
// Each value becomes a string element: {"a", "1"} gives
// <dict><key>a</key><string>1</string></dict>.
inline std::string DictOf(const std::map<std::string, std::string>& values) {
    std::string body = "<dict>";
    for (const auto& [k, v] : values)
        body.append("<key>").append(k).append("</key><string>").append(v).append("</string>");
    return body + "</dict>";
}

// ---- scripted services

using sdk_test::FakeAnalytics;
using sdk_test::FakeConsent;
using sdk_test::FakeRemoteConfig;

// ---- the fixture

struct StartupOptions {
    // When empty, Boot writes no property list, and one written by an earlier Boot in the same
    // test stays in place.
    std::map<std::string, std::string> configuration;
    PlistFormat format = PlistFormat::Xml;
    // Ignored when realConsent is set; the two are never registered together.
    bool consentService = true;
    // The framework's own consent service with the shipped configuration (and the services it
    // needs) instead of the scripted one.
    bool realConsent = false;
    bool remoteService = true;
    bool analyticsService = true;
    std::string version = "2.1";
    std::string packageId = "com.truckpark.game";
    // Runs once the services are registered, before the scene's SDKManager is created.
    std::function<void()> beforeScene;
};

// Only dir_ and seedSettings_ keep their contents across Boots in one test, which lets a test act
// out several launches.
class StartupFixture : public ::testing::Test {
protected:
    void TearDown() override { Stop(); }

    void Boot(const StartupOptions& options = {}) {
        Stop();
        // The list is shared by the whole process, so calls from an earlier run would otherwise
        // count in this one.
        AdCalls().clear();
        if (!options.configuration.empty())
            WritePlist(dir_ / "content/Android/AndroidConfiguration", DictOf(options.configuration), options.format);
        std::filesystem::create_directories(dir_ / "content/config");
        if (options.realConsent) {
            const char* shipped = std::getenv("TP_CONTENT_DIR");
            // On failure Boot returns here with core_ and world_ still null, so the test body must
            // not step frames afterwards.
            ASSERT_NE(shipped, nullptr) << "run through ctest, which sets TP_CONTENT_DIR";
            // The folder is shared by all Boots of a test; without overwrite_existing a second
            // copy of the same file would throw.
            for (const auto& node : std::filesystem::directory_iterator(std::filesystem::path(shipped) / "config"))
                std::filesystem::copy_file(node.path(), dir_ / "content/config" / node.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        }
        core_ = std::make_unique<Talvex::Core>(Talvex::HostOptions{
            .folders = {.content = dir_ / "content", .data = dir_ / "data"},
            .identity = {.productName = "truckpark", .version = options.version, .packageId = options.packageId},
            .persistentSettings = false});
        // Seeds go in after the host is built and before SDKManager exists, so start-up code
        // already finds them.
        for (const auto& [key, value] : seedSettings_) engine::Settings::Get().SetInt(key, value);
        log_.emplace();
        auto& services = core_->services();
        if (options.realConsent) {
            RegisterFrameworkConsent();
        } else if (options.consentService) {
            consent_ = std::make_shared<FakeConsent>();
            services.Register<FakeConsent, Talvex::Privacy::IConsentService>(consent_, {}, "Consent");
        }
        if (options.remoteService) {
            remote_ = std::make_shared<FakeRemoteConfig>();
            services.Register<FakeRemoteConfig, Talvex::Firebase::IFirebaseRemoteConfigService>(remote_, {}, "Remote");
        }
        if (options.analyticsService) {
            analytics_ = std::make_shared<FakeAnalytics>();
            services.Register<FakeAnalytics, Talvex::Firebase::IFirebaseService>(analytics_, {}, "Analytics");
        }
        world_ = std::make_unique<engine::World>();
        world_->GetOrAddSystem<engine::InputSystem>(*world_);
        core_->Attach(*world_);
        // Zero point for Now and initStartAt_. With a start at 0.5 and the event at 2.0 on the
        // world's clock, initStartAt_ becomes 1.5.
        startedAt_ = world_->time().realtimeSinceStartup;
        // The event is static and the callback captures this, so Stop has to unsubscribe before
        // the fixture goes away.
        initStarts_ = Mivex::InitializationStartEvent.Subscribe([this] {
            ++initStartEvents_;
            initStartAt_ = world_->time().realtimeSinceStartup - startedAt_;
        });
        // The fakes and the world exist by now, so the hook can change how a service will behave
        // before the component sees it.
        if (options.beforeScene) options.beforeScene();
        world_->CreateObject("SDKManager")->AddComponent<SDKManager>();
    }

    // Needs core_. It leaves consent_ null, so tests on this path work through realConsent_
    // instead.
    void RegisterFrameworkConsent() {
        auto& services = core_->services();
        services.Register<Talvex::Metadata::SystemLocaleProvider>(
            std::make_shared<Talvex::Metadata::SystemLocaleProvider>(), {}, "SystemLocaleProvider");
        services.Register<Talvex::Metadata::ApplicationMetadataService, Talvex::Metadata::IApplicationMetadataService>(
            std::make_shared<Talvex::Metadata::ApplicationMetadataService>(), {}, "ApplicationMetadataService");
        services
            .Register<Talvex::Advertisements::AdvertisementsService, Talvex::Advertisements::IAdvertisementsService>(
                std::make_shared<Talvex::Advertisements::AdvertisementsService>(), {}, "AdvertisementsService");
        realConsent_ = services.Register<Talvex::Privacy::ConsentService, Talvex::Privacy::IConsentService>(
            std::make_shared<Talvex::Privacy::ConsentService>(), {}, "ConsentService");
    }

    // Ends the run (world first, then the host, which resets every process-wide value).
    void Stop() {
        // Unsubscribing comes first because the callback reads world_, which the next line
        // destroys. Boot also calls Stop on a fresh fixture, so each step here must cope with
        // having nothing to release.
        initStarts_.Unsubscribe();
        world_.reset();
        log_.reset();
        consent_.reset();
        realConsent_.reset();
        remote_.reset();
        analytics_.reset();
        core_.reset();
        initStartEvents_ = 0;
        initStartAt_.reset();
    }

    void Frames(int n) { testing_support::StepFrames(*world_, n); }
    void Seconds(double s) { testing_support::StepSeconds(*world_, s); }
    double Now() const { return world_->time().realtimeSinceStartup - startedAt_; }

    Mivex* facade() const { return Mivex::instance.get(); }
    // Whether some log message holds `text`.
    bool Logged(const std::string& text) {
        // There is no capture before the first Boot or after Stop. Otherwise this is a plain
        // substring search over the messages of the current run.
        if (!log_) return false;
        for (const std::string& m : log_->output().Messages())
            if (m.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<platform::PlatformEvent> Attribution(std::string_view call) {
        return platform::EventLog::EventsOf(platform::AttributionSdk::kStandIn, call);
    }

    // Declared first and so destroyed last, after the members that may still use files in it.
    testing_support::TempDir dir_{"tp-startup"};
    // Applied by every Boot and not cleared by Stop, so a test that loops over cases has to clear
    // it itself.
    std::map<std::string, int> seedSettings_;
    std::unique_ptr<Talvex::Core> core_;
    std::optional<logging_test::LogCapture> log_;
    std::unique_ptr<engine::World> world_;
    std::shared_ptr<FakeConsent> consent_;
    std::shared_ptr<Talvex::Privacy::ConsentService> realConsent_;
    std::shared_ptr<FakeRemoteConfig> remote_;
    std::shared_ptr<FakeAnalytics> analytics_;
    engine::Subscription initStarts_;
    int initStartEvents_ = 0;
    // Empty until the event fires, which keeps "never started" apart from a start at 0 seconds.
    std::optional<double> initStartAt_;
    double startedAt_ = 0;
};

}  // namespace startup_test
