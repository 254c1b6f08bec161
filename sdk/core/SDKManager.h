#pragma once
// The SDK's start-up component in the game scene. It keeps its object across scene loads (a
// second copy destroys itself), counts launches and seconds of play, starts the SDK facade
// (Mivex), the social-network, game-analytics and remote-parameter facilities and the ads facade,
// decides store-review mode from the remote "REVIEW_MODE", and has the first banner shown one
// second after adverts begin initialising.
//
// Review mode: "REVIEW_MODE" holds the first application version under review ("2.1"); the build
// is in review mode when its own version is that or later. The key is polled once per second until
// the remote configuration has it; a value without "." or one that is no version changes nothing.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Zentari::HyperCasual {

class SDKManager : public engine::Component {
public:
    // True while a store reviewer plays a build awaiting review (the screens read it).
    static inline bool reviewMode = false;
    static engine::Ref<SDKManager> instance;
    // True for the first 120 s of the first launch.
    static bool isFirstPlay;
    static bool trackFirstLoad;

    static constexpr double kFirstPlaySeconds = 120.0;

    // The stored "TimesPlayed" and "_game_timeInGame".
    static int timesPlayed();
    static void setTimesPlayed(int value);
    static int timeInGame();
    static void setTimeInGame(int value);

    // A dotted version (major.minor[.build[.revision]], each a whole number); nothing when the text
    // is not one. Missing parts read as -1, so "2.1" is below "2.1.0".
    static std::optional<std::vector<int>> ParseVersion(std::string_view text);
    // Part by part; the result of a three-way comparison.
    static int CompareVersions(const std::vector<int>& a, const std::vector<int>& b);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine GameTimer();
    void CountGameTime();
    void OnRemoteConfigFetched();
    void SetRemoteParameters();
    void StartDelayedBanner();

    bool duplicate_ = false;
    bool remoteConfigHandled_ = false;
};

}  // namespace Zentari::HyperCasual
