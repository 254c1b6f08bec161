/*
 * Routes each message to the outputs of the configurations that accept it. The configuration set
 * lives in snapshots: a change copies the current list under writeMutex_, edits the copy and
 * publishes it, while the logging and query methods read the current snapshot without that lock.
 * Accepts decides by type filter and then by categories, which are derived from the calling
 * function only when a configuration needs them. Loaders supply configurations at construction and
 * report replacements through a handler. The built-in output leaves the list when a configuration
 * disables it and returns when the last such one is removed.
 */
#include "framework/logging/Logger.h"

#include "engine/core/Log.h"
#include "framework/logging/DefaultOutputConfig.h"
#include "framework/logging/OutputRegistry.h"

#include <algorithm>
#include <set>

namespace Talvex::FilteredLogger {
namespace {

// Counts levels: "Ads" is 1, and "Ads.Banner.Load" has two dots and is 3.
std::size_t Depth(std::string_view category) {
    return static_cast<std::size_t>(std::count(category.begin(), category.end(), '.')) + 1;
}

// Whole names only: a configured "Ads" does not match a message whose names hold just
// "Ads.Banner".
bool Contains(const CategoryNames& names, const std::string& category) {
    for (const auto& name : names)
        if (name.size() == category.size() && name == category) return true;
    return false;
}

}  // namespace

Logger::Logger(std::vector<std::unique_ptr<ILoggerOutputConfigLoader>> loaders, std::atomic<int>* publishedMask)
    : publishedMask_(publishedMask), loaders_(std::move(loaders)) {
    // The list is empty, so the already-loaded check cannot trigger and the result can be
    // dereferenced.
    builtInOutputConfiguration_ = *ProcessConfig(std::make_shared<DefaultOutputConfig>(), {});
    // Comes before the loaders because AddConfig starts from the current snapshot. No default
    // configuration is set yet, so CanDisplayLog answers true until the first change is published.
    Publish({builtInOutputConfiguration_}, std::nullopt);

    bool autogenerate = false;
    for (auto& loader : loaders_) {
        loader->SetConfigChangedHandler([this](LoggerOutputConfigPtr newConfig, LoggerOutputConfigPtr oldConfig) {
            OnLoaderConfigChanged(newConfig, oldConfig);
        });
        LoggerOutputConfigPtr config;
        try {
            config = loader->Load();
        } catch (const std::exception& e) {
            engine::Log::Error("Logger configuration loader failed: {}", e.what());
        }
        if (!config) continue;
        AddConfig(config);
        autogenerate = autogenerate || loader->AutogenerateCategories();
    }
    // On when there are no loaders at all, otherwise only if a loader that delivered a
    // configuration asks for it.
    SetAutogenerateCategories(loaders_.empty() || autogenerate);
}

Logger::~Logger() {
    // The handlers capture this; cleared first, they cannot call into a logger whose members are
    // being destroyed.
    for (auto& loader : loaders_) loader->SetConfigChangedHandler({});
}

// Turns a configuration into the resolved form the logging loops read, or returns nothing when
// list already holds the same object. It may log while AddConfig holds writeMutex_, which works
// because Log does not take that lock.
std::optional<OutputConfiguration> Logger::ProcessConfig(const LoggerOutputConfigPtr& config,
                                                         const std::vector<OutputConfiguration>& list) const {
    for (const auto& existing : list) {
        if (existing.config == config) {
            Log("You are trying to load already loaded config.", DefaultPriority, Severity::Warning);
            return std::nullopt;
        }
    }

    OutputConfiguration result;
    result.config = config;
    result.typeFilter = config->TypeFilter();
    result.outputType = OutputRegistry::Resolve(config->OutputProviderType());
    const auto sameType = std::find_if(list.begin(), list.end(),
                                       [&](const OutputConfiguration& c) { return c.outputType == result.outputType; });
    // Configurations naming the same output class share one instance. AddConfig drops the built-in
    // entry only after this step, so its output can be shared too.
    if (sameType != list.end() && sameType->output) {
        result.output = sameType->output;
    } else {
        result.output = OutputRegistry::Create(result.outputType);
        if (!result.output)
            engine::Log::Error("Logger output '{}' named by '{}' is not available; that configuration receives nothing",
                               result.outputType, config->ClassFullName());
    }

    if (const auto* categories = config->Categories()) {
        result.sortedCategories = *categories;
        // Deepest names first: "Ads", "Ads.Banner" becomes "Ads.Banner", "Ads", and Accepts meets
        // the most specific entry first. The sort has to be stable: equal names have equal depth,
        // so the one configured first stays first and survives the removal of duplicates below.
        std::stable_sort(
            result.sortedCategories.begin(), result.sortedCategories.end(),
            [](const CategoryConfig& a, const CategoryConfig& b) { return Depth(a.category) > Depth(b.category); });
        std::set<std::string, std::less<>> seen;
        std::vector<std::string> duplicates;
        std::vector<CategoryConfig> unique;
        unique.reserve(result.sortedCategories.size());
        for (auto& entry : result.sortedCategories) {
            if (seen.insert(entry.category).second) {
                unique.push_back(std::move(entry));
            } else if (std::find(duplicates.begin(), duplicates.end(), entry.category) == duplicates.end()) {
                duplicates.push_back(entry.category);
            }
        }
        if (!duplicates.empty()) {
            std::string text = "Output config '" + config->ClassFullName() + "' contains duplicate categories:\n";
            for (const auto& name : duplicates) text += name + "\n";
            text +=
                "First found category will be used and duplicates will be removed. "
                "Remove duplicates from config to get rid of this warning.";
            Log(text, DefaultPriority, Severity::Warning);
        }
        result.sortedCategories = std::move(unique);
    }
    return result;
}

// writeMutex_ is not held here, because a loader that announces a change comes back through
// RemoveConfig and AddConfig, which lock it.
void Logger::ReloadConfigurations() {
    for (auto& loader : loaders_) {
        try {
            loader->Reload();
        } catch (const std::exception& e) {
            engine::Log::Error("Logger configuration loader failed: {}", e.what());
        }
    }
}

void Logger::AddConfig(LoggerOutputConfigPtr config) {
    if (!config) return;
    std::lock_guard lock(writeMutex_);
    auto list = Current().configurations;
    auto processed = ProcessConfig(config, list);
    if (!processed) return;
    if (config->DisableBuiltInOutput()) {
        std::erase_if(list,
                      [&](const OutputConfiguration& c) { return c.config == builtInOutputConfiguration_.config; });
    }
    list.push_back(std::move(*processed));
    // Computed in its own statement, since the next one moves the list away.
    auto defaultConfiguration = UpdateDefaultOutputConfiguration(list);
    Publish(std::move(list), std::move(defaultConfiguration));
}

void Logger::RemoveConfig(const LoggerOutputConfigPtr& config) {
    if (!config) return;
    std::lock_guard lock(writeMutex_);
    auto list = Current().configurations;
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const OutputConfiguration& c) { return c.config == config; });
    if (it == list.end()) return;
    list.erase(it);
    if (config->DisableBuiltInOutput()) {
        // Of two configurations that disable the built-in output, removing one changes nothing
        // here; removing the second appends the built-in entry again.
        const bool stillDisabled = std::any_of(
            list.begin(), list.end(), [](const OutputConfiguration& c) { return c.config->DisableBuiltInOutput(); });
        const bool builtInPresent = std::any_of(list.begin(), list.end(), [&](const OutputConfiguration& c) {
            return c.config == builtInOutputConfiguration_.config;
        });
        if (!stillDisabled && !builtInPresent) list.push_back(builtInOutputConfiguration_);
    }
    auto defaultConfiguration = UpdateDefaultOutputConfiguration(list);
    Publish(std::move(list), std::move(defaultConfiguration));
}

