#pragma once
// The level pack: extra level templates delivered after installation as an engine bundle, the
// "levels" resource of the remote assets service (its "CoreAssets" node). Asked for once when the
// services start; while it loads, `IsLoading` and `Progress` feed a download bar; once loaded its
// templates are readable through the content loader like the built-in ones.
//
//   const auto pack = Talvex::Core::GetService<game::LevelPack>();
//   if (pack) for (const std::string& name : pack->LevelTemplates()) levels.push_back({name});
//
// The level manager reads the names when the scene loads and plays them after its built-in
// levels. Without the pack (no "levels" resource, no network, a refused bundle) the list is empty
// and the game plays the built-in levels only. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Notification.h"
#include "framework/config/CoreService.h"
#include "framework/host/Core.h"

namespace Talvex::Assets {
class BundleRequest;
}

namespace game {

class LevelPack final : public Talvex::ICoreServiceBase {
public:
    static constexpr const char* kTypeName = "LevelPack";
    // The resource asked of the assets service, and the folder of the pack's level templates.
    static constexpr const char* kResource = "levels";
    static constexpr const char* kTemplateFolder = "templates/levels/pack/";

    // Registers the pack with the host, after the assets service it asks.
    static void Register(Talvex::Core& core);

    bool IsInitialized() const override { return initialized_; }
    // Asks for the pack; the service is initialised at once and the pack arrives later.
    void Initialize() override;
    void Deinitialize() override;

    // The pack's level templates in play order (by name, numbers compared as numbers); empty
    // until the pack has loaded.
    const std::vector<std::string>& LevelTemplates() const { return levelTemplates_; }
    bool IsLoading() const { return loading_; }
    // 0..1 while loading; 1 once loaded.
    float Progress() const { return progress_; }
    // Raised once when the pack's templates have become readable.
    engine::Notification<> Loaded;

    // The level template names of a bundle's entries, in play order.
    static std::vector<std::string> LevelTemplatesIn(const std::vector<std::string>& entryNames);

private:
    void OnEnded(Talvex::Assets::BundleRequest& request);

    std::shared_ptr<Talvex::Assets::BundleRequest> request_;
    std::vector<std::string> levelTemplates_;
    bool initialized_ = false;
    bool loading_ = false;
    float progress_ = 0;
};

}  // namespace game
