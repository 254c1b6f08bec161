#pragma once
// The maker's web-view advert plug-in on a desktop: banners, interstitials and rewarded adverts
// showing a downloaded creative. It keeps the plug-in's calls and callbacks:
//
//   WebViewAds::RegisterReceiver("core_CrossPromo_banners", [](const std::string& method, const std::string& id)
//   {...}); WebViewBanner::ShowBanner(id, hostPath, R"({"$asset_path_0$":"/cache/creative.png"})");
//   // later: "OnBannerShown" (or "OnBannerFailedToShow") with the id to the receiver
//   WebViewRewarded::ShowRewarded(id, hostPath, json, listener);
//   // later: listener->OnAdEventReceived(id, "shown", "true"), then "hidden" with "true" once watched
//
// It does not run the host page: it reads the content creative's path from the display data (the key
// "$asset_path_0$") and shows that file. Every callback arrives on the main thread on a later frame
// than the call that caused it, never inside it; with `listenerOnWorkerThread` the rewarded listener
// is called from a thread of the plug-in's own, as a phone's plug-in may do.
//
// Banners: a new ShowBanner while another banner is loaded reports "OnBannerOverriden" for the old
// one first; UnloadBanner reports "OnBannerUnloaded"; HideBanner only hides. Full-screen adverts: one
// at a time (a second fails to show). With nobody at the window (the default) the script ends them:
// watched after `durationSeconds`, or closed half way when `closeEarly`. A window calls
// SetAttended(true), then CloseShow(), ClickShow() and ClickBanner() from its buttons; closing once
// the countdown has run out counts as watched, and only a watched rewarded advert grants its reward.
//
// The event log records every call and callback (the kind of creative, never its address).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <functional>

namespace platform {

// The listener the rewarded advert reports through (one per show).
class WebViewAdEventListner {
public:
    virtual ~WebViewAdEventListner() = default;
    // eventId: "shown" (data "true" or "false"), "click", "hidden" (data: whether the reward is granted).
    virtual void OnAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data) = 0;
};

// How the stand-in answers the shows that start after it is set.
struct WebViewScript {
    bool showFails = false;       // every show answers "failed to show"
    double showDelaySeconds = 0;  // real time until the show outcome
    double durationSeconds = 5;   // a full-screen advert's countdown to its reward point
    bool closeEarly = false;      // unattended: closed half way through the countdown
    bool click = false;           // unattended: the advert is clicked once when shown
    bool listenerOnWorkerThread = false;
};

enum class WebViewFormat { Interstitial, Rewarded };

struct WebViewShowState {
    WebViewFormat format = WebViewFormat::Interstitial;
    std::string adId;
    std::string contentPath;  // the creative file; empty when the display data named none
    double remainingSeconds = 0;
};

struct WebViewBannerState {
    std::string adId;
    std::string contentPath;
};

class WebViewAds {
public:
    static constexpr std::string_view kStandIn = "webview";
    // The key of the display data that names the content creative.
    static constexpr const char* kContentKey = "$asset_path_0$";

    static void SetScript(WebViewScript script);

    // Callbacks for `name` go to `receiver` (method, ad id); a second registration replaces the first.
    using Receiver = std::function<void(const std::string& method, const std::string& adId)>;
    static void RegisterReceiver(const std::string& name, Receiver receiver);
    static void UnregisterReceiver(const std::string& name);
    static bool HasReceiver(const std::string& name);

    // The full-screen advert on screen (shown and not yet hidden), and the visible banner.
    static std::optional<WebViewShowState> CurrentShow();
    static std::optional<WebViewBannerState> CurrentBanner();
    // Whether a banner is visible (CurrentBanner without the copy, for per-frame checks).
    static bool BannerVisible();

    static void SetAttended(bool attended);
    static void CloseShow();
    static void ClickShow();
    static void ClickBanner();

    // "$asset_path_0$" of the display data, or empty when it does not parse or names nothing.
    static std::string ContentPathOf(std::string_view displayJson);
    // Whether a creative is a picture the window can draw (otherwise it shows a placeholder).
    static bool IsPicture(std::string_view path);
};

class WebViewBanner {
public:
    static void ShowBanner(const std::string& adId, const std::string& hostPath, const std::string& displayJson);
    static void HideBanner();
    static void UnloadBanner();
};

class WebViewInterstitial {
public:
    static void ShowInterstitial(const std::string& adId, const std::string& hostPath, const std::string& displayJson);
};

class WebViewRewarded {
public:
    static void ShowRewarded(const std::string& adId, const std::string& hostPath, const std::string& displayJson,
                             std::shared_ptr<WebViewAdEventListner> listener);
};

}  // namespace platform
