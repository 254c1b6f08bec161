/*
 * Prepares a complete host for each test and gives it helpers to write configuration, advance time
 * and inspect what was logged or opened. `SetUp` goes through `Start`, which builds the core and
 * the world, registers the fakes and steps one frame; a test may call it again to get a host with
 * other services. The fakes are kept as shared pointers, so a test can change their answers while
 * the host runs. A typical test writes a node, triggers something and then runs frames until the
 * reply has arrived. The world is always released before the core it is attached to.
 */
#pragma once
// A framework host on a temporary content folder with a headless world (the virtual clock runs
// the delayed calls), the framework log captured, a local HTTP server standing in for the ad
// server, and scriptable consent, advertising-identifier and application-metadata services.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "framework/config/CoreService.h"
#include "framework/host/Core.h"
#include "framework/privacy/AdvertisingIdentifierStatus.h"
#include "framework/privacy/IAdvertisementsService.h"
#include "framework/privacy/IApplicationMetadataService.h"
#include "framework/privacy/IConsentService.h"
#include "platform/LinkOpener.h"
#include "tests/framework/logging/LogCapture.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixture.h"

namespace crosspromo_test {

using Talvex::Privacy::ConsentStatus;
using Talvex::Privacy::ConsentType;

class FakeConsent final : public Talvex::ICoreServiceBase, public Talvex::Privacy::IConsentService {
public:
    bool IsInitialized() const override { return true; }
    void Initialize() override {}
    void Deinitialize() override {}
    // A type the test has not set reads as Unknown, not as denied.
    ConsentStatus GetConsentStatus(ConsentType type) override {
        const auto it = statuses.find(type);
        return it == statuses.end() ? ConsentStatus::Unknown : it->second;
    }
    // Stores the status without telling anyone; `Change` is the variant that also raises the
    // event.
    void SetConsentStatus(ConsentType type, ConsentStatus status) override { statuses[type] = status; }
    Talvex::Privacy::Future<Talvex::Privacy::ConsentViewResult> AskForConsentAsync(ConsentType) override { return {}; }
    Talvex::Privacy::Future<Talvex::Privacy::ConsentViewResult> OpenConsentManagementAsync() override { return {}; }
    void Change(ConsentType type, ConsentStatus status) {
        // Stored before the event is raised, so a listener that asks back already sees the new
        // status.
        statuses[type] = status;
        ConsentStatusChanged.Raise(type, status);
    }

    std::map<ConsentType, ConsentStatus> statuses;
};

class FakeAdvertisements final : public Talvex::ICoreServiceBase,
                                 public Talvex::Advertisements::IAdvertisementsService {
public:
    bool IsInitialized() const override { return true; }
    void Initialize() override {}
    void Deinitialize() override {}
    Talvex::Advertisements::StatusFuture GetAdvertisingIdentifierStatusAsync() override {
        // Counted before the branch, so requests still waiting on `pending` are included.
        ++asked;
        // Each call made while this is set gets a future of the same promise, so resolving it once
        // answers them together.
        if (pending) return pending->GetFuture();
        // Built from the fields as they are at this moment; changing them later affects only later
        // calls.
        return Talvex::Advertisements::StatusFuture::FromResult(
            std::make_shared<Talvex::Advertisements::AdvertisingIdentifierStatus>(identifier, error, supported));
    }

    std::string identifier = "6f1c2a8e-1111-2222-3333-444455556666";
    std::string error;
    bool supported = true;
    int asked = 0;
    // When set, answers wait for the test.
    std::optional<Talvex::Privacy::Promise<std::shared_ptr<const Talvex::Advertisements::IAdvertisingIdentifierStatus>>>
        pending;
};

class FakeMetadata final : public Talvex::ICoreServiceBase, public Talvex::Metadata::IApplicationMetadataService {
public:
    bool IsInitialized() const override { return true; }
    void Initialize() override {}
    void Deinitialize() override {}
    std::string StoreApplicationIdentifier() const override { return appId; }
    std::string GetPrivacyPolicyUrl() const override { return {}; }
    std::string GetTermsOfServiceUrl() const override { return {}; }

    // Read anew on each call, so a test can change it after registration.
    std::string appId = "com.truckpark.test";
};

// A service switched off is not registered at all, and its pointer in the fixture is null.
struct FixtureServices {
    bool consent = true;
    bool advertisements = true;
};

class CrossPromoFixture : public ::testing::Test {
protected:
    void SetUp() override { Start({}); }
    // The log goes last, so messages written while the world and core shut down still have a place
    // to go.
    void TearDown() override {
        world_.reset();
        core_.reset();
        log_.reset();
    }

