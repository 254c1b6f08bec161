/*
 * Plays an advert network inside the process, with no real adverts behind it. Public calls note
 * themselves in the event log, change the one State behind Shared() and return; their callbacks
 * are raised from closures that Later runs on a later frame, so a caller does not see its own
 * callback before its call returns. A game initialises, loads a unit, waits for it to be ready and
 * then shows it, which spends it. A full-screen show is known by its id, and closures that act on
 * it look it up again by that id, because it may have ended or been replaced meanwhile.
 */
#include "platform/MediationSdk.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "platform/EventLog.h"
#include "platform/LaterFrame.h"
#include "platform/MediationAdPanel.h"

namespace platform {

// These are static members, so their handlers live outside State and replacing State does not drop
// them. A notification added here also needs a line in ClearCallbacks.
engine::Notification<> MediationSdk::OnSdkInitialized;
engine::Notification<std::string, MediationAdInfo> MediationSdk::OnInterstitialLoaded;
engine::Notification<std::string, MediationErrorInfo> MediationSdk::OnInterstitialLoadFailed;
engine::Notification<std::string, MediationErrorInfo, MediationAdInfo> MediationSdk::OnInterstitialDisplayFailed;
engine::Notification<std::string, MediationAdInfo> MediationSdk::OnInterstitialDisplayed;
engine::Notification<std::string, MediationAdInfo> MediationSdk::OnInterstitialClicked;
engine::Notification<std::string, MediationAdInfo> MediationSdk::OnInterstitialHidden;
engine::Notification<std::string, MediationAdInfo> MediationSdk::OnRewardedLoaded;
engine::Notification<std::string, MediationErrorInfo> MediationSdk::OnRewardedLoadFailed;
engine::Notification<std::string, MediationErrorInfo, MediationAdInfo> MediationSdk::OnRewardedDisplayFailed;
engine::Notification<std::string, MediationAdInfo> MediationSdk::OnRewardedDisplayed;
engine::Notification<std::string, MediationAdInfo> MediationSdk::OnRewardedClicked;
engine::Notification<std::string, MediationAdInfo> MediationSdk::OnRewardedHidden;
engine::Notification<std::string, MediationReward, MediationAdInfo> MediationSdk::OnRewardedReceivedReward;
engine::Notification<std::string, MediationAdInfo> MediationSdk::OnBannerLoaded;
engine::Notification<std::string, MediationErrorInfo> MediationSdk::OnBannerLoadFailed;
engine::Notification<std::string, MediationAdInfo> MediationSdk::OnBannerClicked;
engine::Notification<std::string, MediationAdInfo> MediationSdk::OnInterstitialRevenuePaid;
engine::Notification<std::string, MediationAdInfo> MediationSdk::OnRewardedRevenuePaid;
engine::Notification<std::string, MediationAdInfo> MediationSdk::OnBannerRevenuePaid;
engine::Notification<std::string, MediationAdInfo> MediationSdk::OnRewardedInterstitialRevenuePaid;

namespace {

using Format = MediationAdFormat;

// Load state of one advert unit. The two flags are not set together: a load starts only when the
// unit is not ready, and its answer clears `loading` as it sets `ready`.
struct Unit {
    bool loading = false;
    bool ready = false;
};

// An impression needs both flags, and they can come in either order: whichever of the load answer
// and ShowBanner comes second queues it.
struct Banner {
    bool loaded = false;
    bool visible = false;
};

// The full-screen advert under way, from the accepted show call until just before its hidden
// callback. `displayed` turns true a frame or more after creation, and `ending` marks that its end
// is already queued.
struct Show {
    std::uint64_t id = 0;
    Format format = Format::Interstitial;
    std::string adUnitId;
    std::string placement;
    MediationScenario scenario;  // as it was when the show started
    bool displayed = false;
    bool ending = false;
    double displayedAt = 0;
};

struct State {
    // Until a scenario is set or read from the setting, nothing fills: a run that did not ask for the
    // test network plays without adverts.
    MediationScenario scenario = MediationScenario::Unconfigured();
    bool configured = false;
    // Members are initialised in declaration order, so `scenario` has to stay declared above this
    // one for its seed to be set here.
    engine::Random fillSource{scenario.seed};
    std::size_t patternIndex = 0;
    bool initialising = false;
    bool initialised = false;
    // When true, a displayed advert waits for CloseShow instead of ending by itself.
    bool attended = false;
    // The format is part of the key, so one id used for two formats has two separate load states.
    std::map<std::pair<Format, std::string>, Unit> units;
    std::map<std::string, Banner> banners;
    std::optional<Show> show;
    engine::Ref<MediationAdPanel> panel;
    std::uint64_t nextShowId = 1;
    // Counts loads that ran their course, filled or not. Requests refused before initialisation,
    // joined to a running load or answered by a ready advert are not counted.
    std::size_t loadsAnswered = 0;
    // Bumped by a reset, so a callback still queued from an earlier run is dropped.
    std::uint64_t generation = 0;
};

// Built on first use, so it does not depend on the order in which statics of other files are set
// up. A reset assigns over the same object, so a State reference held across a callback still
// points at live data, though the show inside it may be gone.
State& Shared() {
    static State state;
    return state;
}

void ClearCallbacks() {
    MediationSdk::OnSdkInitialized.Clear();
    MediationSdk::OnInterstitialLoaded.Clear();
    MediationSdk::OnInterstitialLoadFailed.Clear();
    MediationSdk::OnInterstitialDisplayFailed.Clear();
    MediationSdk::OnInterstitialDisplayed.Clear();
    MediationSdk::OnInterstitialClicked.Clear();
    MediationSdk::OnInterstitialHidden.Clear();
    MediationSdk::OnRewardedLoaded.Clear();
    MediationSdk::OnRewardedLoadFailed.Clear();
    MediationSdk::OnRewardedDisplayFailed.Clear();
    MediationSdk::OnRewardedDisplayed.Clear();
    MediationSdk::OnRewardedClicked.Clear();
    MediationSdk::OnRewardedHidden.Clear();
    MediationSdk::OnRewardedReceivedReward.Clear();
    MediationSdk::OnBannerLoaded.Clear();
    MediationSdk::OnBannerLoadFailed.Clear();
    MediationSdk::OnBannerClicked.Clear();
    MediationSdk::OnInterstitialRevenuePaid.Clear();
    MediationSdk::OnRewardedRevenuePaid.Clear();
    MediationSdk::OnBannerRevenuePaid.Clear();
    MediationSdk::OnRewardedInterstitialRevenuePaid.Clear();
}

const engine::ProcessState::Entry kReset{"platform.mediation", [] {
                                             // The new generation is worked out before State is
                                             // replaced, because State{} would put it back to 0
                                             // and closures queued in generation 0 would then
                                             // match again. A reset in generation 3 thus leaves 4.
                                             const std::uint64_t next = Shared().generation + 1;
                                             Shared() = State{};
                                             Shared().generation = next;
                                             ClearCallbacks();
                                         }};

// Runs `fn` on the main thread on a later frame than this call, once `delay` seconds of real time
// have passed. The queue runs what is posted during a drain on the next drain, so the check
// repeats once per frame.
void Later(double delay, std::function<void()> fn) {
    // The lambda reads the generation when the closure is due, while the third argument is its
    // value at this call; the two differ if a reset came in between.
    RunOnLaterFrame(
        delay, [] { return Shared().generation; }, Shared().generation, std::move(fn));
}

const char* FormatName(Format f) {
    switch (f) {
        case Format::Rewarded:
            return "REWARDED";
        case Format::Banner:
            return "BANNER";
        case Format::Interstitial:
            break;
    }
    return "INTER";
}

// Callers that give no revenue report 0, as the loaded, hidden, reward and full-screen click
// callbacks do. Displayed, revenue and banner click callbacks carry the amount of one impression.
MediationAdInfo Info(Format format, const std::string& unit, const std::string& placement, double revenue = 0) {
    return {unit, FormatName(format), MediationSdk::kNetworkName, placement, revenue};
}

void Note(std::string_view call, nlohmann::json details = nlohmann::json::object()) {
    EventLog::Record(MediationSdk::kStandIn, call, std::move(details));
}

// The setting "platform.ads_scenario", when present; a text that does not read is reported and
// leaves the network unconfigured.
void ConfigureFromSetting() {
    // Stops here so that an empty setting keeps the Unconfigured scenario, which fills nothing;
    // parsed, it would give the defaults, which fill each load.
    if (engine::Settings::Get().GetString(MediationScenario::kSettingKey).empty()) return;
    MediationScenarioResult read = MediationScenarioFromSetting();
    if (!read.ok()) {
        engine::Log::Warning("{} (setting {})", read.error, MediationScenario::kSettingKey);
        Note("ScenarioRejected", {{"error", read.error}});
        return;
    }
    MediationSdk::SetScenario(std::move(read.scenario));
}

// Uses up one step of the pattern or one draw, so it must run once per load that really starts.
// With pattern "101" the first four loads give yes, no, yes, yes, the fourth being index 3 % 3 =
// 0. Without a pattern the comparison is strict, so a fillRate of 0 does not fill even on a draw
// of 0.
bool NextLoadFills() {
    State& s = Shared();
    const std::string& pattern = s.scenario.fillPattern;
    if (!pattern.empty()) return pattern[s.patternIndex++ % pattern.size()] == '1';
    return s.fillSource.Value01() < s.scenario.fillRate;
}

void RaiseLoaded(Format f, const std::string& unit) {
    const MediationAdInfo info = Info(f, unit, "");
    if (f == Format::Interstitial)
        MediationSdk::OnInterstitialLoaded.Raise(unit, info);
    else if (f == Format::Rewarded)
        MediationSdk::OnRewardedLoaded.Raise(unit, info);
    else
        MediationSdk::OnBannerLoaded.Raise(unit, info);
}

void RaiseLoadFailed(Format f, const std::string& unit, MediationErrorInfo error) {
    if (f == Format::Interstitial)
        MediationSdk::OnInterstitialLoadFailed.Raise(unit, error);
    else if (f == Format::Rewarded)
        MediationSdk::OnRewardedLoadFailed.Raise(unit, error);
    else
        MediationSdk::OnBannerLoadFailed.Raise(unit, error);
}

// Leaves the unit's state alone, so a request made too early does not stand in the way of a proper
// load after initialisation.
void LoadFailedLater(Format f, const std::string& unit, MediationErrorInfo error) {
    Later(0, [f, unit, error] {
        Note("OnAdLoadFailed", {{"format", FormatName(f)}, {"adUnit", unit}, {"code", error.code}});
        RaiseLoadFailed(f, unit, error);
    });
}

void BannerImpression(const std::string& unit) {
    // Copied at the time of the call, so a scenario set before the closure runs does not change
    // what this impression pays. An ecpm of 4.5 pays 0.0045.
    const MediationScenario scenario = Shared().scenario;
    Later(0, [unit, scenario] {
        const auto found = Shared().banners.find(unit);
        // Checked again on the later frame: a banner hidden in between earns nothing and gets no
        // click.
        if (found == Shared().banners.end() || !found->second.visible || !found->second.loaded) return;
        const MediationAdInfo info = Info(Format::Banner, unit, "", scenario.RevenuePerImpression());
        Note("OnAdRevenuePaid", {{"format", "BANNER"}, {"adUnit", unit}, {"revenue", info.revenue}});
        MediationSdk::OnBannerRevenuePaid.Raise(unit, info);
        if (scenario.click) {
            Note("OnAdClicked", {{"format", "BANNER"}, {"adUnit", unit}});
            MediationSdk::OnBannerClicked.Raise(unit, info);
        }
    });
}

// A request ends in one of four ways: refused before initialisation, joined to the load under way,
// answered at once by an advert that is already ready, or started as a new load. Only the last one
// asks NextLoadFills, so repeated requests do not shift the fill sequence.
void Load(Format f, const std::string& unit) {
    State& s = Shared();
    Note(f == Format::Interstitial ? "LoadInterstitial"
         : f == Format::Rewarded   ? "LoadRewardedAd"
                                   : "LoadBanner",
         {{"adUnit", unit}, {"initialised", s.initialised}});
    if (!s.initialised) {
        LoadFailedLater(f, unit, {MediationSdk::kNotInitialized, "the SDK is not initialised"});
        return;
    }
    Unit& u = s.units[{f, unit}];
    if (u.loading) return;  // the load under way answers this request too
    if (u.ready) {
        Later(0, [f, unit] {
            Note("OnAdLoaded", {{"format", FormatName(f)}, {"adUnit", unit}});
            RaiseLoaded(f, unit);
        });
        return;
    }
    u.loading = true;
    // Decided now, so the outcome follows the order of the loads whatever their delays.
    const bool fills = NextLoadFills();
    Later(s.scenario.loadSeconds, [f, unit, fills] {
        State& now = Shared();
        Unit& answered = now.units[{f, unit}];
        // The flags are updated before any callback is raised, so a handler can show the advert
        // or, after a failure, ask for another load straight away.
        answered.loading = false;
        answered.ready = fills;
        ++now.loadsAnswered;
        if (!fills) {
            Note("OnAdLoadFailed", {{"format", FormatName(f)}, {"adUnit", unit}, {"code", MediationSdk::kNoFill}});
            RaiseLoadFailed(f, unit, {MediationSdk::kNoFill, "No Fill"});
            return;
        }
        Note("OnAdLoaded", {{"format", FormatName(f)}, {"adUnit", unit}});
        if (f == Format::Banner) {
            auto banner = now.banners.find(unit);
            if (banner != now.banners.end()) {
                banner->second.loaded = true;
                // Queued for a later frame, so OnBannerLoaded below still reaches the game before
                // the banner's revenue callback.
                if (banner->second.visible) BannerImpression(unit);
            }
        }
        RaiseLoaded(f, unit);
    });
}

bool Ready(Format f, const std::string& unit) {
    const State& s = Shared();
    // Looks up with find rather than operator[], so asking about an unknown unit does not create
    // an entry for it.
    const auto found = s.units.find({f, unit});
    return s.initialised && found != s.units.end() && found->second.ready;
}

// Reached only from ShowFullScreen, which is called for interstitial and rewarded adverts alone;
// that is why the `else` can stand for rewarded.
void RaiseDisplayFailed(Format f, const std::string& unit, const std::string& placement, MediationErrorInfo error) {
    Later(0, [f, unit, placement, error] {
        Note("OnAdDisplayFailed", {{"format", FormatName(f)}, {"adUnit", unit}, {"code", error.code}});
        const MediationAdInfo info = Info(f, unit, placement);
        if (f == Format::Interstitial)
            MediationSdk::OnInterstitialDisplayFailed.Raise(unit, error, info);
        else
            MediationSdk::OnRewardedDisplayFailed.Raise(unit, error, info);
    });
}

// Runs inside a queued closure: either in EndShow just before the hidden callback, or in a closure
// of its own after it. The unit and placement are passed in because the show has already been
// removed from State by then.
void GrantReward(const std::string& unit, const std::string& placement) {
    Note("OnAdReceivedReward", {{"format", "REWARDED"}, {"adUnit", unit}});
    MediationSdk::OnRewardedReceivedReward.Raise(unit, MediationReward{"reward", 1},
                                                 Info(Format::Rewarded, unit, placement));
}

// Ends the show `id` (if it is still the one on screen) on a later frame.
void EndShow(std::uint64_t id, bool watched, double delay) {
    Later(delay, [id, watched] {
        State& s = Shared();
        // Two ends can be queued for one show, for instance when a displayed handler calls
        // CloseShow before the timed end is set up. The first takes the show away; the second
        // finds no show or another id and does nothing.
        if (!s.show || s.show->id != id) return;
        const Show show = *s.show;
        // Cleared before the callbacks, on a copy of the show, so a reward or hidden handler can
        // start the next advert without being told that one is still showing.
        s.show.reset();
        const MediationAdInfo info = Info(show.format, show.adUnitId, show.placement);
        const bool rewarded =
            show.format == Format::Rewarded && watched && show.scenario.reward == MediationScenario::RewardRule::Always;
        // With -1 the order is reward, then hidden. With 2 it is hidden, then the reward two
        // seconds later; with 0 the reward still comes after hidden, on a later frame.
        const bool late = show.scenario.rewardAfterHideSeconds >= 0;
        if (rewarded && !late) GrantReward(show.adUnitId, show.placement);
        Note("OnAdHidden", {{"format", FormatName(show.format)}, {"adUnit", show.adUnitId}, {"watched", watched}});
        if (show.format == Format::Interstitial)
            MediationSdk::OnInterstitialHidden.Raise(show.adUnitId, info);
        else
            MediationSdk::OnRewardedHidden.Raise(show.adUnitId, info);
        if (rewarded && late) {
            // Captures only the two strings, so the late reward arrives even if another advert is
            // on screen by then.
            Later(show.scenario.rewardAfterHideSeconds,
                  [unit = show.adUnitId, placement = show.placement] { GrantReward(unit, placement); });
        }
    });
}

void Click(const Show& show) {
    // Keeps the id, not the reference, since the show may end before the closure runs. A click
    // leaves the advert open.
    Later(0, [id = show.id] {
        const State& s = Shared();
        if (!s.show || s.show->id != id) return;
        const MediationAdInfo info = Info(s.show->format, s.show->adUnitId, s.show->placement);
        Note("OnAdClicked", {{"format", FormatName(s.show->format)}, {"adUnit", s.show->adUnitId}});
        if (s.show->format == Format::Interstitial)
            MediationSdk::OnInterstitialClicked.Raise(info.adUnitIdentifier, info);
        else
            MediationSdk::OnRewardedClicked.Raise(info.adUnitIdentifier, info);
    });
}

// The advert as the window draws it; it removes itself once the show has ended.
void ShowPanel() {
    State& s = Shared();
    engine::World* world = engine::World::Current();
    // Without a current world there is no panel, yet the show runs its course and raises its
    // callbacks. A panel still being destroyed, left by the previous advert, does not count as
    // present, so a quick second advert gets its own.
    if (!world || (s.panel && !s.panel->gameObject().isDestroying())) return;
    s.panel = MediationAdPanel::Build(*world);
}

// The checks go from the general to the particular, and the first that fails decides the error
// code. Refusals come back through the display-failed callback on a later frame, not as a return
// value.
void ShowFullScreen(Format f, const std::string& unit, const std::string& placement) {
    State& s = Shared();
    Note(f == Format::Interstitial ? "ShowInterstitial" : "ShowRewardedAd",
         {{"adUnit", unit}, {"placement", placement}});
    if (!s.initialised)
        return RaiseDisplayFailed(f, unit, placement, {MediationSdk::kNotInitialized, "not initialised"});
    // Tested before the advert is spent, so a unit refused because another advert is up stays
    // ready for later.
    if (s.show) return RaiseDisplayFailed(f, unit, placement, {MediationSdk::kAlreadyShowing, "another ad is showing"});
    if (!Ready(f, unit)) return RaiseDisplayFailed(f, unit, placement, {MediationSdk::kNotReady, "no ad is ready"});
    s.units[{f, unit}].ready = false;  // a shown advert is spent, whatever happens to it
    if (s.scenario.show == MediationScenario::ShowOutcome::Failed)
        return RaiseDisplayFailed(f, unit, placement, {MediationSdk::kDisplayFailed, "the ad failed to display"});

    // Set at once, although the advert appears on a later frame, so a second show call in the same
    // frame is refused. Until then CurrentShow reports nothing. The scenario is copied in, so
    // SetScenario does not alter an advert under way.
    s.show = Show{s.nextShowId++, f, unit, placement, s.scenario};
    Later(0, [id = s.show->id] {
        State& now = Shared();
        if (!now.show || now.show->id != id) return;
        Show& show = *now.show;
        // Both fields are set before the panel is built and the callbacks are raised, because
        // CurrentShow needs them to report the advert and its remaining time.
        show.displayed = true;
        show.displayedAt = engine::Time::realtimeSinceStartup();
        ShowPanel();
        const MediationAdInfo info =
            Info(show.format, show.adUnitId, show.placement, show.scenario.RevenuePerImpression());
        Note("OnAdDisplayed", {{"format", FormatName(show.format)}, {"adUnit", show.adUnitId}});
        if (show.format == Format::Interstitial)
            MediationSdk::OnInterstitialDisplayed.Raise(show.adUnitId, info);
        else
            MediationSdk::OnRewardedDisplayed.Raise(show.adUnitId, info);
        // A handler may have ended the run's state; look the show up again.
        if (!now.show || now.show->id != id) return;
        Note("OnAdRevenuePaid",
             {{"format", FormatName(show.format)}, {"adUnit", show.adUnitId}, {"revenue", info.revenue}});
        if (show.format == Format::Interstitial)
            MediationSdk::OnInterstitialRevenuePaid.Raise(show.adUnitId, info);
        else
            MediationSdk::OnRewardedRevenuePaid.Raise(show.adUnitId, info);
        // The revenue handlers may have reset the state too, so the show is checked a second time
        // before it is used.
        if (!now.show || now.show->id != id) return;
        if (now.show->scenario.click) Click(*now.show);
        // With someone at the window no end is queued; the advert stays up, even past its
        // duration, until CloseShow is called.
        if (now.attended) return;
        const bool watched = now.show->scenario.show == MediationScenario::ShowOutcome::Watched;
        const double duration = now.show->scenario.durationSeconds;
        // Makes CloseShow do nothing from here on, so the timed end decides how this show
        // finishes.
        now.show->ending = true;
        // With a duration of 5 a watched advert ends after 5 seconds and a closed one after 2.5.
        // The closed one passes watched as false, so it grants no reward.
        EndShow(id, watched, watched ? duration : duration / 2);
    });
}

}  // namespace

// Reseeds the source and restarts the pattern, so setting the same scenario again repeats the same
// run of fills. Loads already started keep the outcome and delay they were given. It also marks
// the network as configured, which stops InitializeSdk from reading the setting over it.
void MediationSdk::SetScenario(MediationScenario scenario) {
    State& s = Shared();
    s.configured = true;
    s.scenario = std::move(scenario);
    s.fillSource.Seed(s.scenario.seed);
    s.patternIndex = 0;
    Note("SetScenario", {{"scenario", s.scenario.ToText()}});
}

MediationScenario MediationSdk::Scenario() { return Shared().scenario; }

// These four calls only leave a note and do not affect the adverts. For the user id and the key
// the note says whether one was given, not what it is.
void MediationSdk::SetUserId(const std::string& userId) { Note("SetUserId", {{"set", !userId.empty()}}); }
void MediationSdk::SetSdkKey(const std::string& sdkKey) { Note("SetSdkKey", {{"set", !sdkKey.empty()}}); }
void MediationSdk::SetHasUserConsent(bool hasConsent) { Note("SetHasUserConsent", {{"value", hasConsent}}); }
void MediationSdk::SetDoNotSell(bool doNotSell) { Note("SetDoNotSell", {{"value", doNotSell}}); }

void MediationSdk::InitializeSdk() {
    State& s = Shared();
    Note("InitializeSdk", {{"initSeconds", s.scenario.initSeconds}, {"again", s.initialising || s.initialised}});
    if (s.initialising || s.initialised) return;
    // Has to come before the delay is read below, since the setting may change initSeconds. A
    // scenario set in code beforehand takes precedence over the setting.
    if (!s.configured) ConfigureFromSetting();
    s.initialising = true;
    Later(s.scenario.initSeconds, [] {
        State& now = Shared();
        // Both flags change before the callback, so a handler can load adverts from inside it.
        now.initialising = false;
        now.initialised = true;
        Note("OnSdkInitialized");
        OnSdkInitialized.Raise();
    });
}

bool MediationSdk::IsInitialized() { return Shared().initialised; }

void MediationSdk::LoadInterstitial(const std::string& adUnitId) { Load(Format::Interstitial, adUnitId); }
bool MediationSdk::IsInterstitialReady(const std::string& adUnitId) { return Ready(Format::Interstitial, adUnitId); }
void MediationSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
    ShowFullScreen(Format::Interstitial, adUnitId, placement);
}
void MediationSdk::LoadRewardedAd(const std::string& adUnitId) { Load(Format::Rewarded, adUnitId); }
bool MediationSdk::IsRewardedAdReady(const std::string& adUnitId) { return Ready(Format::Rewarded, adUnitId); }
void MediationSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
    ShowFullScreen(Format::Rewarded, adUnitId, placement);
}

void MediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    State& s = Shared();
    const bool known = s.banners.count(adUnitId) > 0;
    Note("CreateBanner", {{"adUnit", adUnitId},
                          {"position", position == BannerPosition::BottomCenter ? "bottom_center" : "top_center"},
                          {"again", known}});
    if (known) return;
    // Recorded only once initialised: an early call gets a load failure and leaves no entry, so
    // creating the same banner again after initialisation works. The entry must exist before the
    // load is answered, because the answer marks it as loaded.
    if (s.initialised) s.banners[adUnitId] = Banner{};
    Load(Format::Banner, adUnitId);
}

void MediationSdk::ShowBanner(const std::string& adUnitId) {
    State& s = Shared();
    const auto found = s.banners.find(adUnitId);
    Note("ShowBanner", {{"adUnit", adUnitId}, {"created", found != s.banners.end()}});
    // Showing a visible banner again does nothing, so it does not earn a second impression.
    if (found == s.banners.end() || found->second.visible) return;
    found->second.visible = true;
    if (found->second.loaded) BannerImpression(adUnitId);
}

void MediationSdk::HideBanner(const std::string& adUnitId) {
    State& s = Shared();
    const auto found = s.banners.find(adUnitId);
    Note("HideBanner", {{"adUnit", adUnitId}, {"created", found != s.banners.end()}});
    // The banner stays loaded, so showing it again queues a new impression without another load.
    if (found != s.banners.end()) found->second.visible = false;
}

