/*
 * Reads the "logger" node from a temporary configuration directory and checks how it becomes
 * logger settings. The fixture points the global configuration store at that directory, and a test
 * writes logger.json before asking for the node. From there the tests follow the settings through
 * the node's getters, the loader, the service and finally a Logger that picks up reloads. The
 * directory and the build kind are process-wide state, so the fixture restores both.
 */
#include "framework/logging/LoggerConfiguratorConfigNode.h"

#include "framework/config/BuildKind.h"
#include "framework/host/Core.h"
#include "framework/logging/EngineLogOutput.h"
#include "framework/logging/Logger.h"
#include "framework/logging/LoggerConfiguratorOutputLoader.h"
#include "framework/logging/LoggerConfiguratorService.h"
#include "tests/framework/logging/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <fstream>

using namespace logging_test;
using Talvex::BuildKind;
using Talvex::FilteredLogger::LoggerConfiguratorConfigNode;
using Talvex::FilteredLogger::LoggerConfiguratorOutputLoader;

namespace {

// Each test gets its own fixture, and with it an empty directory and an empty engine log record.
class LoggerNodeTest : public ::testing::Test {
protected:
    LoggerNodeTest() { Talvex::Core::Config().SetDirectory(dir_.path()); }
    // The body runs before the members are destroyed, so the store has left the temporary
    // directory by the time dir_ goes away.
    ~LoggerNodeTest() override {
        Talvex::Core::Config().SetDirectory(Talvex::ConfigurationStore::DefaultDirectory());
        Talvex::SetCurrentBuildKind(savedKind_);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    void WriteNode(const std::string& text) { std::ofstream(dir_ / "logger.json") << text; }

    testing_support::TempDir dir_{"tp-logger-node"};
    // Initialised before the test body runs, so it holds the kind from before the test changed it.
    BuildKind savedKind_ = Talvex::CurrentBuildKind();
    EngineLogCapture engineLog_;
};

TEST_F(LoggerNodeTest, DefaultsMatchTheShippedNode) {
    const LoggerConfiguratorConfigNode defaults;
    EXPECT_EQ(defaults.releaseBuildFilterSettings.typeFilter, 6);
    EXPECT_EQ(defaults.devBuildFilterSettings.typeFilter, Talvex::FilteredLogger::kAllTypesFilter);
    EXPECT_EQ(defaults.editorFilterSettings.outputType, Talvex::FilteredLogger::EngineLogOutput::FullName);
    EXPECT_EQ(defaults.predefinedCategories.name, "Predefined Categories");
    EXPECT_TRUE(defaults.predefinedCategories.disableNameChanges);
    EXPECT_TRUE(defaults.DisableBuiltInOutput());

    // Leaves the temporary directory to read the node from the default one; comparing it with a
    // default-constructed node keeps the two in step.
    Talvex::Core::Config().SetDirectory(Talvex::ConfigurationStore::DefaultDirectory());
    const auto shipped = Talvex::Core::Config().GetDeserializedPropertyTree<LoggerConfiguratorConfigNode>("logger");
    ASSERT_TRUE(shipped);
    for (BuildKind kind : {BuildKind::Release, BuildKind::Development, BuildKind::Editor}) {
        // The getters look up the current build kind when called, so one pair of nodes can be
        // compared under three kinds.
        Talvex::SetCurrentBuildKind(kind);
        EXPECT_EQ(shipped->TypeFilter(), defaults.TypeFilter());
        EXPECT_EQ(shipped->OutputProviderType(), defaults.OutputProviderType());
    }
    EXPECT_TRUE(shipped->Categories()->empty());
    EXPECT_TRUE(engineLog_.Lines().empty());
}

TEST_F(LoggerNodeTest, SettingsFollowTheBuildKindAndFormerNamesAreRewritten) {
    WriteNode(R"({
      "releaseBuildFilterSettings": {"outputType": "FilteredLogger.EngineLogOutput", "typeFilter": 4},
      "devBuildFilterSettings": {"outputType": "FilteredLogger.ConsoleOutput", "typeFilter": 3, "autogenerateCategories": false}
    })");
    const auto node = Talvex::Core::Config().GetDeserializedPropertyTree<LoggerConfiguratorConfigNode>("logger");
    ASSERT_TRUE(node);
    Talvex::SetCurrentBuildKind(BuildKind::Release);
    EXPECT_EQ(node->TypeFilter(), 4);
    // The file says "FilteredLogger.EngineLogOutput"; the node answers with the "Talvex." prefix
    // added, so older files still name a known output.
    EXPECT_EQ(node->OutputProviderType(), "Talvex.FilteredLogger.EngineLogOutput");
    Talvex::SetCurrentBuildKind(BuildKind::Development);
    EXPECT_EQ(node->TypeFilter(), 3);
    EXPECT_EQ(node->OutputProviderType(), "Talvex.FilteredLogger.ConsoleOutput");
    EXPECT_FALSE(node->CurrentBuildFilterSettings().autogenerateCategories);
    Talvex::SetCurrentBuildKind(BuildKind::Editor);
    // The file has no editor settings, so the defaults of the node apply.
    EXPECT_EQ(node->TypeFilter(), Talvex::FilteredLogger::kAllTypesFilter);
}

TEST_F(LoggerNodeTest, CategoriesArePredefinedThenCustomThenGroups) {
    WriteNode(R"({
      "predefinedCategories": {"categories": [{"category": "P"}]},
      "customCategories": [{"category": "C1", "logTypeFilter": 4, "minimumPriority": 2}, {"category": "C2"}],
      "groupedCategories": [{"name": "G", "categories": [{"category": "G1"}]}, {"categories": [{"category": "G2"}]}]
    })");
    const auto node = Talvex::Core::Config().GetDeserializedPropertyTree<LoggerConfiguratorConfigNode>("logger");
    ASSERT_TRUE(node);
    std::vector<std::string> names;
    for (const auto& c : *node->Categories()) names.push_back(c.category);
    // The order comes from the kind of list, not from the file's layout, and groups are flattened
    // in sequence. It matters because a logger keeps the first of two entries with the same
    // category.
    EXPECT_EQ(names, (std::vector<std::string>{"P", "C1", "C2", "G1", "G2"}));
    // Index 1 is C1, since the single predefined entry P takes index 0.
    EXPECT_EQ((*node->Categories())[1].logTypeFilter, 4);
    EXPECT_EQ((*node->Categories())[1].minimumPriority, 2u);
    // The second group has no name in the file and keeps the default, just as the predefined group
    // does below.
    EXPECT_EQ(node->groupedCategories[1].name, "New Group");
    EXPECT_EQ(node->predefinedCategories.name, "Predefined Categories");
}

