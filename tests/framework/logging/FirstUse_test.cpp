// The process logger is created once even when its first use comes from several threads at once.
// This file is its own test program: the logger must not exist before the test starts.
#include "framework/logging/LoaderRegistry.h"
#include "framework/logging/Log.h"

#include "tests/framework/logging/LogCapture.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace logging_test;

namespace {

std::atomic<int> g_loadersCreated{0};
auto g_recorder = std::make_shared<RecordingOutput>();

class RecorderLoader final : public Talvex::FilteredLogger::ILoggerOutputConfigLoader {
public:
    Talvex::FilteredLogger::LoggerOutputConfigPtr Load() override {
        return std::make_shared<TestConfig>("Tests.FirstUse", Talvex::FilteredLogger::kAllTypesFilter, true);
    }
    bool AutogenerateCategories() const override { return false; }
};

TEST(LoggerFirstUse, ConcurrentFirstCallsCreateOneLogger) {
    EngineLogCapture quiet;
    RegisterRecorder("Tests.FirstUse", g_recorder);
    Talvex::FilteredLogger::LoaderRegistry::Register("Tests.RecorderLoader", [] {
        g_loadersCreated.fetch_add(1);
        return std::make_unique<RecorderLoader>();
    });

    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            Talvex::Log::WarningFormat("first use {0}", t);
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(g_loadersCreated.load(), 1);
    EXPECT_TRUE(Talvex::Log::IsCreated());
    EXPECT_EQ(g_recorder->Records().size(), static_cast<std::size_t>(kThreads));
    // Both loaders (the "logger" node and ours) gave configurations; autogeneration is on if any says so.
    EXPECT_GE(Talvex::Log::Instance().OutputConfigurations().size(), 1u);
}

}  // namespace
