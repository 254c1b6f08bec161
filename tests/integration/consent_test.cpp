// Consent in the real game: a fresh installation is asked at start, in a popup that holds the game
// until it is accepted; the answer is kept, so the next start plays at once; and a consent changed
// later (as the settings screen asks) is stored, raised in order and saved once.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "framework/privacy/ConsentService.h"
#include "framework/privacy/ConsentStatusDataUtility.h"
#include "framework/privacy/SettingsStoreConsentStatusData.h"
#include "platform/EventLog.h"
#include "platform/PrivacyPopup.h"
#include "tests/integration/GameFixture.h"

namespace integration {
namespace {

using namespace Talvex::Privacy;

constexpr ConsentType kAnsweredByThePopup[] = {ConsentType::PrivacyPolicy, ConsentType::Analytics,
                                               ConsentType::Profiling, ConsentType::Over16YearsOld};

int Stored(ConsentType type) {
    return engine::Settings::Get().GetInt(Data::ConsentStatusDataUtility::GetConsentStatusPrefKey(type), -1);
}

// The settings-store back end, counting its saves.
class CountingData final : public Data::IConsentStatusData {
public:
    explicit CountingData(int& saves) : saves_(saves) {}
    Future<void> WaitForInitialization() override { return inner_.WaitForInitialization(); }
    ConsentStatus GetConsentStatus(ConsentType t) override { return inner_.GetConsentStatus(t); }
    void SetConsentStatus(ConsentType t, ConsentStatus s) override { inner_.SetConsentStatus(t, s); }
    Future<bool> SaveConsentStatuses() override {
        ++saves_;
        return inner_.SaveConsentStatuses();
    }

private:
    int& saves_;
    Data::SettingsStoreConsentStatusData inner_;
};

class ConsentInTheGame : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        platform::PrivacyPopup::SetScript({});  // the popup waits for a tap here, whatever the fixture scripts
    }
    // Frames (not game time, which stands still while the popup shows) until `done` or the cap.
    bool StepUntil(const std::function<bool()>& done, int frames = 120) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            host_->Step(1.0 / 60.0);
        }
        return done();
    }
    // Taps Accept where it is drawn, as a player does.
    void TapAccept() {
        engine::ui::Button* accept = platform::PrivacyPopup::AcceptButton();
        ASSERT_NE(accept, nullptr) << "no popup is open";
        engine::ui::UISystem::Of(*world_).Refresh();
        const glm::vec2 at = accept->gameObject().GetComponent<engine::ui::RectTransform>()->ScreenPosition();
        engine::InputSystem& input = world_->GetOrAddSystem<engine::InputSystem>(*world_);
        input.TouchDown(0, at);
        host_->Step(1.0 / 60.0);
        input.TouchUp(0, at);
        host_->Step(1.0 / 60.0);
    }
    std::shared_ptr<ConsentService> Consent() const { return Talvex::Core::GetService<ConsentService>(); }
};

TEST_F(ConsentInTheGame, AFreshInstallationIsAskedAtStartAndPlaysOnOnceAccepted) {
    StartAtLevel(0);
    ASSERT_TRUE(StepUntil([] { return platform::PrivacyPopup::IsOpen(); }, 10)) << "asked in the first frames";
    EXPECT_EQ(world_->time().timeScale, 0.0f) << "the game is held";
    const double heldAt = world_->time().time;
    StepUntil([] { return false; }, 60);
    EXPECT_EQ(world_->time().time, heldAt) << "nothing moves while the popup waits";
    EXPECT_TRUE(platform::PrivacyPopup::IsOpen());
    for (ConsentType type : kAnsweredByThePopup) EXPECT_EQ(Stored(type), -1) << "not answered yet";

    TapAccept();
    EXPECT_FALSE(platform::PrivacyPopup::IsOpen());
    EXPECT_EQ(world_->time().timeScale, 1.0f);
    for (ConsentType type : kAnsweredByThePopup) EXPECT_EQ(Stored(type), 1) << ToString(type);
    EXPECT_EQ(Stored(ConsentType::AdvertisingIdentifier), 1) << "from the platform: tracking is not limited";

    const game::AutoplayResult result = PlayOne();
    EXPECT_TRUE(result.won) << "the driver plays the level once the popup is answered";
}

TEST_F(ConsentInTheGame, ASecondStartIsNotAskedAgain) {
    StartAtLevel(0, /*withDriver=*/false);
    ASSERT_TRUE(StepUntil([] { return platform::PrivacyPopup::IsOpen(); }, 10));
    TapAccept();
    ASSERT_EQ(Stored(ConsentType::PrivacyPolicy), 1);

    world_ = nullptr;
    host_.reset();
    host_ = std::make_unique<game::GameHost>(Talvex::HostOptions{.folders = {.data = dir_.path()}});
    world_ = &host_->world();
    StartAtLevel(0, /*withDriver=*/false);
    EXPECT_FALSE(StepUntil([] { return platform::PrivacyPopup::IsOpen(); }, 120));
    EXPECT_TRUE(platform::EventLog::EventsOf(platform::PrivacyPopup::kStandIn, "ShowTosAndPrivacyPolicyPopup").empty());
    EXPECT_GT(world_->time().time, 1.9) << "the game runs from the first frame";
    for (ConsentType type : kAnsweredByThePopup) EXPECT_EQ(Stored(type), 1) << ToString(type);
}

