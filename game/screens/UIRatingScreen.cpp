/*
 * Decides whether to ask for a rating and acts on the answer. Awake runs ShowRating, which tests
 * review mode, an earlier rate press, the level and the remote switches; Show(bool) adds the
 * reminder time as the last gate. Each answer leaves a mark in the settings, a flag for rating and
 * a tick count for later, and the next check reads those marks.
 */
#include "game/screens/UIRatingScreen.h"

#include <charconv>
#include <ctime>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/ui/ComponentAction.h"
#include "game/level/LevelManager.h"
#include "platform/LinkOpener.h"
#include "sdk/core/RemoteParameters.h"
#include "sdk/core/SDKManager.h"

namespace game {

engine::Ref<UIRatingScreen> UIRatingScreen::instance;
UIRatingScreen::Clock UIRatingScreen::clock;

namespace {
const bool registered = engine::RegisterComponent<UIRatingScreen>("UIRatingScreen")
                            .Inherits<UIBaseScreen>()
                            .Field("googlePlayID", &UIRatingScreen::googlePlayID)
                            .Field("filledStars", &UIRatingScreen::filledStars)
                            .Field("rating", &UIRatingScreen::rating)
                            .Done();
const bool actions = engine::ui::RegisterAction<UIRatingScreen>("OnClickStar", &UIRatingScreen::OnClickStar) &&
                     engine::ui::RegisterAction<UIRatingScreen>("OnClickRate", &UIRatingScreen::OnClickRate) &&
                     engine::ui::RegisterAction<UIRatingScreen>("OnClickLater", &UIRatingScreen::OnClickLater);

using SDKManager::RemoteParameters;

// Ticks from 1 January 1 to 1 January 1970.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// The offset is the one in force at the given moment, daylight saving included, in seconds east of
// UTC: two hours ahead gives 7200.
long LocalOffsetSeconds(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local.tm_gmtoff;
}
}  // namespace

// Works from whole microseconds, 10 ticks each. One second after the Unix epoch, at one hour ahead
// of UTC, gives 621355968000000000 + 10000000 + 36000000000 = 621356004010000000.
std::int64_t UIRatingScreen::Ticks(std::chrono::system_clock::time_point when) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    return kUnixEpochTicks + sinceEpoch * 10 + static_cast<std::int64_t>(LocalOffsetSeconds(seconds)) * kTicksPerSecond;
}

// An unset clock falls back to the system clock.
std::int64_t UIRatingScreen::NowTicks() { return Ticks(clock ? clock() : std::chrono::system_clock::now()); }

std::int64_t UIRatingScreen::ParseTicks(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Both tests are needed: "12x" yields 12 without an error but stops before the end, while a
    // leading space or a number beyond 64 bits comes back as an error.
    if (ec != std::errc{} || ptr != end) return 0;
    return value;
}

bool UIRatingScreen::hasClickedRate() { return engine::Settings::Get().GetInt(kRatedKey, 0) == 1; }
void UIRatingScreen::SetHasClickedRate(bool rated) { engine::Settings::Get().SetInt(kRatedKey, rated ? 1 : 0); }

std::int64_t UIRatingScreen::nextReminderTime() {
    return ParseTicks(engine::Settings::Get().GetString(kReminderKey, "0"));
}
void UIRatingScreen::SetNextReminderTime(std::int64_t ticks) {
    // A present-day tick count is above 6 * 10^17, too large for a 32-bit integer, so it is kept
    // as text.
    engine::Settings::Get().SetString(kReminderKey, std::to_string(ticks));
}

void UIRatingScreen::Awake() {
    instance = this;
    UIBaseScreen::Awake();
    ShowRating();
}

void UIRatingScreen::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void UIRatingScreen::ShowRating() {
    if (Zentari::HyperCasual::SDKManager::reviewMode || hasClickedRate()) return;
    // The level manager may not have read the index yet when the scene's objects are created.
    const LevelManager* manager = LevelManager::instance.get();
    const int level = engine::Settings::Get().GetInt(manager ? manager->levelsId : std::string("Level"), 0);
    const int firstShow = RemoteParameters::GetParameter("RATEME_FIRST_SHOW", 3).second;
    const bool enabled = RemoteParameters::GetParameter("RATEME_ENABLED", true).second;
    // The comparison is strict: with the default of 3, a stored level of 3 shows nothing and 4
    // does. Version 1 becomes safe = true, which leaves the stars as they are.
    if (firstShow < level && enabled) Show(RemoteParameters::GetParameter("RATEME_VERSION", 1).second == 1);
}

void UIRatingScreen::Show(bool safe) {
    // A missing reminder reads as 0 and lets the prompt through; one equal to the current tick
    // still holds it back.
    if (nextReminderTime() >= NowTicks()) return;
    if (!safe) SetRating(5);
    EnableButtons(true);
    UIBaseScreen::Show();
}

void UIRatingScreen::SetRating(int num) {
    // Lights the stars whose index is below num: 3 turns on 0, 1 and 2 and turns the rest off.
    // Unset entries are skipped.
    for (size_t i = 0; i < filledStars.size(); ++i)
        if (filledStars[i]) filledStars[i]->SetActive(static_cast<int>(i) < num);
    rating = num;
}

// The index counts from 0, so the third star passes 2 and gives a rating of 3.
void UIRatingScreen::OnClickStar(int index) { SetRating(index + 1); }

void UIRatingScreen::OnClickRate() {
    EnableButtons(false);
    // Recorded before the filter is looked at, so a press that opens no store page also stops
    // later prompts.
    SetHasClickedRate(true);
    const bool filtering = RemoteParameters::GetParameter("filtering_ratings", false).second;
    const int filterValue = RemoteParameters::GetParameter("rating_filter_value", 3).second;
    Hide();
    // The limit itself is held back: with the default of 3, a rating of 3 ends here and 4 goes on
    // to the store. So does a rating still at 0 because no star was pressed end here.
    if (filtering && rating <= filterValue) return;
    if (!platform::LinkOpener::OpenLink("market://details?id=" + googlePlayID))
        engine::Log::Error("UIRatingScreen: the store page was not opened");
}

void UIRatingScreen::OnClickLater() {
    EnableButtons(false);
    const int later = RemoteParameters::GetParameter("rating_click_later", 86400).second;
    // Widened before multiplying: the default 86400 seconds make 864000000000 ticks, one day,
    // which would overflow a 32-bit int.
    SetNextReminderTime(NowTicks() + static_cast<std::int64_t>(later) * kTicksPerSecond);
    Hide();
}

}  // namespace game
