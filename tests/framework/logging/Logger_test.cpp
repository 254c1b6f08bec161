/*
 * Drives a Logger through its public calls and checks which outputs receive a message and what
 * that costs. A message passes a configuration's severity filter, then its most specific matching
 * category, and then reaches the output the configuration names. The tests also pin down how the
 * list of configurations changes: duplicates, the built-in output stepping aside and returning,
 * and outputs shared between configurations. Recorders stand at the receiving end, and the engine
 * log is captured because both the built-in output and the logger's own warnings go there.
 */
#include "framework/logging/Logger.h"

#include "framework/logging/DefaultOutputConfig.h"
#include "tests/framework/logging/LogCapture.h"

#include <gtest/gtest.h>

using namespace logging_test;
using Talvex::FilteredLogger::Logger;
using Talvex::FilteredLogger::MessageArgs;

// Callers in namespaces, so their messages carry categories.
namespace A::B {
// The logger derives categories from the calling function, so the nesting of namespace and type is
// the test data here. Moving or renaming it changes the outcome.
struct Type {
    static void Run(const Logger& logger, std::uint32_t priority, Severity severity) {
        logger.Log("from A.B.Type.Run", priority, severity);
    }
};
}  // namespace A::B
namespace A::C {
// Shares only the outer "A" with A::B::Type, so an entry for "A" covers it and one for "A.B.Type"
// does not.
struct Other {
    static void Run(const Logger& logger, std::uint32_t priority, Severity severity) {
        logger.Log("from A.C.Other.Run", priority, severity);
    }
};
}  // namespace A::C
namespace X {
// Has no part in common with the configured categories and shows what happens to a caller that
// none of them names.
struct Y {
    static void Z(const Logger& logger, std::uint32_t priority, Severity severity) {
        logger.Log("from X.Y.Z", priority, severity);
    }
};
}  // namespace X
namespace A::B {
// Matches "A.B" without being "A.B.Type", for the test with duplicate entries.
struct Dup {
    static void Run(const Logger& logger, Severity severity) { logger.Log("from A.B.Dup.Run", 0, severity); }
};
}  // namespace A::B

namespace {

class LoggerTest : public ::testing::Test {
protected:
    LoggerTest() {
        // Each fixture registers the same names with new recorders, so a later registration has to
        // take the place of an earlier one.
        RegisterRecorder("Tests.First", first_);
        RegisterRecorder("Tests.Second", second_);
    }
    std::shared_ptr<RecordingOutput> first_ = std::make_shared<RecordingOutput>();
    std::shared_ptr<RecordingOutput> second_ = std::make_shared<RecordingOutput>();
    // Declared ahead of logger_, so it is listening before the logger is built and is destroyed
    // after it.
    EngineLogCapture engineLog_;
    Logger logger_;  // no loaders: the built-in output only
};

TEST_F(LoggerTest, BuiltInOutputTakesEverySeverityAtAnyPriority) {
    logger_.Log("info", 0, Severity::Info);
    logger_.Log("warning", 7, Severity::Warning);
    logger_.Log("error", 4000000000u, Severity::Error);
    // None and All are not severities of a single message: of the five calls, three leave a line.
    logger_.Log("none", 0, Severity::None);
    logger_.Log("all", 0, Severity::All);
    const auto lines = engineLog_.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::make_pair(engine::LogLevel::Info, std::string("info")));
    EXPECT_EQ(lines[1], std::make_pair(engine::LogLevel::Warning, std::string("warning")));
    EXPECT_EQ(lines[2], std::make_pair(engine::LogLevel::Error, std::string("error")));
    EXPECT_TRUE(logger_.AutogenerateCategories());
    // No configuration counts as the default until one has been added, even though the built-in
    // output is delivering.
    EXPECT_FALSE(logger_.DefaultOutputConfiguration());
}

