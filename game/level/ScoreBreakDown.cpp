/*
 * Builds the score text part by part in a fixed order: scores of 100, 66 and 0 give a completion
 * line and a lives line, and three zeros give an empty string.
 */
#include "game/level/ScoreBreakDown.h"

#include <string_view>

namespace game {
namespace {
void AppendLine(std::string& out, std::string_view label, int value) {
    if (value == 0) return;
    out += label;
    out += ":  + ";
    out += std::to_string(value);
    out += '\n';
}
}  // namespace

std::string ScoreBreakDown::GetFullString() const {
    std::string out;
    AppendLine(out, "Level Complete", CompletionScore);
    AppendLine(out, "Lives Left Bonus", LivesScore);
    AppendLine(out, "Time Left Bonus", TimerScore);
    return out;
}

}  // namespace game
