#pragma once
// A place on a screen for a cross-promotion embedded square: a framed picture with a small "AD"
// mark that plays the promoted game's video and opens its store page when tapped.
//
// The element sits under the screen's panel, so it lives while the screen shows. While the screen
// is showing or shown and no square has been taken for this show, it asks the cross-promotion
// service for a ready square of `placement` (at once, then every `recheckSeconds` of real time) and
// takes at most one; the square plays into the render texture `textureName`, which the `video`
// picture draws, on a player attached to this object. The frame comes on with the square, the
// picture once the first video picture is there. A tap on the frame (`OnClick`) is the square's
// `Click`. The square's own hide (no further advert, the click behaviour "Hide") turns the frame
// off; the square is not replaced before the next show. When the screen hides (the panel goes off)
// or the scene goes, the square is hidden and let go. Without a service or a ready square nothing
// appears.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/screens/UIBaseScreen.h"

namespace Talvex::CrossPromo {
class EmbeddedSquare;
}

namespace game {

class UIPromoSquare : public engine::Component {
public:
    // The screen hosting the element: a square is taken only while it is showing or shown.
    engine::Ref<UIBaseScreen> screen;
    engine::Ref<engine::GameObject> frame;  // on only while a square plays
    engine::Ref<engine::ui::Image> video;   // draws the render texture `textureName`
    std::string textureName = "promo_square";
    std::string placement = "default";
    float recheckSeconds = 1;

    // The tap on the frame.
    void OnClick();

    // The square playing now, or null.
    Talvex::CrossPromo::EmbeddedSquare* square() const { return square_.get(); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool Wanted() const;
    void TryTake();
    void OnSquareHidden(Talvex::CrossPromo::EmbeddedSquare& hidden);
    // Hides the square (when it still shows) and lets it go.
    void Release();

    std::shared_ptr<Talvex::CrossPromo::EmbeddedSquare> square_;
    bool takenThisShow_ = false;
    double nextCheck_ = 0;
};

}  // namespace game
