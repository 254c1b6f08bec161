/*
 * Answers advert calls by recording them in one shared state and queueing the outcome with Later.
 * Queued steps that change a banner or show carry the counter or id they were made for and compare
 * it when they run, so one overtaken by a newer call changes nothing. Banner and interstitial
 * outcomes go through Deliver to a receiver found by name; rewarded ones go through Tell to the
 * show's own listener. A full-screen show holds the single slot from ShowFullScreen until
 * EndShow's queued step empties it.
 */
#include "platform/WebViewAds.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "platform/EventLog.h"
#include "platform/LaterFrame.h"
#include "platform/WebViewAdPanel.h"

namespace platform {
namespace {

constexpr const char* kBannerReceiver = "core_CrossPromo_banners";
constexpr const char* kInterstitialReceiver = "core_CrossPromo_Interstitials";

// Exists from ShowBanner until a failure or an unload. The two flags are separate so that a hide
// before the outcome lasts: the outcome then sets shown, visible stays false, and BannerVisible
// answers false.
struct BannerSlot {
    std::string adId;
    std::string contentPath;
    bool shown = false;    // the show succeeded and the banner was not unloaded
    bool visible = false;  // not hidden since the show was asked for
};

// ShowFullScreen fills the first six fields by position, so their order must match that
// initialiser.
struct Show {
    std::uint64_t id = 0;
    WebViewFormat format = WebViewFormat::Interstitial;
    std::string adId;
    std::string contentPath;
    std::shared_ptr<WebViewAdEventListner> listener;  // rewarded only
    // A copy taken at the call, so a later SetScript does not alter a show under way.
    WebViewScript script;
    // False while the show delay runs: CurrentShow reports nothing yet, but the slot is already
    // taken.
    bool displayed = false;
    // Set once an EndShow is queued, so that CloseShow does not queue a second one.
    bool ending = false;
    double displayedAt = 0;
};

struct State {
    WebViewScript script;
    std::map<std::string, WebViewAds::Receiver> receivers;
    std::optional<BannerSlot> banner;
    std::uint64_t bannerShows = 0;  // bumped by every banner call, so a stale outcome is dropped
    std::optional<Show> show;
    std::uint64_t nextShowId = 1;
    bool attended = false;
    engine::Ref<WebViewAdPanel> panel;
    std::uint64_t generation = 0;
};

// Built on first use, so it also works when called while other static objects are being
// initialised.
State& Shared() {
    static State state;
    return state;
}

// The next generation is worked out first because State{} puts the counter back to 0. Going from 4
// to 5, for example, is what tells callbacks queued under 4 that their state is gone.
const engine::ProcessState::Entry kReset{"platform.webview", [] {
                                             const std::uint64_t next = Shared().generation + 1;
                                             Shared() = State{};
                                             Shared().generation = next;
                                         }};

void Note(std::string_view call, nlohmann::json details = nlohmann::json::object()) {
    EventLog::Record(WebViewAds::kStandIn, call, std::move(details));
}

// Runs `fn` on the main thread on a later frame than this call, once `delay` seconds of real time
// have passed; dropped when the run's state has been reset meanwhile.
void Later(double delay, std::function<void()> fn) {
    RunOnLaterFrame(
        delay, [] { return Shared().generation; }, Shared().generation, std::move(fn));
}

// The callback is logged before the lookup, so the event log shows it even when no receiver is
// registered.
void Deliver(const std::string& receiver, const std::string& method, const std::string& adId) {
    Note(method, {{"receiver", receiver}});
    const auto found = Shared().receivers.find(receiver);
    if (found == Shared().receivers.end()) {
        engine::Log::Warning("web-view advert callback '{}': no receiver '{}'", method, receiver);
        return;
    }
    const WebViewAds::Receiver deliver = found->second;  // the receiver may unregister itself
    deliver(method, adId);
}

void Tell(const Show& show, const std::string& eventId, const std::string& data) {
    Note("OnAdEventReceived", {{"event", eventId}, {"data", data}});
    const auto listener = show.listener;
    if (!listener) return;
    if (!show.script.listenerOnWorkerThread) {
        listener->OnAdEventReceived(show.adId, eventId, data);
        return;
    }
    // The thread gets its own copies, and the join makes the callback finish before the next step
    // of the show. The main thread is blocked meanwhile, so a listener must not wait for work on
    // it.
    std::thread plugin(
        [listener, adId = show.adId, eventId, data] { listener->OnAdEventReceived(adId, eventId, data); });
    plugin.join();
}

const char* KindOf(const std::string& contentPath) {
    if (contentPath.empty()) return "none";
    return WebViewAds::IsPicture(contentPath) ? "picture" : "video";
}

// Without a current world nothing is built and the show carries on without a panel. A panel whose
// object is being destroyed is replaced.
void EnsurePanel() {
    State& s = Shared();
    engine::World* world = engine::World::Current();
    if (!world || (s.panel && !s.panel->gameObject().isDestroying())) return;
    s.panel = WebViewAdPanel::Build(*world);
}

// Ends the show `id` (if it is still the one on screen) on a later frame.
void EndShow(std::uint64_t id, bool watched, double delay) {
    Later(delay, [id, watched] {
        State& s = Shared();
        if (!s.show || s.show->id != id) return;
        // The slot is emptied before the callback, so a receiver that starts the next advert from
        // "OnAdHidden" does not find it busy.
        const Show show = std::move(*s.show);
        s.show.reset();
        if (show.format == WebViewFormat::Interstitial)
            Deliver(kInterstitialReceiver, "OnAdHidden", show.adId);
        else
            Tell(show, "hidden", watched ? "true" : "false");
    });
}

// Reports a click without ending the show; it is dropped if the show has gone by the time it runs.
void ClickLater(std::uint64_t id) {
    Later(0, [id] {
        const State& s = Shared();
        if (!s.show || s.show->id != id || !s.show->displayed) return;
        if (s.show->format == WebViewFormat::Interstitial)
            Deliver(kInterstitialReceiver, "OnAdClicked", s.show->adId);
        else
            Tell(*s.show, "click", "");
    });
}

void ShowFullScreen(WebViewFormat format, const std::string& adId, const std::string& hostPath,
                    const std::string& displayJson, std::shared_ptr<WebViewAdEventListner> listener) {
    State& s = Shared();
    const std::string content = WebViewAds::ContentPathOf(displayJson);
    Note(format == WebViewFormat::Interstitial ? "ShowInterstitial" : "ShowRewarded",
         {{"hostPage", !hostPath.empty()}, {"content", KindOf(content)}, {"listener", listener != nullptr}});
    // Also true for a show still waiting out its delay or already ending, not just one on screen.
    const bool busy = s.show.has_value();
    Show show{s.nextShowId++, format, adId, content, std::move(listener), s.script};
    const bool fails = busy || show.script.showFails || content.empty();
    // A failing show never enters the slot, so the advert already there is undisturbed; the lambda
    // keeps its own copy for the report.
    if (fails) {
        Later(show.script.showDelaySeconds, [show] {
            if (show.format == WebViewFormat::Interstitial)
                Deliver(kInterstitialReceiver, "OnAdFailedToShow", show.adId);
            else
                Tell(show, "shown", "false");
        });
        return;
    }
    const std::uint64_t id = show.id;
    s.show = std::move(show);
    Later(s.show->script.showDelaySeconds, [id] {
        State& now = Shared();
        if (!now.show || now.show->id != id) return;
        now.show->displayed = true;
        now.show->displayedAt = engine::Time::realtimeSinceStartup();
        EnsurePanel();
        // A copy, because the callback below runs outside code that may change the shared state;
        // for the same reason the id is checked again afterwards.
        const Show shown = *now.show;
        if (shown.format == WebViewFormat::Interstitial)
            Deliver(kInterstitialReceiver, "OnAdShown", shown.adId);
        else
            Tell(shown, "shown", "true");
        if (!now.show || now.show->id != id) return;
        if (shown.script.click) ClickLater(id);
        // An attended show has no timer and stays until CloseShow. The flag is read only here, so
        // changing it later neither cancels nor starts a scripted end.
        if (now.attended) return;
        now.show->ending = true;
        const double duration = shown.script.durationSeconds;
        // Counted from the moment of display: with a duration of 5, the show ends after 5 s as
        // watched, or after 2.5 s as not watched when closeEarly is set.
        EndShow(id, !shown.script.closeEarly, shown.script.closeEarly ? duration / 2 : duration);
    });
}

}  // namespace

void WebViewAds::SetScript(WebViewScript script) {
    Shared().script = script;
    Note("SetScript", {{"showFails", script.showFails},
                       {"showDelaySeconds", script.showDelaySeconds},
                       {"durationSeconds", script.durationSeconds},
                       {"closeEarly", script.closeEarly},
                       {"click", script.click},
                       {"listenerOnWorkerThread", script.listenerOnWorkerThread}});
}

// Names are looked up at delivery, so a receiver registered after a show call still gets its
// outcome.
void WebViewAds::RegisterReceiver(const std::string& name, Receiver receiver) {
    Note("RegisterReceiver", {{"name", name}});
    Shared().receivers[name] = std::move(receiver);
}

void WebViewAds::UnregisterReceiver(const std::string& name) {
    Note("UnregisterReceiver", {{"name", name}});
    Shared().receivers.erase(name);
}

bool WebViewAds::HasReceiver(const std::string& name) { return Shared().receivers.count(name) > 0; }

std::optional<WebViewShowState> WebViewAds::CurrentShow() {
    const State& s = Shared();
    if (!s.show || !s.show->displayed) return std::nullopt;
    // With a duration of 5 and display at 10.0, the time 12.0 leaves 3 s; at 16.0 the result is
    // -1, which is raised to 0.
    const double remaining =
        s.show->script.durationSeconds - (engine::Time::realtimeSinceStartup() - s.show->displayedAt);
    return WebViewShowState{s.show->format, s.show->adId, s.show->contentPath, std::max(remaining, 0.0)};
}

bool WebViewAds::BannerVisible() {
    const State& s = Shared();
    return s.banner && s.banner->shown && s.banner->visible;
}

std::optional<WebViewBannerState> WebViewAds::CurrentBanner() {
    if (!BannerVisible()) return std::nullopt;
    const State& s = Shared();
    return WebViewBannerState{s.banner->adId, s.banner->contentPath};
}

void WebViewAds::SetAttended(bool attended) {
    Shared().attended = attended;
    Note("SetAttended", {{"value", attended}});
}

void WebViewAds::CloseShow() {
    State& s = Shared();
    const std::optional<WebViewShowState> state = CurrentShow();
    Note("CloseShow", {{"showing", state.has_value()}});
    if (!state || s.show->ending) return;
    s.show->ending = true;
    // Closing with 0.5 s left reports not watched; at 0 it reports watched.
    EndShow(s.show->id, state->remainingSeconds <= 0, 0);
}

void WebViewAds::ClickShow() {
    State& s = Shared();
    Note("ClickShow", {{"showing", CurrentShow().has_value()}});
    if (CurrentShow()) ClickLater(s.show->id);
}

void WebViewAds::ClickBanner() {
    const std::optional<WebViewBannerState> banner = CurrentBanner();
    Note("ClickBanner", {{"showing", banner.has_value()}});
    if (!banner) return;
    // A ShowBanner or UnloadBanner before the callback changes this counter and drops the click;
    // HideBanner does not.
    const std::uint64_t shows = Shared().bannerShows;
    Later(0, [shows, adId = banner->adId] {
        if (Shared().bannerShows != shows) return;
        Deliver(kBannerReceiver, "OnBannerClicked", adId);
    });
}

std::string WebViewAds::ContentPathOf(std::string_view displayJson) {
    // The false turns exceptions off: malformed text gives a discarded value, which fails the
    // object test below.
    const nlohmann::json data = nlohmann::json::parse(displayJson, nullptr, false);
    if (!data.is_object()) return {};
    const auto found = data.find(kContentKey);
    return found != data.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool WebViewAds::IsPicture(std::string_view path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // "Banner.PNG" thus counts as a picture. The unsigned char matters because tolower is
    // undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

void WebViewBanner::ShowBanner(const std::string& adId, const std::string& hostPath, const std::string& displayJson) {
    State& s = Shared();
    const std::string content = WebViewAds::ContentPathOf(displayJson);
    Note("ShowBanner", {{"hostPage", !hostPath.empty()}, {"content", KindOf(content)}});
    std::optional<std::string> overridden;
    // Only a different banner whose show succeeded, hidden or not, is reported as overridden. One
    // still pending is replaced without any outcome of its own.
    if (s.banner && s.banner->shown && s.banner->adId != adId) overridden = s.banner->adId;
    const std::uint64_t shows = ++s.bannerShows;
    const bool fails = s.script.showFails || content.empty();
    // Wanted on screen from the call; a HideBanner before the show completes keeps it hidden.
    s.banner = BannerSlot{adId, content, false, true};
    Later(s.script.showDelaySeconds, [shows, adId, fails, overridden] {
        State& now = Shared();
        // Sent before the stale check, so the old banner's end is reported even if this show has
        // been overtaken. The check then also catches a receiver that showed or unloaded a banner
        // from this callback.
        if (overridden) Deliver(kBannerReceiver, "OnBannerOverriden", *overridden);
        if (now.bannerShows != shows || !now.banner) return;
        if (fails) {
            now.banner.reset();
            Deliver(kBannerReceiver, "OnBannerFailedToShow", adId);
            return;
        }
        now.banner->shown = true;
        EnsurePanel();
        Deliver(kBannerReceiver, "OnBannerShown", adId);
    });
}

void WebViewBanner::HideBanner() {
    State& s = Shared();
    Note("HideBanner", {{"loaded", s.banner.has_value()}});
    // Only another ShowBanner makes it visible again.
    if (s.banner) s.banner->visible = false;
}

void WebViewBanner::UnloadBanner() {
    State& s = Shared();
    Note("UnloadBanner", {{"loaded", s.banner.has_value()}});
    if (!s.banner) return;
    const std::string adId = s.banner->adId;
    // Drops the outcome of a show still pending, and any queued click; "OnBannerUnloaded" itself
    // is sent regardless of later shows.
    ++s.bannerShows;
    s.banner.reset();
    Later(0, [adId] { Deliver(kBannerReceiver, "OnBannerUnloaded", adId); });
}

void WebViewInterstitial::ShowInterstitial(const std::string& adId, const std::string& hostPath,
                                           const std::string& displayJson) {
    ShowFullScreen(WebViewFormat::Interstitial, adId, hostPath, displayJson, nullptr);
}

void WebViewRewarded::ShowRewarded(const std::string& adId, const std::string& hostPath, const std::string& displayJson,
                                   std::shared_ptr<WebViewAdEventListner> listener) {
    ShowFullScreen(WebViewFormat::Rewarded, adId, hostPath, displayJson, std::move(listener));
}

}  // namespace platform