bool MediationSdk::IsBannerVisible(const std::string& adUnitId) {
    const auto found = Shared().banners.find(adUnitId);
    // A banner that was asked to show before its load filled is not visible yet.
    return found != Shared().banners.end() && found->second.visible && found->second.loaded;
}

std::optional<MediationShowState> MediationSdk::CurrentShow() {
    const State& s = Shared();
    if (!s.show || !s.show->displayed) return std::nullopt;
    const double shown = engine::Time::realtimeSinceStartup() - s.show->displayedAt;
    // Counts down the full duration even when the scenario will close the advert half way. After 3
    // of 5 seconds it gives 2; past the end it stays at 0.
    const double remaining = s.show->scenario.durationSeconds - shown;
    return MediationShowState{s.show->format, s.show->adUnitId, s.show->placement, remaining > 0 ? remaining : 0};
}

void MediationSdk::SetAttended(bool attended) {
    // Read once per show, when the advert is displayed; changing it later neither cancels a queued
    // end nor queues one.
    Shared().attended = attended;
    Note("SetAttended", {{"value", attended}});
}

void MediationSdk::CloseShow() {
    State& s = Shared();
    const auto state = CurrentShow();
    Note("CloseShow", {{"showing", state.has_value()}});
    if (!state || s.show->ending) return;
    s.show->ending = true;
    // Closing counts as watched only when the countdown has run out: at 3 of 5 seconds a rewarded
    // advert grants nothing, while after 5 the scenario's reward rule decides.
    EndShow(s.show->id, state->remainingSeconds <= 0, 0);
}

void MediationSdk::ClickShow() {
    State& s = Shared();
    Note("ClickShow", {{"showing", s.show && s.show->displayed}});
    // A show that was accepted but is not displayed yet can't be clicked.
    if (s.show && s.show->displayed) Click(*s.show);
}

std::size_t MediationSdk::LoadsAnswered() { return Shared().loadsAnswered; }

}  // namespace platform
