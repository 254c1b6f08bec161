#pragma once
// The web-view adverts as players see them, on a persistent canvas of its own ("Web View Adverts"):
// the banner as a strip along the bottom edge, and a full-screen interstitial or rewarded advert
// (it takes every touch) with a countdown and a close button. Touching the creative is a click.
//
// The creative is drawn from its file: a picture (PNG or JPEG) as it is; any other file is a video,
// played in a loop by a video player on the creative object into a texture of its own (one for the
// banner, one for the full-screen advert) for as long as the advert is up, and stopped when it goes.
// The full-screen placeholder "Video advert" shows until the video's first picture arrives, and stays
// (saying the video cannot be played) when the player reports an error. WebViewAds builds the panel
// in the running world when something is first shown; it follows WebViewAds's state from then on.
// Objects: "Banner" (with "Creative"), "Fullscreen" (with "Creative", "Placeholder", "Countdown"
// and "Close").
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace engine::media {
class VideoPlayer;
}  // namespace engine::media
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
    // The banner strip's height in canvas units (the game keeps its controls above it).
    static constexpr float kBannerHeight = 160;

    // The textures the video creatives play into.
    static constexpr const char* kFullscreenVideoTexture = "webview/video-fullscreen";
    static constexpr const char* kBannerVideoTexture = "webview/video-banner";
    static constexpr const char* kPlaceholderText = "Video advert";
    static constexpr const char* kUnplayableText = "Video advert (cannot be played)";

    static WebViewAdPanel* Build(engine::World& world);

    engine::ui::Button* closeButton() const { return close_.get(); }
    engine::ui::Button* fullscreenCreative() const { return fullscreenClick_.get(); }
    engine::ui::Button* bannerCreative() const { return bannerClick_.get(); }
    // "Reward in 3 s", "Advert ends in 3 s", "You can close the advert".
    std::string countdownText() const;
    // The picture name the creative is drawn under: the creative's own, or the video texture for a
    // video; empty without an advert.
    std::string fullscreenPicture() const;
    std::string bannerPicture() const;
    // The players of the two video creatives.
    engine::media::VideoPlayer* fullscreenVideo() const { return fullscreenVideo_.player.get(); }
    engine::media::VideoPlayer* bannerVideo() const { return bannerVideo_.player.get(); }
    // Whether the full-screen placeholder is up, and what it says.
    bool placeholderShown() const;
    std::string placeholderText() const;

    void Update() override;

    // The picture name a creative file is drawn under (served from the file to whoever draws it).
    static std::string PictureFor(const std::string& contentPath);

private:
    // A creative's video: what it plays (for which advert) and whether the player gave up on it.
    struct VideoSlot {
        engine::Ref<engine::media::VideoPlayer> player;
        std::string adId;
        std::string path;
        bool playing = false;
        bool failed = false;
    };
    void Refresh();
    // Plays `path` for advert `adId` into the slot's texture (from the start when either changed), or
    // stops the slot when `wanted` is false; then draws the image from it.
    void FollowVideo(VideoSlot& slot, engine::ui::Image& image, bool wanted, const std::string& adId,
                     const std::string& path);
    static bool ShowsPicture(const VideoSlot& slot);

    engine::Ref<engine::GameObject> banner_;
    engine::Ref<engine::ui::Image> bannerImage_;
    engine::Ref<engine::ui::Button> bannerClick_;
    engine::Ref<engine::GameObject> fullscreen_;
    engine::Ref<engine::ui::Image> fullscreenImage_;
    engine::Ref<engine::ui::Button> fullscreenClick_;
    engine::Ref<engine::GameObject> placeholder_;
    engine::Ref<engine::ui::Text> placeholderText_;
    VideoSlot bannerVideo_;
    VideoSlot fullscreenVideo_;
    engine::Ref<engine::ui::Text> countdown_;
    engine::Ref<engine::ui::Button> close_;
};

}  // namespace platform
