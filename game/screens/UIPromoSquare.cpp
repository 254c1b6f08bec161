/*
 * Runs one embedded square per activation. OnEnable arms the check; Update then either watches the
 * square it holds or, while Wanted allows, asks the service through TryTake, and OnDisable and
 * OnDestroy both end in Release. takenThisShow_ stays set after the square has gone, which keeps a
 * second one from being taken before the next OnEnable.
 */
#include "game/screens/UIPromoSquare.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/ComponentAction.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/EmbeddedSquare.h"
#include "framework/host/Core.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<UIPromoSquare>("UIPromoSquare")
                            .Field("screen", &UIPromoSquare::screen)
                            .Field("frame", &UIPromoSquare::frame)
                            .Field("video", &UIPromoSquare::video)
                            .Field("textureName", &UIPromoSquare::textureName)
                            .Field("placement", &UIPromoSquare::placement)
                            .Field("recheckSeconds", &UIPromoSquare::recheckSeconds)
                            .Done();
const bool actions = engine::ui::RegisterAction<UIPromoSquare>("OnClick", &UIPromoSquare::OnClick);

using Talvex::CrossPromo::CrossPromoService;
using Talvex::CrossPromo::EmbeddedSquare;

// Acts only when the state differs, so Update can call it every frame; a null object is skipped.
void SetActive(engine::GameObject* object, bool on) {
    if (object && object->activeSelf() != on) object->SetActive(on);
}
}  // namespace

void UIPromoSquare::Awake() {
    // The picture is the square's render texture, named here so the content and the square agree.
    if (video) video->sprite.name = textureName;
    SetActive(frame.get(), false);
}

void UIPromoSquare::OnEnable() {
    takenThisShow_ = false;
    nextCheck_ = 0;
}

bool UIPromoSquare::Wanted() const {
    if (takenThisShow_ || square_) return false;
    const UIBaseScreen* host = screen.get();
    // With no host screen set, being enabled is enough.
    if (!host) return true;
    const UIBaseScreen::ScreenState state = host->screenState();
    return state == UIBaseScreen::ScreenState::Showing || state == UIBaseScreen::ScreenState::Shown;
}

void UIPromoSquare::Update() {
    // A square that hid itself is let go here, outside its own call.
    if (square_ && square_->isDestroyed()) square_.reset();
    if (square_) {
        const engine::media::VideoPlayer* player = square_->videoPlayer();
        // The picture stays off until the player exists and has a frame to draw.
        if (video) SetActive(&video->gameObject(), player && player->frame());
        return;
    }
    if (!Wanted()) return;
    const double now = world().time().unscaledTime;
    if (now < nextCheck_) return;
    // Set before the attempt, so a failed one waits as well: with recheckSeconds at 1, a check at
    // 12.5 puts the next at 13.5 or later.
    nextCheck_ = now + recheckSeconds;
    TryTake();
}

void UIPromoSquare::TryTake() {
    const auto promo = Talvex::Core::GetService<CrossPromoService>();
    if (!promo || !promo->IsAdAvailable<EmbeddedSquare>(placement)) return;
    std::shared_ptr<EmbeddedSquare> taken = promo->GetAd<EmbeddedSquare>(placement);
    // Availability does not promise an advert. Returning before takenThisShow_ is set leaves the
    // next check free to try again.
    if (!taken) return;
    takenThisShow_ = true;
    // Stored before Show is called: should the square hide during that call, OnSquareHidden finds
    // it here and turns the frame off again.
    square_ = taken;
    SetActive(frame.get(), true);
    if (video) SetActive(&video->gameObject(), false);
    engine::Log::Info("UIPromoSquare: showing a promoted game on '{}'", gameObject().name());
    // The callback reaches the component through a Ref and does nothing when that yields null, so
    // it does not rely on the component outliving the square.
    const engine::Ref<UIPromoSquare> self(this);
    taken->Show(textureName, &gameObject(), [self](EmbeddedSquare& hidden) {
        if (UIPromoSquare* element = self.get()) element->OnSquareHidden(hidden);
    });
}

void UIPromoSquare::OnSquareHidden(EmbeddedSquare& hidden) {
    // Ignores a square that is no longer held. The held one is not dropped here, since this runs
    // inside its own call; Update does that.
    if (square_.get() != &hidden) return;
    SetActive(frame.get(), false);
}

void UIPromoSquare::OnClick() {
    // Held here: the click may hide the square, whose handler must not be the last to hold it.
    const std::shared_ptr<EmbeddedSquare> current = square_;
    if (current && !current->isDestroyed()) current->Click();
}

void UIPromoSquare::Release() {
    // Moving empties square_ before Hide runs, so a hide reported back during the call is ignored,
    // and a second Release, as when OnDestroy follows OnDisable, finds nothing to hide.
    const std::shared_ptr<EmbeddedSquare> current = std::move(square_);
    if (current && !current->isDestroyed()) current->Hide();
    SetActive(frame.get(), false);
}

void UIPromoSquare::OnDisable() { Release(); }

void UIPromoSquare::OnDestroy() { Release(); }

}  // namespace game
