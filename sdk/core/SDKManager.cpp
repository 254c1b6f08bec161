/*
 * Runs the SDK's launch sequence from one surviving component. Awake settles which copy stays,
 * updates the stored launch count and starts the one-second play timer; Start then brings up the
 * services. Two steps may have to wait for a signal: readiness of the remote parameters leads to
 * the review-mode decision, and the start of advert initialisation leads to the first banner.
 * Advert work goes through hooks that may be unset.
 */
#include "sdk/core/SDKManager.h"

#include <charconv>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "framework/utility/CInvoker.h"
#include "platform/GameAnalyticsSdk.h"
#include "platform/SocialSdk.h"
#include "sdk/core/AdsSeams.h"
#include "sdk/core/Analytics.h"
#include "sdk/core/FirebaseServices.h"
#include "sdk/core/Mivex.h"
#include "sdk/core/RemoteParameters.h"

namespace Zentari::HyperCasual {

engine::Ref<SDKManager> SDKManager::instance;
bool SDKManager::isFirstPlay = false;
bool SDKManager::trackFirstLoad = false;

namespace {
const bool registered = engine::RegisterComponent<SDKManager>("SDKManager").Done();

// Storage names of the two counters. With another name for kTimesPlayedKey the count would read as
// 0, and Awake would take the next launch for the first play.
constexpr const char* kTimesPlayedKey = "TimesPlayed";
constexpr const char* kTimeInGameKey = "_game_timeInGame";
}  // namespace

int SDKManager::timesPlayed() { return engine::Settings::Get().GetInt(kTimesPlayedKey, 0); }
void SDKManager::setTimesPlayed(int value) { engine::Settings::Get().SetInt(kTimesPlayedKey, value); }
int SDKManager::timeInGame() { return engine::Settings::Get().GetInt(kTimeInGameKey, 0); }
void SDKManager::setTimeInGame(int value) { engine::Settings::Get().SetInt(kTimeInGameKey, value); }

void SDKManager::Awake() {
    if (instance && instance.get() != this) {
        // Start tests this flag, so a copy that has been told to destroy itself does not
        // initialise the SDKs a second time.
        duplicate_ = true;
        world().Destroy(&gameObject());
        return;
    }
    transform().SetParent(nullptr);
    instance = this;
    gameObject().DontDestroyOnLoad();

    // Must be read before the count is raised below, where 0 turns into 1. trackFirstLoad stays
    // set until the remote parameters are ready, while isFirstPlay is cleared by the timer.
    if (timesPlayed() == 0) {
        isFirstPlay = true;
        trackFirstLoad = true;
        Talvex::CInvoker::InvokeDelayed([] { isFirstPlay = false; }, static_cast<float>(kFirstPlaySeconds), "");
    }
    // A stored count at the largest integer stays there rather than wrapping.
    if (const int played = timesPlayed(); played < std::numeric_limits<int>::max()) setTimesPlayed(played + 1);

    Mivex::StartMivex();
    if (const auto& setup = AdsStartupHooks::Current().setupPMEvents) setup();
    StartCoroutine(GameTimer());
}

engine::Routine SDKManager::GameTimer() {
    for (;;) {
        co_await engine::Wait(1.0);  // game time: stands still while the time scale is 0
        CountGameTime();
    }
}

void SDKManager::CountGameTime() {
    if (const int seconds = timeInGame(); seconds < std::numeric_limits<int>::max()) setTimeInGame(seconds + 1);
    if (const auto& count = AdsStartupHooks::Current().countSecondFromLastInterstitial) count();
}

void SDKManager::Start() {
    if (duplicate_) return;
    platform::SocialSdk::Init();
    platform::GameAnalyticsSdk::Initialize();
    ::SDKManager::RemoteParameters::Init();
    if (const auto& init = AdsStartupHooks::Current().init) init();
    if (auto analytics = Talvex::Core::GetService<Talvex::Firebase::IFirebaseService>()) analytics->Initialize();

    // Init may have made the parameters ready already, and that notice is raised only once, so the
    // state is tested first; subscribing alone would wait for a notice that has gone.
    if (::SDKManager::RemoteParameters::IsRemoteConfigReady())
        OnRemoteConfigFetched();
    else
        ::SDKManager::RemoteParameters::onRemoteConfigFetched.Subscribe(this, [this] { OnRemoteConfigFetched(); });

    if (Mivex::InitializationComplete())
        StartDelayedBanner();
    else
        Mivex::InitializationStartEvent.Subscribe(this, [this] { StartDelayedBanner(); });
}

void SDKManager::StartDelayedBanner() {
    const auto& delayed = AdsStartupHooks::Current().delayedShowBanner;
    if (!delayed || !gameObject().activeInHierarchy()) return;
    if (engine::Routine routine = delayed(1.0f)) StartCoroutine(std::move(routine));
}

void SDKManager::OnRemoteConfigFetched() {
    // The parameters become ready once; a second notice must not start a second poll.
    if (remoteConfigHandled_) return;
    remoteConfigHandled_ = true;
    if (trackFirstLoad) {
        Talvex::CInvoker::InvokeDelayed([] { ::SDKManager::Analytics::TrackEvent("First_Load"); }, 1.0f, "");
        trackFirstLoad = false;
    }
    SetRemoteParameters();
}

void SDKManager::SetRemoteParameters() {
    const auto [found, value] = ::SDKManager::RemoteParameters::GetParameter("REVIEW_MODE", "");
    if (!found) {
        Talvex::CInvoker::InvokeDelayed(
            this, [this] { SetRemoteParameters(); }, 1.0f, "");
        return;
    }
    if (value.find('.') != std::string::npos) {
        const Talvex::Core* core = Talvex::Core::Current();
        const auto application = ParseVersion(core ? core->identity().version : std::string());
        const auto threshold = ParseVersion(value);
        // Left unchanged unless both versions parse. With threshold "2.1", application "2.1.0"
        // differs at the third part, 0 against -1, which gives 1 and turns review mode on; "2.0.9"
        // gives -1 and turns it off.
        if (application && threshold) reviewMode = CompareVersions(*application, *threshold) >= 0;
    }
    Talvex::Log::Info("Review mode: " + value);
}

// Cuts at each dot until none is left, so "2.1" yields 2, then 1. from_chars must consume the
// whole part, which refuses "2.1b" and " 2.1"; a trailing dot leaves an empty part, refused too.
std::optional<std::vector<int>> SDKManager::ParseVersion(std::string_view text) {
    std::vector<int> parts;
    while (true) {
        const size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        int value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
        parts.push_back(value);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
    return parts;
}

int SDKManager::CompareVersions(const std::vector<int>& a, const std::vector<int>& b) {
    for (size_t i = 0; i < 4; ++i) {
        // The filler -1 sorts below every parsed part, because ParseVersion refuses negative
        // values; four rounds cover its longest result.
        const int x = i < a.size() ? a[i] : -1, y = i < b.size() ? b[i] : -1;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

void SDKManager::OnDestroy() {
    // The destruction of a duplicate must not clear the reference to the surviving copy.
    if (instance.get() == this) instance.reset();
}

}  // namespace Zentari::HyperCasual
