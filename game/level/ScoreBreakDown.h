#pragma once
// The score of a won level: a fixed completion score and the bonuses for the
// hearts and the time left, each out of 100.
#include <ostream>
#include <string>

namespace game {

struct ScoreBreakDown {
    static constexpr int kCompletionScore = 100;

    int CompletionScore = 0;
    int LivesScore = 0;
    int TimerScore = 0;

    ScoreBreakDown() = default;
    ScoreBreakDown(int livesScore, int timerScore)
        : CompletionScore(kCompletionScore), LivesScore(livesScore), TimerScore(timerScore) {}

    int TotalScore() const { return CompletionScore + LivesScore + TimerScore; }
    explicit operator int() const { return TotalScore(); }

    // One line per part that is not 0, each "<label>:  + <value>\n".
    std::string GetFullString() const;

    friend bool operator==(const ScoreBreakDown&, const ScoreBreakDown&) = default;
    friend std::ostream& operator<<(std::ostream& out, const ScoreBreakDown& score) {
        return out << score.GetFullString();
    }
};

}  // namespace game