std::optional<OutputConfiguration> Logger::UpdateDefaultOutputConfiguration(
    const std::vector<OutputConfiguration>& list) const {
    // In list order, so the earliest added of several disabling configurations becomes the
    // default.
    for (const auto& c : list)
        if (c.config->DisableBuiltInOutput()) return c;
    return builtInOutputConfiguration_;
}

void Logger::Publish(std::vector<OutputConfiguration> configurations,
                     std::optional<OutputConfiguration> defaultConfiguration) {
    auto snapshot = std::make_unique<Snapshot>();
    // Filters 1 and 6 give a mask of 7. A configuration without an output adds nothing, as it
    // could not deliver the message.
    for (const auto& c : configurations)
        if (c.output) snapshot->deliveryMask |= c.typeFilter;
    snapshot->configurations = std::move(configurations);
    snapshot->defaultConfiguration = std::move(defaultConfiguration);
    const Snapshot* published = snapshot.get();
    // Earlier snapshots are kept as well, since a thread may still be looping over one; each
    // change therefore adds one to the logger's memory.
    snapshots_.push_back(std::move(snapshot));
    current_.store(published, std::memory_order_release);
    if (publishedMask_) publishedMask_->store(published->deliveryMask, std::memory_order_release);
}

void Logger::OnLoaderConfigChanged(const LoggerOutputConfigPtr& newConfig, const LoggerOutputConfigPtr& oldConfig) {
    // Removal comes first: were both the same object, adding it would be refused as already loaded
    // and the removal would then leave none. Either pointer may be null, and that step then does
    // nothing.
    RemoveConfig(oldConfig);
    AddConfig(newConfig);
}

