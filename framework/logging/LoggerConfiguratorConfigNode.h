#pragma once
// The "logger" configuration node: output and filters per build kind, and the category filters.
//
// Its file (logger.json in the configuration directory) holds any of these fields; a field that
// is missing keeps its default:
//   releaseBuildFilterSettings, devBuildFilterSettings, editorFilterSettings:
//       { "outputType": "Talvex.FilteredLogger.EngineLogOutput", "typeFilter": 6, "autogenerateCategories": true }
//   predefinedCategories: { "name": ..., "categories": [ CategoryConfig... ], "disableNameChanges": ..., ... }
//   customCategories: [ { "category": "Talvex.Privacy", "logTypeFilter": 4, "minimumPriority": 0 } ]
//   groupedCategories: [ { "name": ..., "categories": [ ... ] } ]
#include "framework/config/ConfigNodeReader.h"
#include "framework/logging/ILoggerOutputConfig.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Talvex::FilteredLogger {

struct BuildFilterSettings {
    // The output class's full name; former names are accepted too.
    std::string outputType;
    int typeFilter = kAllTypesFilter;
    bool autogenerateCategories = true;

    void Read(const ConfigNodeReader& reader);
};

struct CategoryGroup {
    std::string name = "New Group";
    std::vector<CategoryConfig> categories;
    // Editor locks.
    bool disableNameChanges = false;
    bool disableCategoriesChanges = false;

    void Read(const ConfigNodeReader& reader);
};

class LoggerConfiguratorConfigNode final : public ILoggerOutputConfig {
public:
    static constexpr const char* Key = "logger";
    static constexpr const char* DefaultFileName = "Logger Config Node";
    static constexpr const char* FullName = "Talvex.FilteredLogger.LoggerConfiguratorConfigNode";

    LoggerConfiguratorConfigNode();
    LoggerConfiguratorConfigNode(const LoggerConfiguratorConfigNode& other);
    LoggerConfiguratorConfigNode& operator=(const LoggerConfiguratorConfigNode& other);

    BuildFilterSettings releaseBuildFilterSettings;
    BuildFilterSettings devBuildFilterSettings;
    BuildFilterSettings editorFilterSettings;
    CategoryGroup predefinedCategories;
    std::vector<CategoryConfig> customCategories;
    std::vector<CategoryGroup> groupedCategories;

    void Read(const ConfigNodeReader& reader);
    // Rewrites output names stored under a former name to the current full name.
    void Validate();

    // The settings of the running build kind (release in a shipped build).
    const BuildFilterSettings& CurrentBuildFilterSettings() const;

    // The predefined group's entries, then the custom entries, then each group's in order; built
    // on first use.
    const std::vector<CategoryConfig>* Categories() const override;
    int TypeFilter() const override { return CurrentBuildFilterSettings().typeFilter; }
    std::string OutputProviderType() const override { return CurrentBuildFilterSettings().outputType; }
    bool DisableBuiltInOutput() const override { return true; }
    std::string ClassFullName() const override { return FullName; }

private:
    struct AllCategories {
        std::once_flag built;
        std::vector<CategoryConfig> entries;
    };
    mutable std::unique_ptr<AllCategories> allCategories_;
};

}  // namespace Talvex::FilteredLogger
