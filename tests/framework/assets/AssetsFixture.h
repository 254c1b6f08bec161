#pragma once
// A framework host on temporary folders (content with its "config" and "streaming" folders, data,
// cache), the framework log captured, a local asset server, and the assets service made from a
// "CoreAssets" node written per test. Pump() is one frame of the host.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Bundle.h"
#include "engine/core/MainThreadQueue.h"
#include "framework/assets/AssetsService.h"
#include "framework/host/Core.h"
#include "framework/utility/Exceptions.h"
#include "tests/framework/logging/LogCapture.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

namespace assets_test {

using namespace std::chrono_literals;

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sets a file's access time `age` before now.
void SetAccessAge(const std::filesystem::path& path, std::chrono::seconds age);

// A small PNG of the given size (every pixel one colour).
std::string MakePng(int width, int height);

class AssetsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "content/config");
        std::filesystem::create_directories(dir_ / "content/streaming");
        core_ = std::make_unique<Talvex::Core>(Talvex::HostOptions{
            .folders = {.content = dir_ / "content", .data = dir_ / "data", .cache = dir_ / "cache"},
            .persistentSettings = false});
        log_.emplace();
        engine::BundleRegistry::Clear();
    }
    void TearDown() override {
        if (service_ && service_->IsInitialized()) service_->Deinitialize();
        service_.reset();
        engine::BundleRegistry::Clear();
        Talvex::Exceptions::Deinitialize();
        log_.reset();
        core_.reset();
    }

    // The node with the test server as the default asset server, plus `extra` fields.
    void WriteNode(nlohmann::json extra = nlohmann::json::object()) {
        nlohmann::json node = {{"serverConfig", {{"url", server_.Url("/assets/")}}}};
        for (auto& [key, value] : extra.items()) node[key] = value;
        std::ofstream(dir_ / "content/config/CoreAssets.json") << node.dump(2);
        Talvex::Core::Config().Reload();
    }

    Talvex::Assets::AssetsService& StartService() {
        service_ = std::make_shared<Talvex::Assets::AssetsService>();
        service_->Initialize();
        return *service_;
    }

    void Pump() { core_->Pump(0); }
    template <class Done>
    bool PumpUntil(Done done, std::chrono::milliseconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Pump();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    std::filesystem::path Cached(const std::string& relative) const { return dir_ / "cache" / relative; }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Cached(relative)); }
    bool Logged(const std::string& message) { return log_->output().Contains(message); }

    testing_support::TempDir dir_{"tp-assets"};
    testing_support::HttpTestServer server_;
    std::unique_ptr<Talvex::Core> core_;
    std::optional<logging_test::LogCapture> log_;
    std::shared_ptr<Talvex::Assets::AssetsService> service_;
};

}  // namespace assets_test