TEST_F(LoggerTest, MostSpecificCategoryDecidesAndUnnamedCodePasses) {
    auto config = std::make_shared<TestConfig>("Tests.First");
    // The broad entry is listed first on purpose: the deeper category has to win by its depth, not
    // by its place in the list.
    config->WithCategories({
        {"A", Talvex::FilteredLogger::EvaluateSeverityFilter(false, false, true), 0, false},
        {"A.B.Type", Talvex::FilteredLogger::kAllTypesFilter, 5, false},
    });
    logger_.AddConfig(config);

    struct Case {
        // A function pointer lets the table choose the caller; a direct call to Log from this loop
        // would carry the test's own name for every row.
        void (*call)(const Logger&, std::uint32_t, Severity);
        std::uint32_t priority;
        Severity severity;
        bool delivered;
        const char* why;
    };
    const Case cases[] = {
        {&A::B::Type::Run, 5, Severity::Info, true, "A.B.Type accepts priority 5"},
        {&A::B::Type::Run, 4, Severity::Info, false, "below A.B.Type's minimum priority"},
        {&A::B::Type::Run, 4, Severity::Error, false, "A.B.Type decides, not A"},
        {&A::B::Type::Run, 9, Severity::Warning, true, "A.B.Type takes all severities"},
        {&A::C::Other::Run, 9, Severity::Info, false, "A takes errors only"},
        {&A::C::Other::Run, 0, Severity::Error, true, "A takes errors at any priority"},
        {&X::Y::Z, 0, Severity::Info, true, "no category names X"},
    };
    for (const auto& c : cases) {
        // The recorder is shared by all rows, so it is emptied to make the count belong to one
        // call.
        first_->Clear();
        c.call(logger_, c.priority, c.severity);
        EXPECT_EQ(first_->Records().size(), c.delivered ? 1u : 0u) << c.why;
    }
}

TEST_F(LoggerTest, CategoriesAreIgnoredWhenAutogenerationIsOff) {
    auto config = std::make_shared<TestConfig>("Tests.First");
    config->WithCategories({{"A", Talvex::FilteredLogger::EvaluateSeverityFilter(false, false, true), 0, false}});
    logger_.AddConfig(config);
    logger_.SetAutogenerateCategories(false);
    A::C::Other::Run(logger_, 0, Severity::Info);
    // With autogeneration on, "A" would have dropped this Info message, as it takes errors only.
    EXPECT_EQ(first_->Records().size(), 1u);
}

TEST_F(LoggerTest, TypeFilterOfTheConfigurationComesFirst) {
    logger_.AddConfig(std::make_shared<TestConfig>(
        "Tests.First", Talvex::FilteredLogger::EvaluateSeverityFilter({true, false, true})));
    logger_.Log("i", 0, Severity::Info);
    logger_.Log("w", 0, Severity::Warning);
    logger_.Log("e", 0, Severity::Error);
    EXPECT_EQ(first_->Messages(), (std::vector<std::string>{"i", "e"}));
    // The mask joins the filters of the listed configurations: info and error from this one, all
    // severities from the built-in one.
    EXPECT_EQ(logger_.DeliveryMask(), Talvex::FilteredLogger::kAllTypesFilter);  // the built-in output is still there
}

TEST_F(LoggerTest, DuplicateCategoriesAreReportedAndTheFirstEntryKept) {
    auto config = std::make_shared<TestConfig>("Tests.First");
    // The two "A.B" filters differ, so the outcome shows which entry was kept.
    config->WithCategories({
        {"A.B", Talvex::FilteredLogger::EvaluateSeverityFilter(false, false, true), 0, false},
        {"Q", Talvex::FilteredLogger::kAllTypesFilter, 0, false},
        {"A.B", Talvex::FilteredLogger::kAllTypesFilter, 0, false},
        {"Q", Talvex::FilteredLogger::kAllTypesFilter, 0, false},
        {"A.B", Talvex::FilteredLogger::kAllTypesFilter, 0, false},
    });
    logger_.AddConfig(config);

    const auto warnings = engineLog_.Messages(engine::LogLevel::Warning);
    // One warning covers the whole config and names a category once, although "A.B" occurs three
    // times.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "Output config 'Tests.TestConfig' contains duplicate categories:\nA.B\nQ\n"
              "First found category will be used and duplicates will be removed. "
              "Remove duplicates from config to get rid of this warning.");
    const auto configurations = logger_.OutputConfigurations();
    // Index 0 is the built-in configuration and index 1 the added one, whose five entries shrink
    // to two.
    ASSERT_EQ(configurations.size(), 2u);
    ASSERT_EQ(configurations[1].sortedCategories.size(), 2u);
    EXPECT_EQ(configurations[1].sortedCategories[0].category, "A.B");  // deepest first
    EXPECT_EQ(configurations[1].sortedCategories[1].category, "Q");

    A::B::Dup::Run(logger_, Severity::Info);
    A::B::Dup::Run(logger_, Severity::Error);
    const auto records = first_->Records();
    // The first "A.B" entry takes errors only, so Info is dropped. Had a later entry been kept,
    // there would be two records.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "from A.B.Dup.Run");
    EXPECT_EQ(records[0].severity, Severity::Error);
}

TEST_F(LoggerTest, SameConfigObjectTwiceIsIgnoredWithAWarning) {
    auto config = std::make_shared<TestConfig>("Tests.First");
    logger_.AddConfig(config);
    logger_.AddConfig(config);
    // The built-in configuration plus one. Identity is that of the object: two separate configs
    // naming the same output are both accepted.
    EXPECT_EQ(logger_.OutputConfigurations().size(), 2u);
    EXPECT_EQ(engineLog_.Messages(engine::LogLevel::Warning),
              std::vector<std::string>{"You are trying to load already loaded config."});
}

