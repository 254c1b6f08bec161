/*
 * Shows the adverts that WebViewAds reports. Build creates the banner strip and the full-screen
 * advert once; after that Refresh, run on every Update, polls CurrentBanner and CurrentShow and
 * shows, hides or fills the two parts. Presses go straight back to WebViewAds, and the panel keeps
 * only the playback state of its two video slots. A picture file is drawn under a made-up ".png"
 * name that a content provider maps back to the file, while a video is drawn through the texture
 * its player writes to.
 */
#include "platform/WebViewAdPanel.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "platform/PanelParts.h"
#include "platform/WebViewAds.h"

namespace platform {
namespace {

using engine::GameObject;
using engine::media::VideoPlayer;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;

constexpr const char* kPicturePrefix = "webview/creative-";

// Creative files by the picture name they are drawn under; the content provider serves their bytes.
struct Pictures {
    // The two maps mirror each other and are filled together in PictureFor: one finds the name
    // already given to a path, the other finds the file when the provider is asked for a name.
    std::map<std::string, std::string> nameByPath;
    std::map<std::string, std::string> pathByName;
    // Negative while no provider is registered; otherwise the id needed to remove it.
    int provider = -1;
};

Pictures& Served() {
    static Pictures pictures;
    return pictures;
}

const engine::ProcessState::Entry kReset{"platform.webview_panel", [] {
                                             // Removed before the struct is replaced, since the id
                                             // is lost with it.
                                             if (Served().provider >= 0)
                                                 engine::Content::RemoveProvider(Served().provider);
                                             Served() = Pictures{};
                                         }};

// Names that PictureFor did not hand out get no answer. The file is opened again on each request;
// its bytes are not kept here.
std::optional<std::string> ReadCreative(std::string_view name) {
    const auto found = Served().pathByName.find(std::string(name));
    if (found == Served().pathByName.end()) return std::nullopt;
    std::ifstream in(found->second, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

using panel::Colour;

constexpr glm::vec4 kBackdrop = Colour(0x0B132B);
constexpr glm::vec4 kStrip = Colour(0x1C2541);
constexpr glm::vec4 kInk = Colour(0xFFFFFF);
constexpr glm::vec4 kSoftInk = Colour(0xC9D2E3);
constexpr glm::vec4 kCloseFace = Colour(0xFFFFFF, 0.18f);

// The size is added to the span between the anchors: {0, 0} with anchors {0, 0} and {1, 1} fills
// the parent, while with equal anchors it is the size itself.
GameObject* Place(engine::World& world, const char* name, GameObject& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                  glm::vec2 offset, glm::vec2 size) {
    GameObject* g = world.CreateObject(name, &parent.transform());
    auto* r = g->AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchoredPosition = offset;
    r->sizeDelta = size;
    return g;
}

Text* AddText(GameObject& g, const std::string& text, int fontSize, glm::vec4 colour) {
    auto* t = g.AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = colour;
    t->alignment = engine::ui::TextAnchor::MiddleCenter;
    // Text takes no touches, so the label over the close button does not block it.
    t->raycastTarget = false;
    return t;
}

// The creative: a picture that is also the advert's click area.
std::pair<Image*, Button*> AddCreative(engine::World& world, GameObject& parent, glm::vec2 anchorMin,
                                       glm::vec2 anchorMax, glm::vec2 offset, glm::vec2 size) {
    GameObject* g = Place(world, "Creative", parent, anchorMin, anchorMax, offset, size);
    auto* image = g->AddComponent<Image>();
    image->preserveAspect = true;
    auto* button = g->AddComponent<Button>();
    // The same colour in both states, so the advert is not tinted while it is pressed.
    button->colors.pressedColor = button->colors.normalColor;
    return {image, button};
}

// Anything that is not a picture is played as a video (a missing file then fails to open).
bool IsVideo(const std::string& contentPath) { return !contentPath.empty() && !WebViewAds::IsPicture(contentPath); }

// Without a picture the image is made fully transparent, so no blank white area covers the strip
// or the placeholder.
void ShowPicture(Image& image, const std::string& contentPath) {
    const bool picture = WebViewAds::IsPicture(contentPath);
    image.sprite.name = picture ? WebViewAdPanel::PictureFor(contentPath) : std::string();
    image.color = picture ? kInk : Colour(0x000000, 0);
}

// The player sits on the creative's own object, so hiding the banner or the full-screen part also
// deactivates its player.
VideoPlayer* AddVideo(Image& creative, const char* texture) {
    auto* player = creative.gameObject().AddComponent<VideoPlayer>();
    player->targetTexture = texture;
    player->SetLooping(true);
    return player;
}

}  // namespace

// A path keeps its name for as long as the maps live. The number is the map's size before the
// insertion, and single entries are never removed, so names do not collide: the first path gets
// "webview/creative-0.png", the second "webview/creative-1.png", and the first again
// "webview/creative-0.png".
std::string WebViewAdPanel::PictureFor(const std::string& contentPath) {
    Pictures& served = Served();
    if (const auto found = served.nameByPath.find(contentPath); found != served.nameByPath.end()) return found->second;
    // The renderer reads ".png" names through the content providers and decodes PNG and JPEG alike.
    const std::string name = fmt::format("{}{}.png", kPicturePrefix, served.nameByPath.size());
    served.nameByPath[contentPath] = name;
    served.pathByName[name] = contentPath;
    // Registered with the first picture and only once; after a reset the id is negative again, so
    // the next picture registers it anew.
    if (served.provider < 0) served.provider = engine::Content::AddProvider(ReadCreative);
    return name;
}

// The tree survives scene loads. The closing Refresh brings it in line with the current adverts at
// once, so an empty strip or backdrop does not wait for the first Update.
WebViewAdPanel* WebViewAdPanel::Build(engine::World& world) {
    GameObject* root = world.CreateObject(kCanvasName);
    root->DontDestroyOnLoad();
    root->AddComponent<engine::ui::Canvas>()->sortingOrder = kSortingOrder;
    root->AddComponent<RectTransform>()->Stretch();

    // The banner strip: the creative at its own aspect over a dark strip along the bottom edge.
    GameObject* banner = Place(world, "Banner", *root, {0, 0}, {1, 0}, {0, kBannerHeight / 2}, {0, kBannerHeight});
    banner->AddComponent<Image>()->color = kStrip;
    const auto [bannerImage, bannerClick] = AddCreative(world, *banner, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The button listeners capture nothing and call static functions, so they hold no pointer to
    // the panel.
    bannerClick->onClick.AddListener([] { WebViewAds::ClickBanner(); });

    // The full-screen advert: the backdrop takes every touch meant for the game below.
    GameObject* fullscreen = Place(world, "Fullscreen", *root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    fullscreen->AddComponent<Image>()->color = kBackdrop;
    auto* cover = fullscreen->AddComponent<Button>();
    cover->colors.pressedColor = cover->colors.normalColor;
    // The creative is 240 narrower and 280 shorter than the screen and raised by 20, which leaves
    // 120 at each side, 120 above and 160 below. The countdown, 90 high and centred 90 above the
    // bottom edge, spans 45 to 135 and so fits underneath.
    const auto [image, click] = AddCreative(world, *fullscreen, {0, 0}, {1, 1}, {0, 20}, {-240, -280});
    click->onClick.AddListener([] { WebViewAds::ClickShow(); });
    GameObject* placeholder =
        Place(world, "Placeholder", *fullscreen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {1400, 140});
    Text* placeholderText = AddText(*placeholder, kPlaceholderText, 72, kInk);
    Text* countdown =
        AddText(*Place(world, "Countdown", *fullscreen, {0.5f, 0}, {0.5f, 0}, {0, 90}, {1400, 90}), "", 48, kSoftInk);
    // Centred 110 in and 90 down from the top right corner at 140 by 110, the button ends 40 from
    // the right edge and 35 from the top.
    GameObject* close = Place(world, "Close", *fullscreen, {1, 1}, {1, 1}, {-110, -90}, {140, 110});
    close->AddComponent<Image>()->color = kCloseFace;
    auto* closeButton = close->AddComponent<Button>();
    AddText(*Place(world, "Label", *close, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "X", 56, kInk);
    closeButton->onClick.AddListener([] { WebViewAds::CloseShow(); });

    auto* panel = root->AddComponent<WebViewAdPanel>();
    panel->banner_ = banner;
    panel->bannerImage_ = bannerImage;
    panel->bannerClick_ = bannerClick;
    panel->fullscreen_ = fullscreen;
    panel->fullscreenImage_ = image;
    panel->fullscreenClick_ = click;
    panel->placeholder_ = placeholder;
    panel->placeholderText_ = placeholderText;
    panel->bannerVideo_.player = AddVideo(*bannerImage, kBannerVideoTexture);
    panel->fullscreenVideo_.player = AddVideo(*image, kFullscreenVideoTexture);
    // The handlers keep pointers to slots inside the panel, so a slot has to be changed in place,
    // as FollowVideo does. The failed mark stays until that slot is cleared or given another
    // video.
    for (VideoSlot* slot : {&panel->bannerVideo_, &panel->fullscreenVideo_})
        slot->player->errorReceived.Subscribe(panel, [slot](VideoPlayer&, const std::string&) { slot->failed = true; });
    panel->countdown_ = countdown;
    panel->close_ = closeButton;
    panel->Refresh();
    return panel;
}

// This and the readers below test their references first and answer with an empty string or false
// when the object is gone.
std::string WebViewAdPanel::countdownText() const { return countdown_ ? countdown_->text : std::string(); }
std::string WebViewAdPanel::fullscreenPicture() const {
    return fullscreenImage_ ? fullscreenImage_->sprite.name : std::string();
}
std::string WebViewAdPanel::bannerPicture() const { return bannerImage_ ? bannerImage_->sprite.name : std::string(); }
bool WebViewAdPanel::placeholderShown() const { return placeholder_ && placeholder_->activeInHierarchy(); }
std::string WebViewAdPanel::placeholderText() const {
    return placeholderText_ ? placeholderText_->text : std::string();
}

// True only once a frame is there to draw; until then the creative stays transparent and the
// placeholder can be seen.
bool WebViewAdPanel::ShowsPicture(const VideoSlot& slot) {
    return slot.playing && !slot.failed && slot.player && slot.player->frame();
}

// Called on every Refresh, so it acts on the player only when something changed: it stops a video
// no longer wanted and starts one when the advert or its file differs from the slot's.
void WebViewAdPanel::FollowVideo(VideoSlot& slot, Image& image, bool wanted, const std::string& adId,
                                 const std::string& path) {
    VideoPlayer* player = slot.player.get();
    if (!player) return;
    if (!wanted) {
        if (slot.playing) player->Stop();
        // Keeps the player and clears the rest, so the same advert shown again later starts anew.
        slot = VideoSlot{slot.player};
        return;
    }
    // The advert's id counts as well as the path: a new advert that uses the same file starts over
    // and loses an earlier failure.
    if (!slot.playing || slot.adId != adId || slot.path != path) {
        slot.adId = adId;
        slot.path = path;
        slot.playing = true;
        slot.failed = false;
        player->SetLooping(true);  // the advert's countdown, not the video, decides when it is watched
        player->SetUrl(path);
    }
    // Set again each time, because ShowPicture may have put a picture name and colour on this
    // image in between.
    image.sprite.name = player->targetTexture;
    image.color = ShowsPicture(slot) ? kInk : Colour(0x000000, 0);
}

// The banner is handled first and on its own, so it still follows its advert when the full-screen
// objects are gone or no full-screen advert is running.
void WebViewAdPanel::Refresh() {
    const std::optional<WebViewBannerState> banner = WebViewAds::CurrentBanner();
    if (banner_ && bannerImage_) {
        const bool video = banner && IsVideo(banner->contentPath);
        // Stopped before its object goes inactive: an inactive player is no longer updated.
        FollowVideo(bannerVideo_, *bannerImage_, video, video ? banner->adId : "", video ? banner->contentPath : "");
        // Switched only on a real change, as this code runs on every update.
        if (banner_->activeSelf() != banner.has_value()) banner_->SetActive(banner.has_value());
        if (banner && !video) ShowPicture(*bannerImage_, banner->contentPath);
    }
    const std::optional<WebViewShowState> show = WebViewAds::CurrentShow();
    if (!fullscreen_ || !fullscreenImage_) return;
    const bool video = show && IsVideo(show->contentPath);
    FollowVideo(fullscreenVideo_, *fullscreenImage_, video, video ? show->adId : "", video ? show->contentPath : "");
    if (fullscreen_->activeSelf() != show.has_value()) fullscreen_->SetActive(show.has_value());
    if (!show) return;
    if (!video) ShowPicture(*fullscreenImage_, show->contentPath);
    if (placeholder_) {
        // A picture never needs the placeholder. An empty path does, and so does a video until its
        // first frame or after it has failed, in which case the text says that it cannot be
        // played.
        const bool placeholder = !WebViewAds::IsPicture(show->contentPath) && !ShowsPicture(fullscreenVideo_);
        if (placeholder_->activeSelf() != placeholder) placeholder_->SetActive(placeholder);
        if (placeholderText_) placeholderText_->text = fullscreenVideo_.failed ? kUnplayableText : kPlaceholderText;
    }
    if (!countdown_) return;
    // Rounded up, so 4.2 s left reads 5 and 0.3 s still reads 1; the closing message appears only
    // when no time is left.
    const int seconds = static_cast<int>(std::ceil(show->remainingSeconds));
    if (seconds <= 0)
        countdown_->text = "You can close the advert";
    else if (show->format == WebViewFormat::Rewarded)
        countdown_->text = fmt::format("Reward in {} s", seconds);
    else
        countdown_->text = fmt::format("Advert ends in {} s", seconds);
}

void WebViewAdPanel::Update() { Refresh(); }

}  // namespace platform
