/*
 * Fetches the logger node from the configuration store and shares one immutable copy between this
 * loader and its callers. Load or Reload must have run before AutogenerateCategories can return
 * true, and the mutex guards the node pointer, not the store access.
 */
#include "framework/logging/LoggerConfiguratorOutputLoader.h"

#include "framework/config/ConfigurationStore.h"

namespace Talvex::FilteredLogger {
namespace {

std::shared_ptr<const LoggerConfiguratorConfigNode> ReadNode() {
    auto node = ConfigurationStore::Shared().GetDeserializedPropertyTree<LoggerConfiguratorConfigNode>(
        LoggerConfiguratorConfigNode::Key);
    if (!node) return nullptr;
    return std::make_shared<const LoggerConfiguratorConfigNode>(std::move(*node));
}

}  // namespace

LoggerOutputConfigPtr LoggerConfiguratorOutputLoader::Load() {
    auto node = ReadNode();
    std::lock_guard lock(mutex_);
    node_ = node;
    return node;
}

bool LoggerConfiguratorOutputLoader::AutogenerateCategories() const {
    std::lock_guard lock(mutex_);
    return node_ && node_->CurrentBuildFilterSettings().autogenerateCategories;
}

void LoggerConfiguratorOutputLoader::Reload() {
    ConfigurationStore::Shared().Reload();
    auto node = ReadNode();
    std::shared_ptr<const LoggerConfiguratorConfigNode> old;
    {
        std::lock_guard lock(mutex_);
        old = std::exchange(node_, node);
    }
    // Announced after the lock is released, since a listener that calls AutogenerateCategories
    // would otherwise lock the same non-recursive mutex again. Either pointer can be null.
    LoggerOutputConfigChangedFrom(node, old);
}

}  // namespace Talvex::FilteredLogger