TEST_F(LoggerTest, DisablingConfigReplacesBuiltInOutputUntilRemoved) {
    const auto builtIn = logger_.BuiltInOutputConfiguration().config;
    auto disabling = std::make_shared<TestConfig>("Tests.First", Talvex::FilteredLogger::kAllTypesFilter, true);
    auto plain = std::make_shared<TestConfig>("Tests.Second");

    logger_.AddConfig(plain);
    // Adding an ordinary config makes the built-in one the default; it takes a config that
    // disables the built-in output to replace it in that role.
    EXPECT_EQ(logger_.DefaultOutputConfiguration()->config, builtIn);
    logger_.AddConfig(disabling);
    // A snapshot: later changes to the logger do not show in it, so it is fetched again after the
    // removal.
    auto list = logger_.OutputConfigurations();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].config, plain);
    EXPECT_EQ(list[1].config, disabling);
    EXPECT_EQ(logger_.DefaultOutputConfiguration()->config, disabling);

    logger_.Log("while disabled", 0, Severity::Info);
    EXPECT_TRUE(engineLog_.Lines().empty());
    EXPECT_TRUE(first_->Contains("while disabled"));
    EXPECT_TRUE(second_->Contains("while disabled"));

    // The built-in output comes back at the end of the list, behind plain, not at the front where
    // it began.
    logger_.RemoveConfig(disabling);
    list = logger_.OutputConfigurations();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].config, plain);
    EXPECT_EQ(list[1].config, builtIn);
    EXPECT_EQ(logger_.DefaultOutputConfiguration()->config, builtIn);
    logger_.Log("restored", 0, Severity::Info);
    ASSERT_EQ(engineLog_.Lines().size(), 1u);

    logger_.RemoveConfig(disabling);  // no longer present: nothing changes
    EXPECT_EQ(logger_.OutputConfigurations().size(), 2u);
}

TEST_F(LoggerTest, OutputsOfOneClassAreSharedAndMissingOutputsReceiveNothing) {
    int created = 0;
    // The factory refers to a local variable, so it must be unregistered before the test returns.
    // The checks in between are EXPECTs, which do not leave the function early.
    Talvex::FilteredLogger::OutputRegistry::Register("Tests.Counted", [&created] {
        ++created;
        return std::make_shared<RecordingOutput>();
    });
    auto one = std::make_shared<TestConfig>("Tests.Counted");
    auto two = std::make_shared<TestConfig>("Tests.Counted");
    auto missing = std::make_shared<TestConfig>("Tests.NoSuchOutput", Talvex::FilteredLogger::kAllTypesFilter, true);
    logger_.AddConfig(one);
    logger_.AddConfig(two);
    EXPECT_EQ(created, 1);
    const auto list = logger_.OutputConfigurations();
    // The built-in configuration holds index 0, so these are the two added configs, and they share
    // one output object.
    EXPECT_EQ(list[1].output, list[2].output);

    logger_.AddConfig(missing);
    // An unknown type name is no obstacle to adding the config; it stays in the list with a null
    // output.
    EXPECT_EQ(logger_.OutputConfigurations().back().output, nullptr);
    // The missing config has switched the built-in output off, so the full mask can rest on the
    // two counted configurations.
    EXPECT_EQ(logger_.DeliveryMask(), Talvex::FilteredLogger::kAllTypesFilter);
    Talvex::FilteredLogger::OutputRegistry::Unregister("Tests.Counted");
}

TEST_F(LoggerTest, BuildersRunOncePerAcceptingOutputOnly) {
    logger_.AddConfig(std::make_shared<TestConfig>("Tests.First", Talvex::FilteredLogger::kAllTypesFilter, true));
    logger_.AddConfig(std::make_shared<TestConfig>("Tests.Second",
                                                   Talvex::FilteredLogger::EvaluateSeverityFilter(false, false, true)));
    int calls = 0;
    auto builder = [&calls] {
        ++calls;
        return std::string("built");
    };
    logger_.Log(builder, 0, Severity::Info);
    // Info is accepted by the first output alone, so the builder runs once.
    EXPECT_EQ(calls, 1);
    logger_.Log(builder, 0, Severity::Error);
    // Both outputs take an error and the builder runs for each of them: 1 + 2 = 3. Formatted
    // messages differ, as they are built once and shared.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(first_->Messages(), (std::vector<std::string>{"built", "built"}));
    EXPECT_EQ(second_->Messages(), std::vector<std::string>{"built"});

    auto onlyErrors = std::make_shared<TestConfig>(
        "Tests.First", Talvex::FilteredLogger::EvaluateSeverityFilter(false, false, true), true);
    Logger errorsOnly;
    errorsOnly.AddConfig(onlyErrors);
    // A warning finds no taker in this logger, whose built-in output is disabled, so the count
    // stays at 3.
    errorsOnly.Log(builder, 0, Severity::Warning);
    EXPECT_EQ(calls, 3);
}

