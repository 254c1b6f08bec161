#pragma once
// The rate-the-game prompt: checked once per scene load (at creation), shown
// from the level after "RATEME_FIRST_SHOW" while "RATEME_ENABLED" holds, never
// in review mode or after a rate press, and not before the reminder time that
// "Later" stores. A rate press opens the store page unless the rating filter
// keeps low ratings back.
//
// The reminder ("rate_reminder") is a decimal count of 100-nanosecond ticks
// since 1 January of year 1, local time. A value that does not read as such a
// number reads as 0, so the prompt is due.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "game/screens/UIBaseScreen.h"

namespace game {

class UIRatingScreen : public UIBaseScreen {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static engine::Ref<UIRatingScreen> instance;
    // The wall clock the reminder is measured on; tests set their own.
    static Clock clock;

    std::string googlePlayID;
    std::vector<engine::Ref<engine::GameObject>> filledStars;
    int rating = 0;

    void ShowRating();
    void Show(bool safe);
    void SetRating(int num);
    void OnClickStar(int index);
    void OnClickRate();
    void OnClickLater();

    static bool hasClickedRate();
    static void SetHasClickedRate(bool rated);
    static std::int64_t nextReminderTime();
    static void SetNextReminderTime(std::int64_t ticks);

    // Ticks (as above) of a moment, and of now.
    static std::int64_t Ticks(std::chrono::system_clock::time_point when);
    static std::int64_t NowTicks();
    // The stored text as ticks; 0 for anything that is not a whole decimal number.
    static std::int64_t ParseTicks(std::string_view text);

    static constexpr const char* kRatedKey = "RatedApp";
    static constexpr const char* kReminderKey = "rate_reminder";
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;

    using UIBaseScreen::Show;
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
