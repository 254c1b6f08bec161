#pragma once
// How the test network behaves: a short text of key=value pairs, from the setting
// "platform.ads_scenario", a scenario file or the game's `--ads` option.
//
//   fill=0.8,reward=always,show=watched,init=2,ecpm=4.5
//
// Pairs are separated by commas or line breaks; blanks around keys and values are ignored, and in a
// file a line starting with '#' is a comment. Keys (defaults in brackets):
//   init=SECONDS        real time from InitializeSdk to the initialised callback [1]
//   delay=SECONDS       real time a load takes before it fills or not [0.5]
//   fill=RATE           share of loads that fill, 0..1, drawn from a random source seeded by `seed` [1]
//   seed=N              the seed of that source [1]
//   pattern=101…        fill or not per load, in load order, repeating (overrides `fill`) [none]
//   show=watched|closed|failed   how a full-screen advert ends with nobody at the window [watched]
//   duration=SECONDS    length of a full-screen advert; closed early ends it half way [5]
//   reward=always|never whether a rewarded advert watched to the end grants its reward [always]
//   reward_after_hide=SECONDS    the reward arrives this long after the hidden callback instead of
//                       before it (a late reward); negative means before [-1]
//   click=true|false    the viewer clicks each advert shown [false]
//   ecpm=USD            revenue per thousand impressions; each impression pays ecpm/1000 [1]
// Numbers are read and written with a decimal point whatever the locale. Bad text never throws: the
// result holds the default scenario and an error saying which pair was wrong.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

struct MediationScenario {
    enum class ShowOutcome { Watched, Closed, Failed };
    enum class RewardRule { Always, Never };

    static constexpr const char* kSettingKey = "platform.ads_scenario";
    static constexpr double kMaxSeconds = 86400;  // longer waits would only hide a typing error
    static constexpr double kMaxEcpm = 1e6;
    static constexpr std::size_t kMaxPattern = 1024;

    double initSeconds = 1;
    double loadSeconds = 0.5;
    double fillRate = 1;
    std::uint64_t seed = 1;
    std::string fillPattern;  // '1' fills, '0' does not; empty: use fillRate
    ShowOutcome show = ShowOutcome::Watched;
    double durationSeconds = 5;
    RewardRule reward = RewardRule::Always;
    double rewardAfterHideSeconds = -1;
    bool click = false;
    double ecpm = 1;

    // The network's behaviour before any scenario is given: the defaults, filling nothing.
    static MediationScenario Unconfigured() {
        MediationScenario scenario;
        scenario.fillRate = 0;
        return scenario;
    }

    // Revenue of one impression, in USD.
    double RevenuePerImpression() const { return ecpm / 1000.0; }

    // Every key in a fixed order; reads back as the same scenario.
    std::string ToText() const;

    bool operator==(const MediationScenario&) const = default;
};

struct MediationScenarioResult {
    MediationScenario scenario;
    std::string error;  // empty when the text was read; otherwise `scenario` is the default
    bool ok() const { return error.empty(); }
};

MediationScenarioResult ParseMediationScenario(std::string_view text);
// A file that cannot be read is an error like bad text.
MediationScenarioResult LoadMediationScenarioFile(const std::filesystem::path& file);
// The setting kSettingKey from the engine's settings store; absent or empty reads as the default.
MediationScenarioResult MediationScenarioFromSetting();

}  // namespace platform
