/*
 * Calls the static logging facade in its various forms and checks what arrives at a recording
 * output. LogCapture swaps the process logger's configurations for a recorder while a test runs,
 * so results can be read back as records. The tests cover argument forms, the promise that
 * rejected messages are never built, and filtering by the caller's namespace and type. They share
 * one process-wide logger, so whatever a test changes beyond the capture has to be put back before
 * it ends.
 */
#include "framework/logging/Log.h"

#include "tests/framework/logging/LogCapture.h"

#include <gtest/gtest.h>

using namespace logging_test;
using Talvex::Log;

namespace Shop::Checkout {
// Sits in named namespaces so that a message logged from Pay comes from a caller matching the
// category "Shop.Checkout.Cart".
struct Cart {
    static void Pay(std::uint32_t priority) { Log::Info("paying", priority); }
};
}  // namespace Shop::Checkout

namespace {

struct CountedText {
    // A pointer, because ToString is const and the object may be passed on, yet the test must see
    // the count.
    int* calls;
    std::string ToString() const {
        ++*calls;
        return "counted";
    }
};

TEST(Facade, EveryFormReachesTheOutputWithItsSeverityAndPriority) {
    LogCapture capture;
    // The typed null selects the overloads that take a context; the recorder does not store the
    // context, so only text, priority and severity are compared.
    const engine::Object* context = nullptr;
    Log::Info("plain");
    Log::Warning(std::string("priority"), 7);
    Log::Error("context", context);
    Log::Info("both", 3u, context);
    Log::Warning([] { return std::string("built"); });
    Log::Error([] { return "built with priority"; }, 9);
    Log::InfoFormat("{0}+{1}={2}", 1, 2, 3);
    // An integer ahead of the format is the priority: 4 goes into the record and the text becomes
    // "p=four".
    Log::WarningFormat(4, "p={0}", "four");
    Log::ErrorFormat(context, "ctx {0}", 1.5);
    Log::InfoFormat(5, context, "{0}{1}{2}{3}", 'a', "b", std::string("c"), 4);
    const int ten = 10;
    const Talvex::FilteredLogger::FormatArg array[] = {ten, "ten"};
    // Placeholders pick by index, not by position: {1} is "ten" and {0} is 10, giving "ten=10".
    Log::InfoFormat("{1}={0}", Log::ArgumentArray(array));
    Log::WarningFormat("unformatted {0}");

    const auto records = capture.output().Records();
    const std::vector<std::tuple<std::string, std::uint32_t, Severity>> expected = {
        {"plain", 0, Severity::Info}, {"priority", 7, Severity::Warning}, {"context", 0, Severity::Error},
        {"both", 3, Severity::Info},  {"built", 0, Severity::Warning},    {"built with priority", 9, Severity::Error},
        {"1+2=3", 0, Severity::Info}, {"p=four", 4, Severity::Warning},   {"ctx 1.5", 0, Severity::Error},
        {"abc4", 5, Severity::Info},  {"ten=10", 0, Severity::Info},      {"unformatted {0}", 0, Severity::Warning},
    };
    // Stops on a mismatch, since the loop below indexes records by the expected size.
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(records[i].message, std::get<0>(expected[i])) << i;
        EXPECT_EQ(records[i].priority, std::get<1>(expected[i])) << i;
        EXPECT_EQ(records[i].severity, std::get<2>(expected[i])) << i;
    }
}

TEST(Facade, FilteredOutMessagesBuildNothing) {
    LogCapture capture(Talvex::FilteredLogger::EvaluateSeverityFilter(false, true, true));
    int calls = 0;
    const CountedText counted{&calls};
    // Info is switched off in the filter, so neither the argument's ToString nor the builder on
    // the next line may run.
    Log::InfoFormat("x={0}", counted);
    Log::Info([&] { return counted.ToString(); });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(capture.output().Records().empty());
    Log::WarningFormat("x={0}", counted);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.output().Messages(), std::vector<std::string>{"x=counted"});
    EXPECT_FALSE(Log::CanDisplayLog(Severity::Info));
    EXPECT_TRUE(Log::CanDisplayLog(3, Severity::Error));
}

TEST(Facade, CallerCategoriesFilterFacadeCalls) {
    LogCapture capture;
    auto recorder = std::make_shared<RecordingOutput>();
    RegisterRecorder("Tests.FacadeCategories", recorder);
    auto config = std::make_shared<TestConfig>("Tests.FacadeCategories");
    config->WithCategories({{"Shop.Checkout.Cart", Talvex::FilteredLogger::kAllTypesFilter, 2, false}});
    Log::AddConfig(config);
    // The setting belongs to the process logger, so its old value is kept for the clean-up.
    const bool autogenerate = Log::AutogenerateCategories();
    Log::SetAutogenerateCategories(true);

    // Priority 1 is under the category's minimum of 2 and is dropped; priority 2 passes. The
    // message from the test body matches no category and passes too, so the recorder holds two
    // records while the capture, which has no categories, holds three.
    Shop::Checkout::Cart::Pay(1);
    Shop::Checkout::Cart::Pay(2);
    Log::Info("from the test body");
    const auto records = recorder->Records();
    EXPECT_EQ(capture.output().Records().size(), 3u);
    EXPECT_TRUE(Log::CanDisplayLog(config, Severity::Info));
    Log::RemoveConfig(config);
    Log::SetAutogenerateCategories(autogenerate);
    EXPECT_TRUE(Log::IsCreated());
    // Checked after the clean-up, so a failure here leaves the process logger as it was.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].priority, 2u);
}

}  // namespace
