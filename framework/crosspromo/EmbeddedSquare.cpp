/*
 * Plays one advert after another through a single video player on the game's host object. Show
 * checks its arguments and reaches ShowOnMainThread, which stores the target and calls
 * InternalShow to start the current advert. From then on the player's end and error events, the
 * per-frame watch and taps drive the square. Moving on copies the next advert's data into this
 * same object and runs InternalShow again, so the host, texture and handler given to Show stay in
 * force. Hide is final: it marks the square destroyed before anything else is torn down.
 */
#include "framework/crosspromo/EmbeddedSquare.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/VideoPlayer.h"
#include "framework/assets/IAssetsService.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "framework/utility/Exceptions.h"
#include "framework/utility/ThreadUtility.h"

namespace Talvex::CrossPromo {
namespace {

// Sits on the host next to the player and tells the square, after the player's own update, that a
// frame went by, so the square notices its advert's first picture.
class EmbeddedSquareWatch final : public engine::Component {
public:
    // Held weakly, so a watch still on the host does not keep a dropped square alive.
    explicit EmbeddedSquareWatch(std::weak_ptr<EmbeddedSquare> square) : square_(std::move(square)) {}
    void LateUpdate() override {
        if (auto square = square_.lock()) square->NoticePicture();
    }

private:
    std::weak_ptr<EmbeddedSquare> square_;
};

void ReportMissing(const char* name) {
    Exceptions::Throw(std::invalid_argument(std::string("Value cannot be null. (Parameter '") + name + "')"));
}

}  // namespace

EmbeddedSquare::EmbeddedSquare(std::string assetUrl, DisplayedAdInfo info)
    : assetUrl_(std::move(assetUrl)), currentlyDisplayedAdInfo_(std::move(info)) {}

EmbeddedSquare::~EmbeddedSquare() {
    // A square dropped while showing takes its player with it; the game's handler is not called.
    if (!isDestroyed_) Release();
}

engine::media::VideoPlayer* EmbeddedSquare::videoPlayer() const { return videoPlayer_.get(); }

// Callers must still act on the false result, as Click and Hide do by returning, so a spent square
// starts nothing.
bool EmbeddedSquare::CheckUsable() const {
    if (!isDestroyed_) return true;
    Exceptions::Throw(std::logic_error(AdObjectCore::kDisposedMessage));
    return false;
}

// A spent square also raises ShowFailed, whereas a missing argument is only reported. In both
// cases the state stays as it was.
void EmbeddedSquare::Show(std::string targetTexture, engine::GameObject* host, HideHandler handler) {
    if (!CheckUsable()) {
        ShowFailed.Raise();
        return;
    }
    if (!handler) return ReportMissing("hideElementDisplayingAdHandler");
    if (!host) return ReportMissing("host");
    if (targetTexture.empty()) return ReportMissing("targetTexture");
    if (ThreadUtility::IsMainThread()) {
        ShowOnMainThread(std::move(targetTexture), host, std::move(handler));
        return;
    }
    // The host is the scene's: it is reached on the main thread only, through a handle that reads
    // empty if the object went meanwhile.
    ThreadUtility::ExecuteOnMainThread([self = weak_from_this(), targetTexture = std::move(targetTexture),
                                        host = engine::Ref<engine::GameObject>(host),
                                        handler = std::move(handler)]() mutable {
        auto square = self.lock();
        // The square may have been dropped or hidden while the call was queued; the request then
        // lapses silently.
        if (!square || square->isDestroyed_) return;
        engine::GameObject* alive = host.get();
        if (!alive) return ReportMissing("host");
        square->ShowOnMainThread(std::move(targetTexture), alive, std::move(handler));
    });
}

void EmbeddedSquare::ShowOnMainThread(std::string targetTexture, engine::GameObject* host, HideHandler handler) {
    // Showing again on the same host keeps the existing player and only replaces the texture,
    // handler and video.
    if (host_.get() != host && videoPlayer_) {
        // A new host: the player of the old one goes.
        Release();
    }
    host_ = engine::Ref<engine::GameObject>(host);
    targetTexture_ = std::move(targetTexture);
    hideElementDisplayingAd_ = std::move(handler);
    InternalShow();
}

// Runs for each advert, on first show and on each move to another. The player and watch are
// created only when absent, while the texture, subscriptions, looping and picture state are set
// again before the new address is given to the player.
void EmbeddedSquare::InternalShow() {
    engine::GameObject* host = host_.get();
    if (!host) {
        Log::Warning("[CP] The embedded square's host object is gone; hiding it.");
        Hide();
        return;
    }
    engine::media::VideoPlayer* player = videoPlayer_.get();
    if (!player) {
        player = host->AddComponent<engine::media::VideoPlayer>();
        videoPlayer_ = engine::Ref<engine::media::VideoPlayer>(player);
    }
    if (!watch_) watch_ = engine::Ref<engine::Component>(host->AddComponent<EmbeddedSquareWatch>(weak_from_this()));
    player->targetTexture = targetTexture_;
    endSubscription_ = player->loopPointReached.Subscribe([this](engine::media::VideoPlayer&) { OnVideoEnded(); });
    errorSubscription_ = player->errorReceived.Subscribe(
        [this](engine::media::VideoPlayer&, const std::string& error) { OnVideoFailed(error); });
    // With both flags true this is false, so the video ends and OnVideoEnded moves on. Only
    // automatic advance off and looping on makes it loop; with both off it plays once and the
    // square hides.
    player->SetLooping(!AutoDisplayNextCreation && LoopCreationInManualMode);
    pictureShown_ = false;
    // Must be read before SetUrl: a picture left from the previous advert carries this serial and
    // so does not count. If it is 120 here, the new advert is noticed once the serial differs from
    // 120 and a frame exists.
    serialAtShow_ = player->frameSerial();
    // The cached local file: the player refuses anything else, and the error path handles that.
    player->SetUrl(assetUrl_);
    Shown.Raise();
    Log::Info("[CP] Show embedded square with promoted app id " + currentlyDisplayedAdInfo_.promotedAppId + ".");
}

// Safe to call repeatedly: pictureShown_ lets the rest run once per advert. A picture also ends a
// run of failures, so the next failure counts as the first again.
void EmbeddedSquare::NoticePicture() {
    if (isDestroyed_ || pictureShown_) return;
    const engine::media::VideoPlayer* player = videoPlayer_.get();
    if (!player || player->frameSerial() == serialAtShow_ || !player->frame()) return;
    pictureShown_ = true;
    failuresInARow_ = 0;
    if (AutoExecuteImpression) ReportImpression();
}

void EmbeddedSquare::ReportImpression() {
    DispatchImpression(services_.dispatch, AdUnit::EmbeddedSquare, currentlyDisplayedAdInfo_);
}

// Does nothing in automatic mode, so an impression is not reported twice. In manual mode each call
// reports one.
void EmbeddedSquare::Impress() {
    if (isDestroyed_ || AutoExecuteImpression) return;
    ReportImpression();
}

void EmbeddedSquare::OnVideoEnded() {
    // A very short video can end before the watch's next LateUpdate, so its picture is noticed
    // here, before Next replaces the advert's data.
    NoticePicture();
    // One end is handled per start; InternalShow subscribes again for the next advert. A looping
    // video therefore plays on without further calls here.
    endSubscription_.Unsubscribe();
    if (AutoDisplayNextCreation) {
        Next();
    } else if (!LoopCreationInManualMode) {
        Hide();
    }
}

void EmbeddedSquare::OnVideoFailed(const std::string& error) {
    // A picture that arrived before the error still counts as seen, and this must be settled
    // before pictureShown_ is tested below.
    NoticePicture();
    // Copied so it can be compared with the next advert's file after this one has been dealt with.
    const std::string failed = assetUrl_;
    Log::Warning("[CP] The embedded square could not play the video of " + currentlyDisplayedAdInfo_.promotedAppId +
                 " (" + failed + "): " + error);
    // Must come before Adopt, which overwrites the remote address used as the key.
    DeleteCachedCreative();
    // Nobody saw it, so no impression moved the rotation on: move it past the advert here.
    if (!pictureShown_ || !AutoExecuteImpression) PassOver();
    // One move on per failure in a row: a second failure, or no other file to go to, ends it.
    if (++failuresInARow_ > 1) {
        Hide();
        return;
    }
    std::shared_ptr<EmbeddedSquare> next = TakeNext();
    if (!next || next->assetUrl() == failed) {
        Hide();
        return;
    }
    // Next is not called here, because the advert was already taken to compare its file.
    Adopt(*next);
    InternalShow();
}

void EmbeddedSquare::DeleteCachedCreative() {
    if (remoteAssetUrl_.empty()) return;
    Assets::IAssetsService* assets = nullptr;
    if (services_.assets) {
        assets = services_.assets();
    } else {
        assets = Core::GetService<Assets::IAssetsService>().get();
    }
    if (!assets) {
        Log::Warning("[CP] No assets service to delete the cached video " + remoteAssetUrl_ + " through.");
        return;
    }
    assets->DeleteTemporaryResource(remoteAssetUrl_);
}

// Without a placement there is no rotation to move. Otherwise TakeNext, called afterwards, asks
// the queue once it has moved past the failed advert.
void EmbeddedSquare::PassOver() {
    const std::string& placement = currentlyDisplayedAdInfo_.placementIdentifier;
    if (placement.empty()) return;
    if (services_.passOver) {
        services_.passOver(placement);
    } else if (auto service = Core::GetService<CrossPromoService>()) {
        service->GetAdUnitController(AdUnit::EmbeddedSquare).AdvanceQueue(placement);
    }
}

std::shared_ptr<EmbeddedSquare> EmbeddedSquare::TakeNext() {
    const std::string& placement = currentlyDisplayedAdInfo_.placementIdentifier;
    std::shared_ptr<IAd> next;
    if (services_.nextAd) {
        next = services_.nextAd(placement);
    } else if (auto service = Core::GetService<CrossPromoService>()) {
        next = service->GetAd(AdUnit::EmbeddedSquare, placement);
    }
    // An advert of another class becomes null here, which callers treat as having no next advert.
    return std::dynamic_pointer_cast<EmbeddedSquare>(next);
}

// Copies only what describes the advert. Flags, services, event subscribers and the failure count
// remain this square's own.
void EmbeddedSquare::Adopt(const EmbeddedSquare& next) {
    assetUrl_ = next.assetUrl_;
    remoteAssetUrl_ = next.remoteAssetUrl_;
    isVideo_ = next.isVideo_;
    currentlyDisplayedAdInfo_ = next.currentlyDisplayedAdInfo_;
}

void EmbeddedSquare::Next() {
    if (!CheckUsable()) {
        ShowFailed.Raise();
        return;
    }
    std::shared_ptr<EmbeddedSquare> next = TakeNext();
    if (!next) {
        Hide();
        return;
    }
    Adopt(*next);
    InternalShow();
}

void EmbeddedSquare::Show() {
    Exceptions::Throw(std::logic_error(
        "An embedded square cannot be shown without a target: use EmbeddedSquare::Show(targetTexture, host, "
        "hideElementDisplayingAdHandler) with a target texture and a host object."));
}

// A supplied hook decides alone: if it returns nothing, the default applies and the service's node
// is not consulted.
EmbeddedSquareBehaviourOnClick EmbeddedSquare::BehaviourOnClick() const {
    std::optional<EmbeddedSquareBehaviourOnClick> behaviour;
    if (services_.behaviourOnClick) {
        behaviour = services_.behaviourOnClick();
    } else if (auto service = Core::GetService<CrossPromoService>(); service && service->ConfigNode()) {
        behaviour = service->ConfigNode()->embeddedSquareConfiguration.behaviourOnClick;
    }
    return behaviour.value_or(EmbeddedSquareBehaviourOnClick::ShowNextVideo);
}

void EmbeddedSquare::Click() {
    try {
        // While a dispatch runs, further taps are dropped, including taps on the next advert if
        // the square has already moved on.
        if (!CheckUsable() || currentClickTask_) return;
        // Dispatched before the tap behaviour runs, so the click carries the tapped advert's data
        // and not that of the advert Next puts in its place.
        Privacy::Future<void> done =
            services_.dispatch.executeClick
                ? services_.dispatch.executeClick(AdUnit::EmbeddedSquare, currentlyDisplayedAdInfo_)
                : [&] {
                      auto service = Core::GetService<CrossPromoService>();
                      if (!service) throw std::runtime_error("the cross-promotion service is not available");
                      return service->ExecuteClickAsync(AdUnit::EmbeddedSquare, currentlyDisplayedAdInfo_);
                  }();
        // Stored before the continuation is attached, so a dispatch that has already completed
        // cannot clear the task first and leave it set afterwards.
        currentClickTask_ = done;
        // The dispatch may complete on any thread; the task is cleared on the main one.
        done.Then([self = weak_from_this()](const Privacy::Future<void>&) {
            ThreadUtility::ExecuteOnMainThread([self] {
                if (auto square = self.lock()) square->currentClickTask_.reset();
            });
        });
        Clicked.Raise();
        switch (const EmbeddedSquareBehaviourOnClick behaviour = BehaviourOnClick()) {
            case EmbeddedSquareBehaviourOnClick::DoNothing:
                return;
            case EmbeddedSquareBehaviourOnClick::Hide:
                Hide();
                return;
            case EmbeddedSquareBehaviourOnClick::ShowNextVideo:
                Next();
                return;
            default:
                Exceptions::Throw(std::out_of_range("behaviourOnClick: unknown value " +
                                                    std::to_string(static_cast<int>(behaviour))));
        }
    } catch (const std::exception& e) {
        // Errors from the dispatch call, the subscribers or the tap behaviour end here in the log
        // and do not reach the caller of Click.
        Log::ErrorFormat("[CP] Exception during click.\n{0}", std::string(e.what()));
    }
}

// Leaves host_, the handler and isDestroyed_ alone, so ShowOnMainThread can use it to change hosts
// and Hide to finish. Unsubscribing comes first, so stopping the player cannot call back into the
// square.
void EmbeddedSquare::Release() {
    endSubscription_.Unsubscribe();
    errorSubscription_.Unsubscribe();
    if (engine::media::VideoPlayer* player = videoPlayer_.get()) {
        player->Stop();
        // Deferred by the world, so this is safe inside the player's own events.
        player->world().Destroy(player);
    }
    if (engine::Component* watch = watch_.get()) watch->world().Destroy(watch);
    videoPlayer_.reset();
    watch_.reset();
}

void EmbeddedSquare::Hide() {
    if (!CheckUsable()) return;
    // Set before any outside code runs: if the handler or a Hidden subscriber calls Hide again,
    // CheckUsable turns it away and the handler is not called twice.
    isDestroyed_ = true;
    Release();
    // Kept alive through the handler and the subscribers, which may drop the last holder.
    const auto keep = weak_from_this().lock();
    HideHandler handler = std::move(hideElementDisplayingAd_);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
    hideElementDisplayingAd_ = nullptr;
    if (handler) handler(*this);
    host_.reset();
    targetTexture_.clear();
    Hidden.Raise();
    // The square cannot be shown again, so its subscribers are let go after this single
    // notification.
    Hidden.Clear();
}

// The same as Hide, so calling it on a square already hidden reports the disposed error.
void EmbeddedSquare::Destroy() { Hide(); }

}  // namespace Talvex::CrossPromo
