// Logging from several threads while another thread changes the configuration.
#include "framework/logging/Log.h"
#include "framework/logging/Logger.h"

#include "tests/framework/logging/LogCapture.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace logging_test;

namespace {

class CountingOutput final : public Talvex::FilteredLogger::ILoggerOutput {
public:
    using ILoggerOutput::Log;
    // Runs on whichever thread logs, so the count is atomic; the arguments are ignored because the
    // tests here compare totals.
    void Log(std::string_view, std::uint32_t, Severity, const engine::Object*) override { count.fetch_add(1); }
    std::atomic<int> count{0};
};

TEST(LoggerConcurrency, MessagesKeepFlowingWhileConfigurationsChange) {
    EngineLogCapture quiet;
    auto steady = std::make_shared<CountingOutput>();
    auto churn = std::make_shared<CountingOutput>();
    Talvex::FilteredLogger::OutputRegistry::Register("Tests.Steady", [steady] { return steady; });
    Talvex::FilteredLogger::OutputRegistry::Register("Tests.Churn", [churn] { return churn; });

    Talvex::FilteredLogger::Logger logger;
    // With the built-in output disabled, this entry is the one that stays in place throughout, so
    // its output must see each message however the list changes around it.
    logger.AddConfig(std::make_shared<TestConfig>("Tests.Steady", Talvex::FilteredLogger::kAllTypesFilter, true));

    constexpr int kThreads = 4;
    constexpr int kMessages = 2000;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kMessages; ++i) {
                Talvex::FilteredLogger::MessageArgs args;
                const int value = i;
                args.format = "{0}";
                args.arg1 = value;
                args.argsCount = 1;
                // Even numbers send ready text and odd ones send a deferred format, so each thread
                // puts 1000 messages through either path.
                if (i % 2 == 0)
                    logger.Log("message", static_cast<std::uint32_t>(t), Severity::Warning);
                else
                    logger.LogFormat(args, 0, Severity::Error);
            }
        });
    }
    // The workers spin until this store, which makes their logging overlap the configuration
    // changes below.
    go = true;
    // A new config object per round is added and removed again, so the list ends as it began.
    for (int round = 0; round < 200; ++round) {
        auto config = std::make_shared<TestConfig>("Tests.Churn");
        config->WithCategories({{"A.B", Talvex::FilteredLogger::kAllTypesFilter, 1, false}});
        logger.AddConfig(config);
        logger.RemoveConfig(config);
    }
    for (auto& thread : threads) thread.join();
    // 4 threads times 2000 messages gives 8000. The churn count is not checked, as it depends on
    // timing.
    EXPECT_EQ(steady->count.load(), kThreads * kMessages);
    EXPECT_EQ(logger.OutputConfigurations().size(), 1u);
}

TEST(LoggerConcurrency, FacadeFromManyThreads) {
    LogCapture capture;
    constexpr int kThreads = 4;
    constexpr int kMessages = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kMessages; ++i) Talvex::Log::InfoFormat("thread {0} message {1}", t, i);
        });
    }
    for (auto& thread : threads) thread.join();
    // Joining first matters: after it no thread is still logging, and 4 times 500 records must be
    // there.
    EXPECT_EQ(capture.output().Records().size(), static_cast<std::size_t>(kThreads * kMessages));
    EXPECT_TRUE(capture.output().Contains("thread 3 message 499"));
}

}  // namespace
