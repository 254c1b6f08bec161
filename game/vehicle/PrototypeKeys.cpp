/*
 * Turns a key name into its current state, reporting a name the input layer lacks as unknown.
 */
#include "game/vehicle/PrototypeKeys.h"

#include "engine/input/Input.h"
#include "engine/input/Key.h"

namespace game::prototype_keys {

Read Held(std::string_view keyName) {
    const std::optional<engine::Key> key = engine::KeyFromName(keyName);
    if (!key) return {};
    return {engine::Input::GetKey(*key), true};
}

}  // namespace game::prototype_keys
