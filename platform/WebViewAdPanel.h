#pragma once
// The web-view adverts as players see them, on a persistent canvas of its own ("Web View Adverts"):
// the banner as a strip along the bottom edge, and a full-screen interstitial or rewarded advert
// (it takes every touch) with a countdown and a close button. Touching the creative is a click.
//
// The creative is drawn from its file: a picture (PNG or JPEG) as it is; a video shows the
// placeholder "Video advert" until a video player can draw it. WebViewAds builds the panel in the
// running world when something is first shown; it follows WebViewAds's state from then on.
// Objects: "Banner" (with "Creative"), "Fullscreen" (with "Creative", "Placeholder", "Countdown"
// and "Close").
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace platform {

class WebViewAdPanel : public engine::Component {
public:
    static constexpr const char* kCanvasName = "Web View Adverts";
    // Above the game's screens, level with the mediation test advert, below the privacy popup.
    static constexpr int kSortingOrder = 31000;

    static WebViewAdPanel* Build(engine::World& world);

    engine::ui::Button* closeButton() const { return close_.get(); }
    engine::ui::Button* fullscreenCreative() const { return fullscreenClick_.get(); }
    engine::ui::Button* bannerCreative() const { return bannerClick_.get(); }
    // "Reward in 3 s", "Advert ends in 3 s", "You can close the advert".
    std::string countdownText() const;
    // The picture name the creative is drawn under, empty for a placeholder.
    std::string fullscreenPicture() const;
    std::string bannerPicture() const;

    void Update() override;

    // The picture name a creative file is drawn under (served from the file to whoever draws it).
    static std::string PictureFor(const std::string& contentPath);

private:
    void Refresh();

    engine::Ref<engine::GameObject> banner_;
    engine::Ref<engine::ui::Image> bannerImage_;
    engine::Ref<engine::ui::Button> bannerClick_;
    engine::Ref<engine::GameObject> fullscreen_;
    engine::Ref<engine::ui::Image> fullscreenImage_;
    engine::Ref<engine::ui::Button> fullscreenClick_;
    engine::Ref<engine::GameObject> placeholder_;
    engine::Ref<engine::ui::Text> countdown_;
    engine::Ref<engine::ui::Button> close_;
};

}  // namespace platform
