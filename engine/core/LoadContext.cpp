/*
 * Sends content problems to the log and to an optional issue list, and queues object references
 * with the place that asked for them.
 */
#include "engine/core/LoadContext.h"

#include "engine/core/Log.h"

namespace engine {

void LoadContext::Report(std::string message) const {
    ContentIssue issue{file, objectPath, std::move(message)};
    Log::Warning("content: {}: {}: {}", issue.file, issue.path.empty() ? "/" : issue.path, issue.message);
    // Logging comes first because this move empties the issue.
    if (issues) issues->push_back(std::move(issue));
}

void LoadContext::AddReference(std::string path, std::string wanted, std::function<bool(GameObject*)> assign) {
    refs.push_back({std::move(path), objectPath + ": " + fieldPath, std::move(assign), std::move(wanted)});
}

}  // namespace engine