TEST_F(ConsentInTheGame, QuittingAtThePopupAsksAgainNextStart) {
    StartAtLevel(0, /*withDriver=*/false);
    ASSERT_TRUE(StepUntil([] { return platform::PrivacyPopup::IsOpen(); }, 10));
    world_ = nullptr;
    host_.reset();  // the player quits with the popup open
    host_ = std::make_unique<game::GameHost>(Talvex::HostOptions{.folders = {.data = dir_.path()}});
    world_ = &host_->world();
    StartAtLevel(0, /*withDriver=*/false);
    EXPECT_TRUE(StepUntil([] { return platform::PrivacyPopup::IsOpen(); }, 10)) << "nothing was answered, so it asks";
    for (ConsentType type : kAnsweredByThePopup) EXPECT_EQ(Stored(type), -1) << ToString(type);
}

TEST_F(ConsentInTheGame, AConsentChangedLaterIsStoredRaisedInOrderAndSavedOnce) {
    int saves = 0;
    auto consent = Consent();
    ASSERT_TRUE(consent) << "the game registers the consent service";
    consent->RegisterConsentStatusDataType(Data::SettingsStoreConsentStatusData::kTypeName,
                                           [&saves](std::string&) { return std::make_unique<CountingData>(saves); });
    StartAtLevel(0, /*withDriver=*/false);
    ASSERT_TRUE(StepUntil([] { return platform::PrivacyPopup::IsOpen(); }, 10));
    TapAccept();
    ASSERT_TRUE(StepUntil([&] { return saves == 1; }, 5)) << "the start's answer is saved once";

    // The player had withdrawn these; the settings screen asks for privacy policy and analytics again.
    consent->SetConsentStatus(ConsentType::PrivacyPolicy | ConsentType::Analytics | ConsentType::Profiling,
                              ConsentStatus::Denied);
    std::vector<std::pair<ConsentType, ConsentStatus>> raised;
    auto sub =
        consent->ConsentStatusChanged.Subscribe([&](ConsentType t, ConsentStatus s) { raised.emplace_back(t, s); });
    const auto asked = consent->AskForConsentAsync(ConsentType::PrivacyPolicy | ConsentType::Analytics);
    ASSERT_TRUE(StepUntil([] { return platform::PrivacyPopup::IsOpen(); }, 10));
    TapAccept();
    ASSERT_TRUE(StepUntil([&] { return asked.IsCompleted(); }, 5));
    EXPECT_FALSE(asked.Result().Failed());
    const std::vector<std::pair<ConsentType, ConsentStatus>> expected{
        {ConsentType::PrivacyPolicy, ConsentStatus::Granted},
        {ConsentType::Analytics, ConsentStatus::Granted},
        {ConsentType::Profiling, ConsentStatus::Granted}};
    EXPECT_EQ(raised, expected) << "every type the popup answers, in type order; the unchanged one is not raised";
    EXPECT_EQ(saves, 2) << "saved once more";
    for (ConsentType type : kAnsweredByThePopup) EXPECT_EQ(Stored(type), 1) << ToString(type);
}

// How a test or a tool with nobody to answer plays a fresh installation: the scripted answer accepts
// the popup the moment it opens, so game time runs from the first frame and the driver wins as before.
TEST_F(GameFixture, AScriptedConsentAnswerLetsAFreshInstallationPlayUnheld) {
    platform::PrivacyPopup::SetScript({.acceptAtOnce = true});
    StartAtLevel(0);
    for (int frame = 0; frame < 60; ++frame) host_->Step(1.0 / 60.0);
    EXPECT_NEAR(world_->time().time, 1.0, 1e-6) << "not one frame held";
    EXPECT_EQ(platform::EventLog::EventsOf(platform::PrivacyPopup::kStandIn, "accepted").size(), 1u);
    EXPECT_EQ(Stored(ConsentType::PrivacyPolicy), 1);
    EXPECT_TRUE(PlayOne().won);
}

// The program itself, headless with the driver: it answers the popup and plays, printing only its report.
TEST(ConsentInTheProgram, HeadlessAutoplayAnswersTheStartPopup) {
    const auto program = testing_support::BuiltProgram("truckpark");
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "the game program is not built";
    testing_support::TempDir dir{"tp-consent-program"};
    const std::string command = "'" + program.string() + "' --headless --autoplay --levels 1 --data-dir '" +
                                (dir / "data").string() + "' >'" + (dir / "out.txt").string() + "' 2>'" +
                                (dir / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string out = read(dir / "out.txt");
    EXPECT_EQ(out.rfind("level 1: won in ", 0), 0u) << out;
    EXPECT_NE(out.find("\nautoplay: 1 of 1 levels won\n"), std::string::npos) << out;
#ifdef NDEBUG
    EXPECT_EQ(read(dir / "err.txt"), "");
#endif
    const std::string events = read(dir / "data" / platform::EventLog::kFileName);
    EXPECT_NE(events.find("\"ShowTosAndPrivacyPolicyPopup\""), std::string::npos) << "the popup was shown";
    EXPECT_NE(events.find("\"accepted\""), std::string::npos) << "and accepted";
}

}  // namespace
}  // namespace integration
