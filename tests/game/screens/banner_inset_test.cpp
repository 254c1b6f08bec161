// The driving controls rise above the advert banner while it is up and come back down after it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/UIBannerInset.h"
#include "platform/WebViewAdPanel.h"
#include "platform/WebViewAds.h"
#include "tests/support/TempDir.h"

namespace {

class BannerInset : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProcessState::ResetAll();
        engine::Settings::UseInMemory();
        // The banner needs a file at this path, not a real image. The temporary stream closes at
        // the end of the statement, so the file is complete before a test uses it.
        std::ofstream(picture_) << "not really a png";
    }
    void TearDown() override {
        // The world goes first, so its components are destroyed before the process-wide state is
        // reset.
        world_.reset();
        engine::ProcessState::ResetAll();
    }
    // Draining after each step runs the work posted to the main thread; what it changes is seen by
    // the next step, so a change may need more than one frame to arrive.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world_->Step(1.0 / 60);
            engine::MainThreadQueue::Drain();
        }
    }
    testing_support::TempDir dir_{"tp-banner-inset"};
    // Made from dir_, which therefore has to be declared first.
    std::string picture_ = (dir_.path() / "banner.png").string();
    std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>();
};

TEST_F(BannerInset, TheGroupsBottomEdgeRisesByTheBannerWhileItIsUp) {
    auto* group = world_->CreateObject("Driving Controls");
    auto* rect = group->AddComponent<engine::ui::RectTransform>();
    rect->Stretch();
    rect->sizeDelta = {0, -10};  // a group with a layout of its own keeps it
    rect->anchoredPosition = {0, 5};
    auto* inset = group->AddComponent<game::UIBannerInset>();
    Frames(2);
    EXPECT_EQ(inset->inset(), 0);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, -10);

    platform::WebViewBanner::ShowBanner("a", "/host.html", nlohmann::json{{"$asset_path_0$", picture_}}.dump());
    Frames(3);
    const float h = platform::WebViewAdPanel::kBannerHeight;
    EXPECT_EQ(inset->inset(), h);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, -10 - h);
    // Shrinking the height by h moves both edges inwards by h / 2, and moving the centre up by h /
    // 2 puts the top back. With h = 50 the size would go from -10 to -60 and the position from 5
    // to 30.
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 5 + h / 2) << "only the bottom edge moves";

    platform::WebViewBanner::HideBanner();
    Frames(3);
    // The group's own -10 and 5 must return exactly, with nothing left over from the rise.
    EXPECT_EQ(inset->inset(), 0);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, -10);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 5);
}

}  // namespace
