#pragma once
// Static reads of the running world's input (World::Current()). With no world
// or no InputSystem everything reads as released.
#include <glm/glm.hpp>

#include "engine/input/InputSystem.h"

namespace engine {

class Input {
public:
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool anyKeyDown();
    static bool GetBackKeyDown();
    static glm::vec2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static int touchCount();
    // Index in [0, touchCount()); a default touch otherwise.
    static Touch GetTouch(int index);
    // The running world's input system, created on first use (for feeding).
    static InputSystem* system();
};

}  // namespace engine
