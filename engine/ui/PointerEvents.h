#pragma once
// Pointer events routed by the UI to components. A component that wants them
// implements IPointerEventHandler and says which kinds it handles; an event
// goes to the nearest object, from the hit element up through its parents,
// with an enabled component that handles that kind (every such component on
// that object receives it).
#include <array>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

enum class PointerEventKind { Down, Up, Click, BeginDrag, Drag, EndDrag };
constexpr auto EnumEntries(PointerEventKind) {
    using P = std::pair<const char*, PointerEventKind>;
    return std::array{P{"PointerDown", PointerEventKind::Down},   P{"PointerUp", PointerEventKind::Up},
                      P{"PointerClick", PointerEventKind::Click}, P{"BeginDrag", PointerEventKind::BeginDrag},
                      P{"Drag", PointerEventKind::Drag},          P{"EndDrag", PointerEventKind::EndDrag}};
}

struct PointerEventData {
    int pointerId = -1;
    glm::vec2 position{0};  // screen pixels
    glm::vec2 delta{0};     // since the previous event of this pointer
    glm::vec2 pressPosition{0};
    GameObject* hitObject = nullptr;    // the element under the pointer now (may be null)
    GameObject* pressObject = nullptr;  // the element first hit by the press
    bool dragging = false;
};

class IPointerEventHandler {
public:
    virtual ~IPointerEventHandler() = default;
    virtual bool HandlesPointerEvent(PointerEventKind kind) const = 0;
    virtual void OnPointerEvent(PointerEventKind kind, PointerEventData& data) = 0;
};

}  // namespace engine::ui
