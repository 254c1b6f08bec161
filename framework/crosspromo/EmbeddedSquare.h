#pragma once
// A cross-promotion advert that plays the promoted game's video inside the game's own interface:
// the game hands it the name of a render texture, a host scene object and a handler, and the square
// plays its downloaded video into that texture through a video player on the host, moves on to the
// next advert of its placement when a video ends and reacts to taps as the "CrossPromo" node's
// `behaviourOnClick` says.
//
//   auto square = promo->GetAd<EmbeddedSquare>("default");
//   if (square) square->Show("promo_square", &hostObject, [](EmbeddedSquare&) { hide the picture });
//
// Playback and every state change happen on the main thread; Show may be called from another
// thread and hands the work over. Once hidden the object is spent.
//
// Impressions: an advert's impression is reported when its first picture reaches the player (once
// per advert shown), not when playback is asked for, so an advert whose video cannot be decoded,
// and that nobody saw, is never reported and does not move the placement's rotation on. With
// `AutoExecuteImpression` false the square reports nothing itself and Impress() reports instead.
//
// A video that cannot be played ends its advert: the square moves on to the next ready advert once;
// when that is the same file or fails too, the square hides and tells its handler. The cached copy
// of a video that failed is deleted through the assets service, so it is fetched anew next time.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "framework/crosspromo/AdData.h"
#include "framework/crosspromo/AdObjectCore.h"
#include "framework/crosspromo/CrossPromoConfigNode.h"
#include "framework/crosspromo/IAd.h"
#include "framework/privacy/Future.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine
namespace engine::media {
class VideoPlayer;
}
namespace Talvex::Assets {
class IAssetsService;
}

namespace Talvex::CrossPromo {

class EmbeddedSquare;

// What a square reaches outside itself; every empty member reaches the services registered with the
// host at the time of the call.
struct EmbeddedSquareServices {
    // Impressions and clicks.
    AdDispatch dispatch;
    // The next advert of a placement (the cross-promotion service's GetAd).
    std::function<std::shared_ptr<IAd>(const std::string& placement)> nextAd;
    // Moves the placement's rotation past the current advert without an impression (the service's
    // square controller's AdvanceQueue).
    std::function<void(const std::string& placement)> passOver;
    // The assets service the cached copies of failed videos are deleted through.
    std::function<Assets::IAssetsService*()> assets;
    // The configured tap behaviour; nothing (no node) means ShowNextVideo.
    std::function<std::optional<EmbeddedSquareBehaviourOnClick>()> behaviourOnClick;
};

class EmbeddedSquare final : public IAd, public std::enable_shared_from_this<EmbeddedSquare> {
public:
    using HideHandler = std::function<void(EmbeddedSquare&)>;

    EmbeddedSquare(std::string assetUrl, DisplayedAdInfo info);
    ~EmbeddedSquare() override;

    // Starts playback into `targetTexture` on a player attached to `host`.
    void Show(std::string targetTexture, engine::GameObject* host, HideHandler hideElementDisplayingAdHandler);
    // Replaces the advert with the next one of the same placement, or hides when there is none.
    void Next();

    // Not supported: a square needs a target texture and a host (reported as an error).
    void Show() override;
    void Click() override;
    void Hide() override;
    void Destroy() override;
    void Impress() override;

    bool AutoExecuteImpression = true;
    bool AutoDisplayNextCreation = true;
    bool LoopCreationInManualMode = true;

    const std::string& assetUrl() const { return assetUrl_; }
    bool isVideo() const { return isVideo_; }
    bool isDestroyed() const { return isDestroyed_; }
    const DisplayedAdInfo& currentlyDisplayedAdInfo() const { return currentlyDisplayedAdInfo_; }
    engine::media::VideoPlayer* videoPlayer() const;

    // The address the video was downloaded from: the key of its cached copy.
    const std::string& remoteAssetUrl() const { return remoteAssetUrl_; }
    void SetRemoteAssetUrl(std::string url) { remoteAssetUrl_ = std::move(url); }
    void SetServices(EmbeddedSquareServices services) { services_ = std::move(services); }
    // Whether a click dispatch is still running (taps are ignored meanwhile).
    bool isClickRunning() const { return currentClickTask_.has_value(); }
    // Whether the current advert's first picture arrived (its impression is reported then).
    bool hasShownPicture() const { return pictureShown_; }

    // Per frame, from the watch on the host: notices the current advert's first picture.
    void NoticePicture();

private:
    void ShowOnMainThread(std::string targetTexture, engine::GameObject* host, HideHandler handler);
    void InternalShow();
    void OnVideoEnded();
    void OnVideoFailed(const std::string& error);
    // The next square of the placement, or null.
    std::shared_ptr<EmbeddedSquare> TakeNext();
    void Adopt(const EmbeddedSquare& next);
    void ReportImpression();
    void DeleteCachedCreative();
    void PassOver();
    EmbeddedSquareBehaviourOnClick BehaviourOnClick() const;
    // False (after reporting the disposed-ad error) once the object is spent.
    bool CheckUsable() const;
    void Release();

    std::string assetUrl_;
    std::string remoteAssetUrl_;
    bool isVideo_ = true;
    DisplayedAdInfo currentlyDisplayedAdInfo_;
    std::atomic<bool> isDestroyed_{false};  // also read by a Show from another thread
    EmbeddedSquareServices services_;

    engine::Ref<engine::GameObject> host_;
    std::string targetTexture_;
    HideHandler hideElementDisplayingAd_;
    engine::Ref<engine::media::VideoPlayer> videoPlayer_;
    engine::Ref<engine::Component> watch_;
    engine::Subscription endSubscription_;
    engine::Subscription errorSubscription_;
    std::optional<Privacy::Future<void>> currentClickTask_;

    std::uint64_t serialAtShow_ = 0;  // the player's picture serial when the current advert started
    bool pictureShown_ = false;
    int failuresInARow_ = 0;
};

}  // namespace Talvex::CrossPromo
