/*
 * Checks the switch that decides whether a reported misuse is raised or just logged and announced
 * to subscribers. Initialize takes the switch from a diagnostics value and follows its changes
 * until Deinitialize. The setting is shared by the process and keeps its last state after
 * Deinitialize, so the tests set it themselves or skip when it is already on.
 */
#include "framework/utility/Exceptions.h"

#include "tests/framework/logging/LogCapture.h"

#include <gtest/gtest.h>

using Talvex::Exceptions;

namespace {

class ExceptionsTest : public ::testing::Test {
protected:
    ExceptionsTest() {
        subscription_ =
            Exceptions::WouldThrow().Subscribe([this](const std::exception& e) { notified_.emplace_back(e.what()); });
    }
    // Runs before the members are destroyed and stops following any diagnostics value the test
    // passed in.
    ~ExceptionsTest() override { Exceptions::Deinitialize(); }
    // True when Throw raised.
    bool Raises() {
        try {
            Exceptions::Throw(std::logic_error("misuse"));
            return false;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "misuse");
            return true;
        }
    }

    logging_test::EngineLogCapture engineLog_;
    std::vector<std::string> notified_;
    // Declared after notified_, so it is destroyed first and the handler cannot write to a list
    // that is gone.
    engine::Subscription subscription_;  // removes the handler with the fixture
};

TEST_F(ExceptionsTest, BeforeInitializeOnlyLogsAndNotifies) {
    if (Exceptions::ThrowExceptions()) GTEST_SKIP() << "initialized earlier in this process";
    EXPECT_FALSE(Raises());
    EXPECT_EQ(notified_, std::vector<std::string>{"misuse"});
    EXPECT_EQ(engineLog_.Messages(engine::LogLevel::Error),
              std::vector<std::string>{"Exception has not been thrown! misuse"});
}

TEST_F(ExceptionsTest, FollowsTheConfiguredValue) {
    // Without diagnostics values the exception is raised.
    Exceptions::Initialize(nullptr);
    EXPECT_TRUE(Raises());

    Talvex::DiagnosticsValues diagnostics;
    struct Case {
        const char* value;
        bool raises;
    };
    // Only the word "true" turns raising on, in any of the letter cases tried; "yes" counts as
    // off.
    for (const Case c : {Case{"false", false}, Case{"TRUE", true}, Case{"True", true}, Case{"yes", false}}) {
        diagnostics.Set("throwExceptions", c.value);
        Exceptions::Initialize(&diagnostics);
        EXPECT_EQ(Raises(), c.raises) << c.value;
    }

    Talvex::DiagnosticsValues watched;
    Exceptions::Initialize(&watched);  // no value yet: does not raise
    EXPECT_FALSE(Raises());
    // A change after Initialize takes effect at once, without another Initialize.
    watched.Set("throwExceptions", "true");
    EXPECT_TRUE(Raises());
    Exceptions::Deinitialize();
    watched.Set("throwExceptions", "false");  // no longer followed
    EXPECT_TRUE(Raises());
    // Handlers are told just when nothing is raised. That happened three times: for "false", for
    // "yes" and for the missing value.
    EXPECT_EQ(notified_.size(), 3u);
}

TEST_F(ExceptionsTest, AHandlerGoesWithItsSubscription) {
    Talvex::DiagnosticsValues diagnostics;
    diagnostics.Set("throwExceptions", "false");
    Exceptions::Initialize(&diagnostics);
    int calls = 0;
    {
        engine::Subscription scoped = Exceptions::WouldThrow().Subscribe([&](const std::exception&) { ++calls; });
        EXPECT_FALSE(Raises());
    }
    EXPECT_FALSE(Raises());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(notified_.size(), 2u) << "the fixture's handler stays";
    // Needed here because diagnostics is a local and is destroyed before the fixture's destructor
    // runs.
    Exceptions::Deinitialize();
}

}  // namespace
