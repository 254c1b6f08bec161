/*
 * Keeps the loaded bundles and runs the background loads that feed them. Registering a bundle adds
 * it to one process-wide list and gives Content a provider that looks files up in it; the provider
 * number is stored beside the bundle so that unloading can withdraw both together. A BundleLoad
 * reads its file on its own thread, publishes the result through done_, and touches the registry
 * only in Take, on the caller's thread.
 */
#include "engine/core/Bundle.h"

#include "engine/core/Content.h"
#include "engine/core/ProcessState.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

struct Loaded {
    std::shared_ptr<Bundle> bundle;
    int provider = 0;
};

std::vector<Loaded>& Bundles() {
    static std::vector<Loaded> bundles;
    return bundles;
}

const ProcessState::Entry kReset{"engine.bundles", [] {
                                     for (auto& loaded : Bundles()) Content::RemoveProvider(loaded.provider);
                                     Bundles().clear();
                                 }};

}  // namespace

bool BundleRegistry::Register(std::shared_ptr<Bundle> bundle, std::string* error) {
    if (!bundle) {
        if (error) *error = "no bundle";
        return false;
    }
    if (Find(bundle->name())) {
        if (error) *error = "a bundle named " + bundle->name() + " is loaded already";
        return false;
    }
    // The provider holds the bundle weakly: once unloaded it serves nothing, whoever still holds it.
    std::weak_ptr<Bundle> weak = bundle;
    const int provider = Content::AddProvider([weak](std::string_view path) -> std::optional<std::string> {
        auto held = weak.lock();
        if (!held) return std::nullopt;
        auto entry = held->Entry(path);
        if (!entry) return std::nullopt;
        return *entry;
    });
    Bundles().push_back({std::move(bundle), provider});
    return true;
}

std::shared_ptr<Bundle> BundleRegistry::Find(std::string_view name) {
    for (const auto& loaded : Bundles())
        if (loaded.bundle->name() == name) return loaded.bundle;
    return nullptr;
}

bool BundleRegistry::Unload(std::string_view name) {
    auto& bundles = Bundles();
    const auto it = std::find_if(bundles.begin(), bundles.end(),
                                 [&](const Loaded& loaded) { return loaded.bundle->name() == name; });
    if (it == bundles.end()) return false;
    Content::RemoveProvider(it->provider);
    bundles.erase(it);
    return true;
}

std::vector<std::string> BundleRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& loaded : Bundles()) names.push_back(loaded.bundle->name());
    return names;
}

void BundleRegistry::Clear() {
    for (auto& loaded : Bundles()) Content::RemoveProvider(loaded.provider);
    Bundles().clear();
}

std::shared_ptr<BundleLoad> BundleLoad::Start(std::filesystem::path path, BundleLimits limits) {
    auto load = std::shared_ptr<BundleLoad>(new BundleLoad());
    // The thread gets a raw pointer, not a shared one: the destructor joins the thread, so the
    // object outlives it, and the last owner can never be the thread itself, which could not join
    // itself.
    load->thread_ = std::thread(
        [raw = load.get(), path = std::move(path), limits]() mutable { raw->Run(std::move(path), limits); });
    return load;
}

BundleLoad::~BundleLoad() {
    aborted_ = true;
    if (thread_.joinable()) thread_.join();
}

void BundleLoad::Run(std::filesystem::path path, BundleLimits limits) {
    progress_ = 0.1f;
    // The flag is looked at only here, so an abort during FromFile waits for it to finish and its
    // result is then discarded.
    auto opened = aborted_ ? Bundle::Opened{nullptr, "the load was aborted"} : Bundle::FromFile(path, limits);
    result_ = std::move(opened);
    progress_ = 1.0f;
    // Set last: a reader that sees done_ true also sees result_ complete.
    done_ = true;
}

std::shared_ptr<Bundle> BundleLoad::Take(std::string* error) {
    if (!done_ || taken_) {
        if (error) *error = taken_ ? "the bundle was taken already" : "the load has not finished";
        return nullptr;
    }
    // Marked before the outcome is known, so a refused load cannot be taken again and its reason
    // is given once.
    taken_ = true;
    if (thread_.joinable()) thread_.join();
    if (aborted_) {
        if (error) *error = "the load was aborted";
        return nullptr;
    }
    if (!result_.bundle) {
        if (error) *error = result_.error;
        return nullptr;
    }
    std::string refused;
    if (!BundleRegistry::Register(result_.bundle, &refused)) {
        if (error) *error = refused;
        return nullptr;
    }
    return std::move(result_.bundle);
}

void BundleLoad::Abort() {
    aborted_ = true;
    // Joining first makes sure Run no longer writes result_ when it is cleared. done_ is true by
    // then, so a first Take afterwards reports the abort.
    if (thread_.joinable()) thread_.join();
    result_ = {};
}

}  // namespace engine