bool Logger::Accepts(const OutputConfiguration& configuration, std::uint32_t priority, Severity severity,
                     MessageCategories& categories) const {
    if (!FilteredLogger::Accepts(configuration.typeFilter, severity)) return false;
    if (configuration.sortedCategories.empty()) return true;
    // Done at most once per message: the logging loops pass the same MessageCategories for every
    // configuration, and resolved is set even when no names result.
    if (!categories.resolved) {
        categories.resolved = true;
        if (AutogenerateCategories() && categories.site)
            categories.names = CategoriesForFunction(categories.site->function_name());
    }
    // Without names no entry can match, so the type filter alone has decided.
    if (!categories.names || categories.names->empty()) return true;
    for (const auto& entry : configuration.sortedCategories) {
        // The first match is final. With "Ads.Banner" at minimum 5 ahead of "Ads" at 0, a message
        // carrying both names at priority 3 is refused and "Ads" is not consulted.
        if (Contains(*categories.names, entry.category))
            return FilteredLogger::Accepts(entry.logTypeFilter, severity) && priority >= entry.minimumPriority;
    }
    return true;
}

bool Logger::CanDisplayLog(std::uint32_t priority, Severity severity, const CategoryNames*& categories,
                           const std::source_location& site) const {
    const auto& snapshot = Current();
    if (!snapshot.defaultConfiguration) return true;
    // categories is both input and output: names passed in are used as they are and the site is
    // ignored, while a null is replaced by any derived names, so a second call can reuse them.
    MessageCategories message{categories, categories != nullptr, &site};
    const bool result = Accepts(*snapshot.defaultConfiguration, priority, severity, message);
    categories = message.names;
    return result;
}

bool Logger::CanDisplayLog(const LoggerOutputConfigPtr& outputConfig, std::uint32_t priority, Severity severity,
                           const CategoryNames*& categories, const std::source_location& site) const {
    const auto& snapshot = Current();
    for (const auto& c : snapshot.configurations) {
        if (c.config != outputConfig) continue;
        MessageCategories message{categories, categories != nullptr, &site};
        const bool result = Accepts(c, priority, severity, message);
        categories = message.names;
        return result;
    }
    // A configuration that is not active has no rule that could refuse the message.
    return true;
}

void Logger::Log(std::string_view message, std::uint32_t priority, Severity severity, const engine::Object* context,
                 const std::source_location& site) const {
    MessageCategories categories{nullptr, false, &site};
    for (const auto& c : Current().configurations) {
        if (c.output && Accepts(c, priority, severity, categories)) c.output->Log(message, priority, severity, context);
    }
}

void Logger::Log(MessageBuilder messageBuilder, std::uint32_t priority, Severity severity,
                 const engine::Object* context, const std::source_location& site) const {
    MessageCategories categories{nullptr, false, &site};
    for (const auto& c : Current().configurations) {
        if (c.output && Accepts(c, priority, severity, categories)) {
            // Built inside the loop: two accepting configurations run the builder twice, and its
            // side effects repeat.
            const std::string text = messageBuilder();
            c.output->Log(text, priority, severity, context);
        }
    }
}

void Logger::LogFormat(const MessageArgs& messageArgs, std::uint32_t priority, Severity severity,
                       const engine::Object* context, const std::source_location& site) const {
    MessageCategories categories{nullptr, false, &site};
    FormatBuffer text;
    // A separate flag, because an empty text is a valid result and must not cause formatting
    // again.
    bool formatted = false;
    for (const auto& c : Current().configurations) {
        if (!c.output || !Accepts(c, priority, severity, categories)) continue;
        if (!formatted) {
            messageArgs.FormatTo(text);
            formatted = true;
        }
        c.output->Log(std::string_view(text.data(), text.size()), priority, severity, context);
    }
}

// Returns a copy, which later configuration changes do not touch.
std::vector<OutputConfiguration> Logger::OutputConfigurations() const { return Current().configurations; }

std::optional<OutputConfiguration> Logger::DefaultOutputConfiguration() const { return Current().defaultConfiguration; }

int Logger::DeliveryMask() const { return Current().deliveryMask; }

}  // namespace Talvex::FilteredLogger
