/*
 * Ties each loss reason to its name through one constexpr table, which LevelFailStateName searches
 * in order.
 */
#pragma once
// Why a run was lost.
#include <array>
#include <string_view>
#include <utility>

namespace game {

enum class LevelFailState { NoLives = 0, NoTime = 1, FellOffMap = 2 };

// The argument's value is ignored; its type alone picks this overload. A new reason needs a row
// here and a larger array size, or its name comes out as "Unknown".
constexpr std::array<std::pair<const char*, LevelFailState>, 3> EnumEntries(LevelFailState) {
    return {{{"NoLives", LevelFailState::NoLives},
             {"NoTime", LevelFailState::NoTime},
             {"FellOffMap", LevelFailState::FellOffMap}}};
}

constexpr std::string_view LevelFailStateName(LevelFailState state) {
    for (const auto& [name, value] : EnumEntries(state))
        if (value == state) return name;
    return "Unknown";
}

}  // namespace game
