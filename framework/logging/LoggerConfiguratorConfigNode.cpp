/*
 * Supplies the logger with one output name, one severity mask and one category list taken from
 * stored settings. The constructor sets defaults, Read passes the fields to the reader, and
 * Validate brings output names to their current form, so it belongs after Read. The output name
 * and mask are chosen by build kind on each call, while the category list is merged once and
 * cached. Category fields therefore have to be final before the first call to Categories.
 */
#include "framework/logging/LoggerConfiguratorConfigNode.h"

#include "framework/config/BuildKind.h"
#include "framework/logging/EngineLogOutput.h"
#include "framework/logging/OutputRegistry.h"

namespace Talvex::FilteredLogger {

void BuildFilterSettings::Read(const ConfigNodeReader& reader) {
    reader.Field("outputType", outputType);
    reader.Field("typeFilter", typeFilter);
    reader.Field("autogenerateCategories", autogenerateCategories);
}

void CategoryGroup::Read(const ConfigNodeReader& reader) {
    reader.Field("name", name);
    reader.Field("categories", categories);
    reader.Field("disableNameChanges", disableNameChanges);
    reader.Field("disableCategoriesChanges", disableCategoriesChanges);
}

// Release drops info messages by default: the flags false, true, true give 0 | 2 | 4 = 6, and 6 &
// 1 is 0. Development and editor builds start with every severity bit set.
LoggerConfiguratorConfigNode::LoggerConfiguratorConfigNode()
    : releaseBuildFilterSettings{EngineLogOutput::FullName, EvaluateSeverityFilter(false, true, true), true},
      devBuildFilterSettings{EngineLogOutput::FullName, kAllTypesFilter, true},
      editorFilterSettings{EngineLogOutput::FullName, kAllTypesFilter, true},
      predefinedCategories{"Predefined Categories", {}, true, true},
      allCategories_(std::make_unique<AllCategories>()) {}

// A copy gets its own category cache: the fields may change before it is first used.
LoggerConfiguratorConfigNode::LoggerConfiguratorConfigNode(const LoggerConfiguratorConfigNode& other)
    : ILoggerOutputConfig(other),
      releaseBuildFilterSettings(other.releaseBuildFilterSettings),
      devBuildFilterSettings(other.devBuildFilterSettings),
      editorFilterSettings(other.editorFilterSettings),
      predefinedCategories(other.predefinedCategories),
      customCategories(other.customCategories),
      groupedCategories(other.groupedCategories),
      allCategories_(std::make_unique<AllCategories>()) {}

// The cache is replaced because a once_flag can't be reset: keeping it would leave a list merged
// from the old fields in use. A pointer obtained earlier from Categories dangles after this.
LoggerConfiguratorConfigNode& LoggerConfiguratorConfigNode::operator=(const LoggerConfiguratorConfigNode& other) {
    if (this != &other) {
        releaseBuildFilterSettings = other.releaseBuildFilterSettings;
        devBuildFilterSettings = other.devBuildFilterSettings;
        editorFilterSettings = other.editorFilterSettings;
        predefinedCategories = other.predefinedCategories;
        customCategories = other.customCategories;
        groupedCategories = other.groupedCategories;
        allCategories_ = std::make_unique<AllCategories>();
    }
    return *this;
}

void LoggerConfiguratorConfigNode::Read(const ConfigNodeReader& reader) {
    reader.Field("releaseBuildFilterSettings", releaseBuildFilterSettings);
    reader.Field("devBuildFilterSettings", devBuildFilterSettings);
    reader.Field("editorFilterSettings", editorFilterSettings);
    reader.Field("predefinedCategories", predefinedCategories);
    reader.Field("customCategories", customCategories);
    reader.Field("groupedCategories", groupedCategories);
}

void LoggerConfiguratorConfigNode::Validate() {
    for (auto* settings : {&releaseBuildFilterSettings, &devBuildFilterSettings, &editorFilterSettings}) {
        // This former name is mapped without asking the registry. Resolve returns unknown names
        // unchanged, so the name of an output registered later survives.
        if (settings->outputType == EngineLogOutput::FormerName)
            settings->outputType = EngineLogOutput::FullName;
        else
            settings->outputType = OutputRegistry::Resolve(settings->outputType);
    }
}

const BuildFilterSettings& LoggerConfiguratorConfigNode::CurrentBuildFilterSettings() const {
    switch (CurrentBuildKind()) {
        case BuildKind::Release:
            return releaseBuildFilterSettings;
        case BuildKind::Development:
            return devBuildFilterSettings;
        case BuildKind::Editor:
            return editorFilterSettings;
    }
    return releaseBuildFilterSettings;
}

const std::vector<CategoryConfig>* LoggerConfiguratorConfigNode::Categories() const {
    // Concurrent first callers wait until one has merged the lists. With A predefined, B custom
    // and groups {C} and {D, E}, the result is A, B, C, D, E; duplicates stay in. If an allocation
    // throws, the flag stays unset and the next call starts over, its first assignment discarding
    // partial entries.
    std::call_once(allCategories_->built, [this] {
        auto& all = allCategories_->entries;
        all = predefinedCategories.categories;
        all.insert(all.end(), customCategories.begin(), customCategories.end());
        for (const auto& group : groupedCategories)
            all.insert(all.end(), group.categories.begin(), group.categories.end());
    });
    return &allCategories_->entries;
}

}  // namespace Talvex::FilteredLogger
