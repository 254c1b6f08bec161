// The privacy popup as a player meets it: a modal panel over the game that can only be accepted,
// that holds the game while it shows, opens its links through the link opener, and tells the
// callback target when it closes.
#include "platform/PrivacyPopup.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentAction.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "platform/EventLog.h"
#include "platform/LinkOpener.h"
#include "platform/PrivacyPopupPanel.h"
#include "tests/support/WorldFixture.h"

namespace {

using platform::PrivacyPopup;

// Stands in for the framework's callback target.
class ClosedReceiver : public engine::Component {
public:
    void NativePopupClosed(std::string message) { received.push_back(std::move(message)); }
    std::vector<std::string> received;
};
// The constant exists for its initialiser, which registers the method under its name during static
// initialisation, before a test runs.
const bool kReceiverAction =
    engine::ui::RegisterAction<ClosedReceiver>("NativePopupClosed", &ClosedReceiver::NativePopupClosed);

class PrivacyPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProcessState::ResetAll();
        world = std::make_unique<engine::World>();
        ui = &engine::ui::UISystem::Of(*world);
        input = &world->GetOrAddSystem<engine::InputSystem>(*world);
        // The popup is given no pointer to its target, so the object must carry exactly this name
        // for the closing message to arrive.
        engine::GameObject* target = world->CreateObject(std::string(PrivacyPopup::kCallbackTarget));
        receiver = target->AddComponent<ClosedReceiver>();
        // Takes the place of the real launcher, so no browser starts. The address is the second
        // argument, and at(1) throws if the list is shorter.
        platform::LinkOpener::SetLauncher([this](const std::vector<std::string>& arguments) {
            opened.push_back(arguments.at(1));
            return true;
        });
    }
    void TearDown() override {
        // The world goes first, so anything its destruction queues is dropped by the Clear below.
        // From here on ui, input and receiver dangle, since they point into the world.
        world.reset();
        engine::MainThreadQueue::Clear();
        engine::ProcessState::ResetAll();
    }

    // Only the two addresses vary between tests; the fixed texts are what the checks compare with.
    // The result tells whether the popup was shown.
    bool Show(const std::string& tosUrl = "https://example.com/tos",
              const std::string& ppUrl = "https://example.com/pp") {
        return PrivacyPopup::ShowTosAndPrivacyPolicyPopup("Title", "Body", "Terms", "Privacy", "Accept", tosUrl, ppUrl,
                                                          "Please accept");
    }
    // A tap at the middle of a UI element, through the UI event system.
    void Tap(engine::GameObject* element) {
        // A failed ASSERT leaves only Tap, not the calling test, which carries on with its next
        // line.
        ASSERT_NE(element, nullptr);
        // A popup may be tapped right after Show, before a frame has run, so the UI is refreshed
        // before the position is read.
        ui->Refresh();
        const glm::vec2 at = element->GetComponent<engine::ui::RectTransform>()->ScreenPosition();
        input->TouchDown(0, at);
        // Press and release get a frame each, so the UI sees them as two separate events.
        testing_support::StepFrames(*world, 1);
        input->TouchUp(0, at);
        testing_support::StepFrames(*world, 1);
    }
    // Paths are relative to the popup's canvas, as in "Card/Accept". Null means that the element
    // is absent or, for the cancel message, still hidden.
    engine::GameObject* Element(const std::string& path) const {
        return world->Find(std::string(PrivacyPopup::kCanvasName) + "/" + path);
    }
    // A missing object and an object without Text both give "<missing>", so a wrong path fails the
    // comparison instead of dereferencing null.
    std::string TextOf(const std::string& path) const {
        engine::GameObject* g = Element(path);
        auto* text = g ? g->GetComponent<engine::ui::Text>() : nullptr;
        return text ? text->text : "<missing>";
    }

    std::unique_ptr<engine::World> world;
    // These three are borrowed from the world, which owns them; they are valid only while it
    // lives.
    engine::ui::UISystem* ui = nullptr;
    engine::InputSystem* input = nullptr;
    ClosedReceiver* receiver = nullptr;
    std::vector<std::string> opened;
};

TEST_F(PrivacyPopupTest, AcceptingClosesItGivesBackTheTimeScaleAndTellsTheTarget) {
    // A scale other than the usual 1 shows that closing restores the saved value: a plain reset to
    // 1 would fail the check for 0.5 below.
    world->time().timeScale = 0.5f;
    PrivacyPopup::ConfigureTosAndPrivacyPolicyPopup(true);
    ASSERT_TRUE(Show());
    EXPECT_TRUE(PrivacyPopup::IsOpen());
    EXPECT_EQ(world->time().timeScale, 0.0f) << "the game is held while the popup shows";
    EXPECT_EQ(TextOf("Card/Title"), "Title");
    EXPECT_EQ(TextOf("Card/Content"), "Body");
    EXPECT_EQ(TextOf("Card/Terms Of Service/Label"), "Terms");
    EXPECT_EQ(TextOf("Card/Privacy Policy/Label"), "Privacy");
    EXPECT_EQ(TextOf("Card/Accept/Label"), "Accept");
    EXPECT_EQ(Element("Card/Cancel Message"), nullptr) << "hidden until the player tries to leave";
    EXPECT_FALSE(Show()) << "one popup at a time";

    // Frames still run at time scale 0, and so does the UI input, or the tap on Accept below could
    // never end the pause.
    testing_support::StepFrames(*world, 3);
    EXPECT_TRUE(PrivacyPopup::IsOpen()) << "it stays until accepted";
    Tap(Element("Card/Accept"));
    EXPECT_FALSE(PrivacyPopup::IsOpen());
    EXPECT_EQ(world->time().timeScale, 0.5f);
    EXPECT_EQ(world->Find(std::string(PrivacyPopup::kCanvasName)), nullptr) << "the panel is gone";
    // Closing only queues the message, so the receiver hears it in this Drain. Comparing the whole
    // vector would also catch a second delivery.
    engine::MainThreadQueue::Drain();
    EXPECT_EQ(receiver->received, std::vector<std::string>{""}) << "NativePopupClosed, once, on the main thread";
}

