// The privacy-policy view on the in-game popup: the eight texts in order, what accepting answers,
// one popup per process however many views ask, and the game held while it shows.
#include "framework/privacy/PrivacyPolicyView.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "framework/privacy/ApplicationMetadataService.h"
#include "framework/privacy/PrivacyPolicyViewController.h"
#include "platform/EventLog.h"
#include "tests/framework/privacy/PrivacyFixture.h"

namespace privacy_test {
namespace {

using namespace Talvex::Privacy;

// Adds the two link addresses and an initialised metadata service to the shared privacy fixture.
// The addresses belong to this service and not to the view's own node, so a test that wants others
// has to rewrite the core_applicationMetadata node, reload the configuration and initialise
// metadata_ again, as the links test does.
class PrivacyPolicyViewTest : public PrivacyFixture {
protected:
    void SetUp() override {
        PrivacyFixture::SetUp();
        // Written before the service is created and initialised below, so that Initialize finds
        // both addresses.
        WriteNode("core_applicationMetadata", {{"privacyPolicyUrl", "https://example.com/privacy"},
                                               {"termsOfServiceUrl", "https://example.com/terms"}});
        metadata_ = std::make_shared<Talvex::Metadata::ApplicationMetadataService>();
        core_->services()
            .Register<Talvex::Metadata::ApplicationMetadataService, Talvex::Metadata::IApplicationMetadataService>(
                metadata_);
        metadata_->Initialize();
    }
    // Reads the arguments of the latest popup call from the event log. With no such call it
    // answers an empty list, so a comparison with the expected texts fails plainly instead of
    // calling back() on an empty list.
    static std::vector<std::string> ShownArguments() {
        const auto shows =
            platform::EventLog::EventsOf(platform::PrivacyPopup::kStandIn, "ShowTosAndPrivacyPolicyPopup");
        if (shows.empty()) return {};
        return shows.back().details["arguments"].get<std::vector<std::string>>();
    }
    std::shared_ptr<Talvex::Metadata::ApplicationMetadataService> metadata_;
};

// One node content and what the popup must receive for it. The arguments stand in the order of the
// popup call, which differs from the key order of the node below: the terms label comes before the
// privacy label.
struct TextsCase {
    const char* name;
    nlohmann::json node;  // null: no node at all
    std::vector<std::string> arguments;
    bool localisationError;
};

// The order checked is title, content, terms label, privacy label, accept label, terms address,
// privacy address, cancel message. With the second node that gives T, C, TOS, PP, OK, the two
// addresses, X.
TEST_F(PrivacyPolicyViewTest, ThePopupGetsItsEightTextsInOrder) {
    // The first case has no node, so the built-in texts are used and the localisation error is
    // logged. The second turns the module off and expects no error; its own privacyPolicyUrl
    // changes nothing, since the address still comes from the metadata service.
    const TextsCase cases[] = {
        {"no node: the defaults",
         nullptr,
         {"Important Notice", "I confirm I have read and accept the Privacy Policy and Terms of Service.",
          "Terms of Service", "Privacy Policy", "Accept & Continue", "https://example.com/terms",
          "https://example.com/privacy", "You need to accept the privacy policy first."},
         true},
        {"the node's plain texts",
         {{"useLocalizationModule", false},
          {"popupTitleText", "T"},
          {"popupContentText", "C"},
          {"privacyPolicyButtonLabelText", "PP"},
          {"termsOfServiceButtonLabelText", "TOS"},
          {"acknowledgeButtonLabelText", "OK"},
          {"cancelMessageText", "X"},
          {"privacyPolicyUrl", "https://ignored.example.com"}},
         {"T", "C", "TOS", "PP", "OK", "https://example.com/terms", "https://example.com/privacy", "X"},
         false},
    };
    for (const TextsCase& c : cases) {
        // The earlier case's file must go, or the case without a node would read it. Removing a
        // file that does not exist is no error.
        std::filesystem::remove(dir_ / "content/config/core.default_pp_screen.json");
        if (!c.node.is_null()) WriteNode("core.default_pp_screen", c.node);
        Talvex::Core::Config().Reload();
        // Cleared for each case, so that a localisation error logged earlier cannot count for this
        // one.
        log().Clear();
        PrivacyPolicyView view;
        const auto shown = view.Show({{ConsentType::PrivacyPolicy, ConsentStatus::Unknown}});
        EXPECT_EQ(ShownArguments(), c.arguments) << c.name;
        EXPECT_EQ(Logged("There is no Localization module in the project. Check your Privacy Policy View Config Node."),
                  c.localisationError)
            << c.name;
        // The popup has to be closed before the next case, because a Show while one is open is
        // refused.
        TapAccept();
        EXPECT_TRUE(shown.IsCompleted()) << c.name;
    }
}

// Both a denied and an unknown type come back as granted, in the order they were asked.
TEST_F(PrivacyPolicyViewTest, AcceptingGrantsEveryTypeAskedWhateverItWas) {
    PrivacyPolicyView view;
    const auto shown = view.Show(
        {{ConsentType::PrivacyPolicy, ConsentStatus::Denied}, {ConsentType::Analytics, ConsentStatus::Unknown}});
    ASSERT_NE(world_->Find(PrivacyPolicyViewController::kObjectName), nullptr) << "the callback target is there";
    // Frames alone must not complete the request; it stays open until the tap.
    Frames(5);
    EXPECT_FALSE(shown.IsCompleted()) << "it waits for the player";
    TapAccept();
    ASSERT_TRUE(shown.IsCompleted());
    const std::vector<ConsentState> granted{{ConsentType::PrivacyPolicy, ConsentStatus::Granted},
                                            {ConsentType::Analytics, ConsentStatus::Granted}};
    EXPECT_EQ(shown.Result().ConsentsStates, granted);
    EXPECT_FALSE(shown.Result().Failed());
    EXPECT_EQ(world_->Find(PrivacyPolicyViewController::kObjectName), nullptr) << "and removed once it closed";
}

// Three separate views are used because the limit is not kept per view: the second is refused
// although it has shown nothing itself.
TEST_F(PrivacyPolicyViewTest, OnePopupAtATimeAcrossViews) {
    PrivacyPolicyView first, second, third;
    const auto open = first.Show({{ConsentType::PrivacyPolicy, ConsentStatus::Unknown}});
    const auto refused = second.Show({{ConsentType::Analytics, ConsentStatus::Unknown}});
    // The refusal is complete as soon as Show returns. It is not queued behind the open popup, and
    // it leaves that popup's own request untouched.
    ASSERT_TRUE(refused.IsCompleted());
    EXPECT_EQ(refused.Result().Error, "Can't show multiple consent screens at once");
    EXPECT_TRUE(platform::PrivacyPopup::IsOpen()) << "the open one goes on";
    TapAccept();
    ASSERT_TRUE(open.IsCompleted());
    EXPECT_FALSE(open.Result().Failed());

    const auto later = third.Show({{ConsentType::Analytics, ConsentStatus::Unknown}});
    EXPECT_TRUE(platform::PrivacyPopup::IsOpen()) << "once closed, the next may open";
    TapAccept();
    EXPECT_TRUE(later.IsCompleted());
}

TEST_F(PrivacyPolicyViewTest, TheGameIsHeldWhileItShowsWhenConfigured) {
    for (const bool pause : {true, false}) {
        WriteNode("core.default_pp_screen",
                  {{"useLocalizationModule", false}, {"pauseGameWhenDisplayingPopup", pause}});
        // A scale other than 1 tells restoring the earlier value apart from simply setting the
        // normal one.
        world_->time().timeScale = 0.75f;
        PrivacyPolicyView view;
        const auto shown = view.Show({{ConsentType::PrivacyPolicy, ConsentStatus::Unknown}});
        const double before = world_->time().time;
        Frames(30);
        EXPECT_EQ(world_->time().timeScale, pause ? 0.0f : 0.75f);
        // Exact comparison works here: at scale 0 each of the 30 frames adds nothing to the game
        // time, while at 0.75 the time moves on.
        EXPECT_EQ(world_->time().time == before, pause) << "game time stands still only when paused";
        TapAccept();
        EXPECT_EQ(world_->time().timeScale, 0.75f) << "the scale it had comes back";
        EXPECT_TRUE(shown.IsCompleted());
    }
}

// Both links are tapped, but the privacy address is a file address and must not be opened.
TEST_F(PrivacyPolicyViewTest, ConfiguredLinksOpenOnlyAsWebAddresses) {
    WriteNode("core_applicationMetadata",
              {{"privacyPolicyUrl", "file:///etc/passwd"}, {"termsOfServiceUrl", "https://example.com/terms"}});
    Talvex::Core::Config().Reload();
    metadata_->Initialize();
    PrivacyPolicyView view;
    const auto shown = view.Show({{ConsentType::PrivacyPolicy, ConsentStatus::Unknown}});
    for (const char* link : {"Terms Of Service", "Privacy Policy"}) {
        engine::GameObject* button = world_->Find(std::string("Privacy Popup/Card/") + link);
        ASSERT_NE(button, nullptr) << link;
        // The interface is refreshed before the position is read, so that the touch lands where
        // the button now is.
        ui_->Refresh();
        const glm::vec2 at = button->GetComponent<engine::ui::RectTransform>()->ScreenPosition();
        // Press and release get a frame each, so that the interface can see both halves of the
        // tap.
        input_->TouchDown(0, at);
        Frames(1);
        input_->TouchUp(0, at);
        Frames(1);
    }
    // Comparing the whole list also shows that the file address was not handed on in some other
    // form.
    EXPECT_EQ(opened_, std::vector<std::string>{"https://example.com/terms"});
    TapAccept();
    EXPECT_TRUE(shown.IsCompleted());
}

}  // namespace
}  // namespace privacy_test
