#pragma once
#include <string>
#include <vector>

namespace Talvex {

// A cached spreadsheet index: sheet names with their identifiers (parallel lists).
struct GoogleSheetsCache {
    std::string url;
    std::vector<std::string> sheetsNames;
    std::vector<std::string> sheetsGuids;
    std::string preferredSheet;

    // The identifier of the first sheet named preferredSheet; empty when there is none.
    std::string PreferredSheetGuid() const;
};

}  // namespace Talvex
