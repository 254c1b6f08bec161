#pragma once
// A framework host on a temporary content and data folder (settings in memory), configuration
// nodes written per test, the framework log captured, and a headless world with UI and input for
// the popup. Pump() delivers what the platform stand-ins posted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "framework/host/Core.h"
#include "platform/LinkOpener.h"
#include "platform/PrivacyPopup.h"
#include "tests/framework/logging/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixture.h"

namespace privacy_test {

class PrivacyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "content/config");
        core_ = std::make_unique<Talvex::Core>(Talvex::HostOptions{
            .folders = {.content = dir_ / "content", .data = dir_ / "data"}, .persistentSettings = false});
        log_.emplace();
        world_ = std::make_unique<engine::World>();
        ui_ = &engine::ui::UISystem::Of(*world_);
        input_ = &world_->GetOrAddSystem<engine::InputSystem>(*world_);
        core_->Attach(*world_);
        platform::LinkOpener::SetLauncher([this](const std::vector<std::string>& arguments) {
            opened_.push_back(arguments.at(1));
            return true;
        });
    }
    void TearDown() override {
        world_.reset();
        log_.reset();
        core_.reset();
    }

    void WriteNode(const std::string& key, const nlohmann::json& node) {
        std::ofstream(dir_ / "content/config" / (key + ".json")) << node.dump(2);
        Talvex::Core::Config().Reload();
    }
    // Pumps of the host without a frame: the stand-ins' answers arrive (one answer can lead to the
    // next query, answered at the next pump).
    void Pump(int times = 3) {
        for (int i = 0; i < times; ++i) core_->Pump(0);
    }
    void Frames(int n) { testing_support::StepFrames(*world_, n); }

    // Taps the open popup's Accept button through the UI event system.
    void TapAccept() {
        engine::ui::Button* accept = platform::PrivacyPopup::AcceptButton();
        ASSERT_NE(accept, nullptr) << "no popup is open";
        ui_->Refresh();
        const glm::vec2 at = accept->gameObject().GetComponent<engine::ui::RectTransform>()->ScreenPosition();
        input_->TouchDown(0, at);
        Frames(1);
        input_->TouchUp(0, at);
        Frames(2);  // the click, then the close message
    }

    logging_test::RecordingOutput& log() { return log_->output(); }
    bool Logged(const std::string& message) { return log_->output().Contains(message); }

    testing_support::TempDir dir_{"tp-privacy"};
    std::unique_ptr<Talvex::Core> core_;
    std::optional<logging_test::LogCapture> log_;
    std::unique_ptr<engine::World> world_;
    engine::ui::UISystem* ui_ = nullptr;
    engine::InputSystem* input_ = nullptr;
    std::vector<std::string> opened_;
};

}  // namespace privacy_test