TEST_F(LoggerNodeTest, LoaderGivesTheNodeOrNothing) {
    // No file has been written yet: the result is null and autogeneration is off.
    LoggerConfiguratorOutputLoader absent;
    EXPECT_EQ(absent.Load(), nullptr);
    EXPECT_FALSE(absent.AutogenerateCategories());

    WriteNode("{ this is not json");
    // The store was already asked for this node while the file was absent, so it is told to read
    // again.
    Talvex::Core::Config().Reload();
    LoggerConfiguratorOutputLoader malformed;
    EXPECT_EQ(malformed.Load(), nullptr);
    // One error in total for the absent and the malformed file together.
    ASSERT_EQ(engineLog_.Messages(engine::LogLevel::Error).size(), 1u);

    WriteNode(R"({"devBuildFilterSettings": {"autogenerateCategories": true}})");
    Talvex::Core::Config().Reload();
    // The file sets autogeneration for development builds alone, so that kind must be current when
    // the loader is asked.
    Talvex::SetCurrentBuildKind(BuildKind::Development);
    LoggerConfiguratorOutputLoader present;
    EXPECT_NE(present.Load(), nullptr);
    EXPECT_TRUE(present.AutogenerateCategories());

    Talvex::FilteredLogger::LoggerConfiguratorService service;
    bool succeeded = false;
    service.Initialize([&](bool success) { succeeded = success; });
    // Checked right after Initialize returns, so the callback has to run within that call.
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(service.IsInitialized());
    EXPECT_NE(service.LoggerOutputConfig(), nullptr);
}

TEST_F(LoggerNodeTest, LoggerBuiltFromTheNodeAndReplacedOnReload) {
    auto recorder = std::make_shared<RecordingOutput>();
    RegisterRecorder("Tests.NodeOutput", recorder);
    Talvex::SetCurrentBuildKind(BuildKind::Release);
    WriteNode(R"({"releaseBuildFilterSettings": {"outputType": "Tests.NodeOutput", "typeFilter": 6}})");

    std::vector<std::unique_ptr<Talvex::FilteredLogger::ILoggerOutputConfigLoader>> loaders;
    auto loader = std::make_unique<LoggerConfiguratorOutputLoader>();
    // Ownership moves into the logger below; this raw pointer is good only while the logger keeps
    // its loaders.
    auto* loaderPtr = loader.get();
    loaders.push_back(std::move(loader));
    // The constructor loads the configuration, so the recorder, the build kind and the file must
    // be in place before it.
    Talvex::FilteredLogger::Logger logger(std::move(loaders));

    ASSERT_EQ(logger.OutputConfigurations().size(), 1u);  // the node replaced the built-in output
    EXPECT_TRUE(logger.AutogenerateCategories());
    // The built-in output takes all severities, so a mask of 6 also shows that it is no longer in
    // the list.
    EXPECT_EQ(logger.DeliveryMask(), 6);
    logger.Log("info", 0, Severity::Info);
    logger.Log("warning", 0, Severity::Warning);
    EXPECT_EQ(recorder->Messages(), std::vector<std::string>{"warning"});
    EXPECT_TRUE(engineLog_.Lines().empty());

    WriteNode(R"({"releaseBuildFilterSettings": {"outputType": "Tests.NodeOutput", "typeFilter": 7}})");
    // The loader passes the new node on to the logger, which swaps it for the old one; had it been
    // added instead, the list would hold two.
    loaderPtr->Reload();
    ASSERT_EQ(logger.OutputConfigurations().size(), 1u);
    logger.Log("info again", 0, Severity::Info);
    // Filter 6 dropped Info above, while 7 lets it through.
    EXPECT_EQ(recorder->Messages().back(), "info again");

    std::filesystem::remove(dir_ / "logger.json");
    loaderPtr->Reload();  // the node is gone: the built-in output returns
    ASSERT_EQ(logger.OutputConfigurations().size(), 1u);
    // Compares pointers: it is the same built-in config object, not an equal one.
    EXPECT_EQ(logger.OutputConfigurations()[0].config, logger.BuiltInOutputConfiguration().config);
}

}  // namespace
