#pragma once
#include "framework/config/ConfigNodeReader.h"
#include "framework/logging/Severity.h"

#include <cstdint>
#include <string>

namespace Talvex::FilteredLogger {

// One filter entry: what a category (a dotted namespace, namespace.Class or namespace.Class.Method)
// lets through.
struct CategoryConfig {
    std::string category;
    int logTypeFilter = kAllTypesFilter;
    std::uint32_t minimumPriority = 0;
    // Entries the configuration editor must not change.
    bool readOnlyCategory = false;

    void Read(const ConfigNodeReader& reader) {
        reader.Field("category", category);
        reader.Field("logTypeFilter", logTypeFilter);
        reader.Field("minimumPriority", minimumPriority);
        reader.Field("readOnlyCategory", readOnlyCategory);
    }
};

}  // namespace Talvex::FilteredLogger