    // A fresh host with the chosen services (consent and advertisements may be left out).
    void Start(FixtureServices services) {
        world_.reset();
        core_.reset();
        // Created up front because the file stream in `WriteNode` does not create folders.
        std::filesystem::create_directories(dir_.path() / "content/config");
        core_ = std::make_unique<Talvex::Core>(
            Talvex::HostOptions{.folders = {.content = dir_.path() / "content", .data = dir_.path() / "data"},
                                .persistentSettings = false});
        // The capture survives a restart, but its content does not. As it is cleared after the
        // core is built, messages from the core's construction are not seen by tests.
        if (!log_) log_.emplace();
        log_->output().Clear();
        world_ = std::make_unique<engine::World>();
        core_->Attach(*world_);
        metadata_ = core_->services().Register<FakeMetadata, Talvex::Metadata::IApplicationMetadataService>(
            std::make_shared<FakeMetadata>());
        consent_ = services.consent ? core_->services().Register<FakeConsent, Talvex::Privacy::IConsentService>(
                                          std::make_shared<FakeConsent>())
                                    : nullptr;
        advertisements_ =
            services.advertisements
                ? core_->services().Register<FakeAdvertisements, Talvex::Advertisements::IAdvertisementsService>(
                      std::make_shared<FakeAdvertisements>())
                : nullptr;
        // Records the second element of the launch arguments instead of starting anything, and
        // reports success. A shorter list would make `at` throw.
        platform::LinkOpener::SetLauncher([this](const std::vector<std::string>& arguments) {
            opened_.push_back(arguments.at(1));
            return true;
        });
        // The first frame of a world runs the host's start-up; step past it.
        testing_support::StepFrames(*world_, 1);
    }

    void WriteNode(const std::string& key, const nlohmann::json& node) {
        std::ofstream(dir_.path() / "content/config" / (key + ".json")) << node.dump(2);
        // The store caches nodes, so without the reload a node that was already read would keep
        // its old content.
        Talvex::Core::Config().Reload();
    }
    // The ad server node pointing at the local server, with `overrides` on top.
    void WritePlovoNode(nlohmann::json overrides = nlohmann::json::object()) {
        nlohmann::json node{{"serviceUrl", server_.Url("/")}};
        // Replaces whole top-level keys: an override may change serviceUrl itself, and a nested
        // object in it replaces the earlier one rather than being merged.
        node.update(overrides);
        WriteNode("CrossPromo.Plovo", node);
    }

    // Steps 1/60 s frames until `done` holds; answers travel in real time, so a short sleep
    // between frames lets them arrive. Bounded in game and in wall-clock time.
    bool RunUntil(const std::function<bool()>& done, double gameSeconds = 20) {
        // The second bound is real time: 20 game seconds are 1200 frames, at least 0.6 s of
        // sleeping, so 20 s leaves room for slow replies but still ends a stuck test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const double end = world_->time().time + gameSeconds;
        // Tested before the first step, so a condition that already holds costs no frame, and
        // again after the last step before giving up.
        while (!done()) {
            if (world_->time().time >= end || std::chrono::steady_clock::now() > deadline) return false;
            world_->Step(testing_support::kFrame);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
    // Frames for `gameSeconds`, letting answers arrive in between.
    void RunFor(double gameSeconds) {
        // The condition never holds, so the game time decides the end. The 20 s wall-clock bound
        // still applies, and since the result is dropped, a run cut short by it goes unnoticed
        // here.
        RunUntil([] { return false; }, gameSeconds);
    }
    double Now() const { return world_->time().time; }

    logging_test::RecordingOutput& log() { return log_->output(); }
    bool Logged(const std::string& message) { return log_->output().Contains(message); }
    // Counts messages equal to the whole text; a message that merely contains it is not counted,
    // for which `LoggedContaining` is the helper.
    std::size_t CountLogged(const std::string& message) {
        const auto all = log_->output().Messages();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), message));
    }
    bool LoggedContaining(const std::string& fragment) {
        for (const auto& m : log_->output().Messages())
            if (m.find(fragment) != std::string::npos) return true;
        return false;
    }

    // Declared first and so destroyed last, after the members that work with files in it.
    testing_support::TempDir dir_{"tp-crosspromo"};
    testing_support::HttpTestServer server_;
    std::optional<logging_test::LogCapture> log_;
    std::unique_ptr<Talvex::Core> core_;
    std::unique_ptr<engine::World> world_;
    std::shared_ptr<FakeMetadata> metadata_;
    std::shared_ptr<FakeConsent> consent_;
    std::shared_ptr<FakeAdvertisements> advertisements_;
    // Not cleared by `Start`, so entries from before a restart remain in the list.
    std::vector<std::string> opened_;
};

}  // namespace crosspromo_test
