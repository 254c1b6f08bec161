#include "game/host/LevelPack.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string_view>

#include "engine/core/Log.h"
#include "framework/assets/IAssetsService.h"

namespace game {
namespace {

constexpr std::string_view kTemplateExtension = ".json";

// "level2" before "level10".
bool NaturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            std::string_view na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
            while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

}  // namespace

void LevelPack::Register(Talvex::Core& core) {
    core.services().Register<LevelPack>(std::make_shared<LevelPack>(), {}, kTypeName);
}

std::vector<std::string> LevelPack::LevelTemplatesIn(const std::vector<std::string>& entryNames) {
    std::vector<std::string> names;
    for (const std::string& entry : entryNames) {
        const std::string_view name = entry;
        if (!name.starts_with(kTemplateFolder) || !name.ends_with(kTemplateExtension)) continue;
        const std::string_view bare = name.substr(0, name.size() - kTemplateExtension.size());
        // Only templates directly in the folder are levels; deeper ones are their parts.
        if (bare.size() == std::string_view(kTemplateFolder).size() ||
            bare.substr(std::string_view(kTemplateFolder).size()).find('/') != std::string_view::npos)
            continue;
        names.emplace_back(bare);
    }
    std::sort(names.begin(), names.end(), NaturalLess);
    return names;
}

void LevelPack::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    const auto assets = Talvex::Core::GetService<Talvex::Assets::IAssetsService>();
    if (!assets) {
        engine::Log::Info("level pack: no assets service; playing the built-in levels");
        return;
    }
    std::shared_ptr<Talvex::Assets::BundleRequest> request;
    try {
        // The shipped asset server address is not a live one: the pack is fetched only from a
        // services address given to the host (a development or staging server); without one a
        // pack already on the device (packaged or cached) is still loaded.
        const Talvex::Core* core = Talvex::Core::Current();
        if ((!core || core->servicesUrl().empty()) && !assets->IsBundleUpToDate(kResource)) {
            engine::Log::Info("level pack: no services address and none on the device; playing the built-in levels");
            return;
        }
        loading_ = true;
        request = assets->LoadBundle(
            kResource, {}, [this](Talvex::Assets::BundleRequest& ended) { OnEnded(ended); },
            [this](Talvex::Assets::BundleRequest& updated) { progress_ = updated.Progress(); });
    } catch (const std::exception& error) {
        engine::Log::Warning("level pack: {}", error.what());
    }
    if (!request) {
        loading_ = false;
        engine::Log::Warning("level pack: no '{}' resource; playing the built-in levels", kResource);
        return;
    }
    // Kept while loading, for its handlers; it may already have ended inside the call.
    if (loading_) request_ = std::move(request);
}

void LevelPack::OnEnded(Talvex::Assets::BundleRequest& request) {
    loading_ = false;
    if (!request.IsSuccessful() || !request.Bundle) {
        // No network or no pack on the server is an ordinary start: the built-in levels are played.
        engine::Log::Info("level pack: not loaded ({}); playing the built-in levels", request.Error());
        return;
    }
    levelTemplates_ = LevelTemplatesIn(request.Bundle->EntryNames());
    progress_ = 1;
    engine::Log::Info("level pack: {} level(s) from '{}'", levelTemplates_.size(), request.Bundle->name());
    Loaded.Raise();
}

void LevelPack::Deinitialize() {
    // A load still running is aborted by the assets service later; it must not call back here.
    if (request_) request_->subscriptions.clear();
    request_.reset();
    initialized_ = false;
    loading_ = false;
}

}  // namespace game
