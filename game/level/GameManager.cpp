/*
 * Keeps the current control type and the saved one apart: SetControlType changes the process-wide
 * value and tells analytics its name, while the controlTypesSave overloads touch only the settings
 * store, so a change that must last needs both calls.
 */
#include "game/level/GameManager.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SettingsStore.h"
#include "sdk/core/AnalyticsManager.h"

namespace game {

ControlTypes GameManager::_controlType = ControlTypes::ARCADE;

namespace {
const bool registered = engine::RegisterComponent<GameManager>("GameManager").Done();
}

void GameManager::SetControlType(ControlTypes type) {
    _controlType = type;
    Zentari::HyperCasual::AnalyticsManager::SetControlTypeName(std::string(ControlTypeName(type)));
}

std::string_view GameManager::ControlTypeName(ControlTypes type) {
    // The argument only selects the EnumEntries overload; a value outside the table ends at the
    // ARCADE fallback.
    for (const auto& [name, value] : EnumEntries(type))
        if (value == type) return name;
    return "ARCADE";
}

ControlTypes GameManager::controlTypesSave() {
    const int stored = engine::Settings::Get().GetInt(kControlTypeKey, 0);
    // Any stored number other than 1, such as 7, reads as ARCADE.
    return stored == 1 ? ControlTypes::SIMULATION : ControlTypes::ARCADE;
}

void GameManager::controlTypesSave(ControlTypes type) {
    engine::Settings::Get().SetInt(kControlTypeKey, static_cast<int>(type));
}

}  // namespace game