struct CountedText {
    // Points at the test's counter, because ToString is const and cannot change a plain member.
    int* calls;
    std::string ToString() const {
        ++*calls;
        return "counted";
    }
};

TEST_F(LoggerTest, FormatIsBuiltOnlyWhenAnOutputAcceptsIt) {
    auto config = std::make_shared<TestConfig>("Tests.First",
                                               Talvex::FilteredLogger::EvaluateSeverityFilter(false, true, true), true);
    logger_.AddConfig(config);
    logger_.AddConfig(std::make_shared<TestConfig>("Tests.Second",
                                                   Talvex::FilteredLogger::EvaluateSeverityFilter(false, true, false)));
    int calls = 0;
    const CountedText counted{&calls};
    MessageArgs args;
    args.format = "x={0}";
    args.arg1 = counted;
    // Goes together with arg1: the count tells the logger how many arguments are filled in.
    args.argsCount = 1;
    logger_.LogFormat(args, 0, Severity::Info);
    // First takes warnings and errors and Second warnings only, so nobody wants Info and the
    // argument is never turned into text.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(first_->Records().empty());
    logger_.LogFormat(args, 0, Severity::Warning);
    EXPECT_EQ(calls, 1);  // formatted once for both outputs
    EXPECT_EQ(first_->Messages(), std::vector<std::string>{"x=counted"});
    EXPECT_EQ(second_->Messages(), std::vector<std::string>{"x=counted"});

    MessageArgs noArgs;
    noArgs.format = "x={0} {{kept}}";
    logger_.LogFormat(noArgs, 0, Severity::Error);
    // Without arguments the format is delivered as it stands: {0} stays, and the doubled braces
    // are not reduced to single ones.
    EXPECT_EQ(first_->Messages().back(), "x={0} {{kept}}");
}

TEST_F(LoggerTest, CanDisplayLogUsesTheDefaultOrTheNamedConfiguration) {
    // Null, so the calls below name no categories of their own.
    const Talvex::FilteredLogger::CategoryNames* categories = nullptr;
    EXPECT_TRUE(logger_.CanDisplayLog(0, Severity::Info, categories));  // no default configuration yet

    auto errorsOnly = std::make_shared<TestConfig>(
        "Tests.First", Talvex::FilteredLogger::EvaluateSeverityFilter(false, false, true), true);
    auto infos = std::make_shared<TestConfig>("Tests.Second",
                                              Talvex::FilteredLogger::EvaluateSeverityFilter(true, false, false));
    logger_.AddConfig(infos);
    logger_.AddConfig(errorsOnly);
    // The default is now errorsOnly, because it disables the built-in output. That infos would
    // accept the message plays no part unless it is named, as in the calls after the next.
    EXPECT_FALSE(logger_.CanDisplayLog(0, Severity::Info, categories));
    EXPECT_TRUE(logger_.CanDisplayLog(0, Severity::Error, categories));
    EXPECT_TRUE(logger_.CanDisplayLog(infos, 0, Severity::Info, categories));
    EXPECT_FALSE(logger_.CanDisplayLog(infos, 0, Severity::Error, categories));
    auto unknown = std::make_shared<TestConfig>("Tests.First");
    // A config that was never added gets the answer true, the same as when there is no default
    // configuration.
    EXPECT_TRUE(logger_.CanDisplayLog(unknown, 0, Severity::Error, categories));

    // Caller-given categories are used as they are.
    auto categorized = std::make_shared<TestConfig>("Tests.First", Talvex::FilteredLogger::kAllTypesFilter, true);
    categorized->WithCategories({{"Net", Talvex::FilteredLogger::kAllTypesFilter, 3, false}});
    Logger withCategories;
    // Disabling the built-in output makes this config the default, so the calls below need not
    // name it.
    withCategories.AddConfig(categorized);
    const Talvex::FilteredLogger::CategoryNames net{"Net"};
    const Talvex::FilteredLogger::CategoryNames* given = &net;
    // The minimum itself is accepted: with a minimum of 3, priority 2 fails and 3 passes.
    EXPECT_FALSE(withCategories.CanDisplayLog(2, Severity::Info, given));
    EXPECT_TRUE(withCategories.CanDisplayLog(3, Severity::Info, given));
}

}  // namespace
