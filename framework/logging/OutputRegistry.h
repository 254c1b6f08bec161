#pragma once
// Output classes by full name, so configurations (and configuration files) can name their output.
// EngineLogOutput and ConsoleOutput are always present; register further outputs before the
// configurations that name them are added.
#include "framework/logging/ILoggerOutput.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Talvex::FilteredLogger {

class OutputRegistry {
public:
    using Factory = std::function<std::shared_ptr<ILoggerOutput>()>;

    // Replaces an earlier registration of the same name. formerNames resolve to fullName.
    static void Register(std::string fullName, Factory factory, std::vector<std::string> formerNames = {});
    static void Unregister(std::string_view fullName);

    // The current full name for a name or former name; the name itself when unknown.
    static std::string Resolve(std::string_view name);
    // A new instance, or nullptr when the name is unknown or the factory fails.
    static std::shared_ptr<ILoggerOutput> Create(std::string_view name);
};

}  // namespace Talvex::FilteredLogger