TEST_F(PrivacyPopupTest, WithoutPausingTheTimeScaleIsLeftAlone) {
    PrivacyPopup::ConfigureTosAndPrivacyPolicyPopup(false);
    ASSERT_TRUE(Show());
    EXPECT_EQ(world->time().timeScale, 1.0f);
    // Presses the button directly, without going through touch input; the pointer is fetched while
    // the popup is open.
    PrivacyPopup::AcceptButton()->Press();
    EXPECT_EQ(world->time().timeScale, 1.0f);
}

TEST_F(PrivacyPopupTest, ItIsModalAndLeavingShowsTheCancelMessage) {
    // A game button under the popup, where the player taps beside the card.
    engine::GameObject* hud = world->CreateObject("HUD");
    hud->AddComponent<engine::ui::Canvas>();
    hud->AddComponent<engine::ui::RectTransform>()->Stretch();
    engine::GameObject* corner = world->CreateObject("Corner", &hud->transform());
    auto* rect = corner->AddComponent<engine::ui::RectTransform>();
    // Both anchors at one point tie the rect to a corner of the stretched HUD, and {100, 100} is
    // the offset from there, clear of the card.
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = {100, 100};
    corner->AddComponent<engine::ui::Image>();
    int gamePresses = 0;
    corner->AddComponent<engine::ui::Button>()->onClick.AddListener([&] { ++gamePresses; });

    ASSERT_TRUE(Show());
    // One tap serves two checks: the popup must keep it from the button underneath and must also
    // count it as an attempt to leave.
    Tap(corner);
    EXPECT_EQ(gamePresses, 0) << "nothing under the popup can be pressed";
    ASSERT_NE(Element("Card/Cancel Message"), nullptr) << "tapping beside the card is an attempt to leave";
    EXPECT_EQ(TextOf("Card/Cancel Message"), "Please accept");
    EXPECT_TRUE(PrivacyPopup::IsOpen());

    // Hides the message left by the tap; otherwise the check after Escape would pass without the
    // key doing anything.
    Element("Card/Cancel Message")->SetActive(false);
    input->KeyDown(engine::Key::Escape);
    testing_support::StepFrames(*world, 1);
    input->KeyUp(engine::Key::Escape);
    EXPECT_NE(Element("Card/Cancel Message"), nullptr) << "so is the back key";
    EXPECT_TRUE(PrivacyPopup::IsOpen());
    // One attempt came from the tap and one from Escape.
    EXPECT_EQ(platform::EventLog::EventsOf(PrivacyPopup::kStandIn, "cancelAttempt").size(), 2u);
}

TEST_F(PrivacyPopupTest, LinksOpenOnlyWebAddresses) {
    ASSERT_TRUE(Show("https://example.com/terms", "javascript:alert(document.cookie)"));
    Tap(Element("Card/Terms Of Service"));
    Tap(Element("Card/Privacy Policy"));
    // Both links were tapped, so a single entry shows that the second one never reached the
    // launcher.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/terms"});
    EXPECT_FALSE(Element("Card/Privacy Policy")->GetComponent<engine::ui::Button>()->IsInteractable())
        << "a link that is no web address cannot be followed";
    EXPECT_TRUE(PrivacyPopup::IsOpen()) << "following a link does not close the popup";
}

TEST_F(PrivacyPopupTest, AScriptedAnswerAcceptsAtOnceWithoutHoldingTheGame) {
    PrivacyPopup::SetScript({.acceptAtOnce = true});
    PrivacyPopup::ConfigureTosAndPrivacyPolicyPopup(true);
    ASSERT_TRUE(Show());
    EXPECT_FALSE(PrivacyPopup::IsOpen());
    // Pausing was configured, yet the scale is still 1, because a popup accepted at once leaves
    // nothing open to hold the game for.
    EXPECT_EQ(world->time().timeScale, 1.0f);
    engine::MainThreadQueue::Drain();
    // The scripted path also goes through the queue, so the target is told in the Drain above and
    // not inside Show.
    EXPECT_EQ(receiver->received.size(), 1u) << "closed as if Accept was pressed";
    EXPECT_EQ(platform::EventLog::EventsOf(PrivacyPopup::kStandIn, "accepted").size(), 1u);
    engine::ProcessState::ResetAll();
    EXPECT_FALSE(PrivacyPopup::GetScript().acceptAtOnce) << "a new run waits for the player again";
}

TEST_F(PrivacyPopupTest, WithoutAWorldNothingIsShown) {
    // Show has to cope with no world at all. TearDown resets the pointer again, which does nothing
    // on an empty unique_ptr.
    world.reset();
    EXPECT_FALSE(Show());
    EXPECT_FALSE(PrivacyPopup::IsOpen());
}

}  // namespace
