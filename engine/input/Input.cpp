/*
 * Forwards static input queries to the InputSystem of the current world. The world is looked up
 * anew on each call, so nothing is cached when it changes. Reads go through Read and leave the
 * world as it is, while system() adds the InputSystem if needed.
 */
#include "engine/input/Input.h"

namespace engine {
namespace {
const InputSystem* Read() {
    World* w = World::Current();
    return w ? w->GetSystem<InputSystem>() : nullptr;
}
}  // namespace

bool Input::GetKey(Key key) {
    auto* s = Read();
    return s && s->GetKey(key);
}
bool Input::GetKeyDown(Key key) {
    auto* s = Read();
    return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(Key key) {
    auto* s = Read();
    return s && s->GetKeyUp(key);
}
bool Input::anyKeyDown() {
    auto* s = Read();
    return s && s->anyKeyDown();
}
bool Input::GetBackKeyDown() {
    auto* s = Read();
    return s && s->GetBackKeyDown();
}
glm::vec2 Input::mousePosition() {
    auto* s = Read();
    return s ? s->mousePosition() : glm::vec2(0);
}
bool Input::GetMouseButton(int button) {
    auto* s = Read();
    return s && s->GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    auto* s = Read();
    return s && s->GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    auto* s = Read();
    return s && s->GetMouseButtonUp(button);
}
int Input::touchCount() {
    auto* s = Read();
    return s ? s->touchCount() : 0;
}
Touch Input::GetTouch(int index) {
    auto* s = Read();
    // Checked here because InputSystem::GetTouch uses at(), which throws on a bad index.
    if (!s || index < 0 || index >= s->touchCount()) return {};
    return s->GetTouch(index);
}
InputSystem* Input::system() {
    World* w = World::Current();
    // Null only without a world, so callers that feed input must still test for it.
    return w ? &w->GetOrAddSystem<InputSystem>(*w) : nullptr;
}

}  // namespace engine
