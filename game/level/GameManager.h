#pragma once
// The control type of the game, reported with every level analytics event.
#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"

namespace game {

enum class ControlTypes { ARCADE = 0, SIMULATION = 1 };

constexpr std::array<std::pair<const char*, ControlTypes>, 2> EnumEntries(ControlTypes) {
    return {{{"ARCADE", ControlTypes::ARCADE}, {"SIMULATION", ControlTypes::SIMULATION}}};
}

class GameManager : public engine::Component {
public:
    static constexpr const char* kControlTypeKey = "control.Type";

    // The current control type of the process (ARCADE at start).
    static ControlTypes controlType() { return _controlType; }
    static void SetControlType(ControlTypes type);
    static std::string_view ControlTypeName(ControlTypes type);

    // The saved control type under "control.Type" (0 = ARCADE, 1 = SIMULATION): read, and written.
    static ControlTypes controlTypesSave();
    static void controlTypesSave(ControlTypes type);

private:
    static ControlTypes _controlType;
};

}  // namespace game
