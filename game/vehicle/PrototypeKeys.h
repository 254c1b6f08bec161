#pragma once
// Keys read by the prototype lifting controls, by name. The lifting keys
// (Page Up, Page Down, Home, End) are looked up by name because the input
// layer may not know them: an unknown key reads as released, and the caller
// is told so it can say once that the control is not bound.
#include <string_view>

namespace game::prototype_keys {

struct Read {
    bool held = false;
    bool known = false;
};

Read Held(std::string_view keyName);

}  // namespace game::prototype_keys
