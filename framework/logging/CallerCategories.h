#pragma once
// Categories of a message, derived from the function that logged it.
//
// The call site comes from std::source_location; its function name ("void
// Talvex::Privacy::ConsentService::Ask(int)" with GCC) gives the qualified name
// Talvex.Privacy.ConsentService.Ask, whose dotted prefixes are the categories:
// Talvex, Talvex.Privacy, Talvex.Privacy.ConsentService, Talvex.Privacy.ConsentService.Ask.
// A function of a class without a namespace (Type::Run) gives only the class name; a function at
// global scope gives none. Template arguments are dropped; code inside a lambda counts as the
// enclosing function.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Talvex::FilteredLogger {

using CategoryNames = std::vector<std::string>;

// "Talvex.Privacy.ConsentService.Ask" from a compiler's function signature; nullopt when the
// signature names no function.
std::optional<std::string> QualifiedNameFromSignature(std::string_view signature);

// The dotted prefixes described above; empty for a name of one part.
CategoryNames CategoriesFromQualifiedName(std::string_view qualifiedName);

// Categories for a call site, derived once per function and cached (safe from any thread). The
// result stays valid for the process's lifetime. nullptr when the function yields no categories or
// belongs to the facade (Talvex.Log) or the logger (Talvex.FilteredLogger.Logger) itself.
const CategoryNames* CategoriesForFunction(const char* functionSignature);

}  // namespace Talvex::FilteredLogger
