#pragma once
// The input state of one world, fed by the window or by tests.
//
// Feeding happens between frames (or at any time): every fed event changes the
// held state at once and is remembered as "this frame" until the end of the
// next World::Step (systems' EndOfFrame), when the per-frame flags and the
// frame's pointer events are cleared. So a key fed before Step(n) reads as
// pressed during the whole of frame n.
//
// Pointers: the mouse's left button is pointer kMousePointerId (-1); touches
// use their finger ids (0, 1, ...). Positions are screen pixels, origin at the
// bottom-left, +Y up.
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/input/Key.h"

namespace engine {

inline constexpr int kMousePointerId = -1;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};
    glm::vec2 deltaPosition{0};  // movement since the previous frame
    glm::vec2 startPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

struct PointerEvent {
    enum class Type { Down, Move, Up, Cancel };
    Type type = Type::Move;
    int pointerId = kMousePointerId;
    glm::vec2 position{0};
};

class InputSystem : public WorldSystem {
public:
    InputSystem() = default;
    explicit InputSystem(World&) {}

    // ---- feeding
    void KeyDown(Key key);
    void KeyUp(Key key);
    // Mouse buttons 0 (left), 1 (right), 2 (middle); the left one is also pointer -1.
    void MouseButtonDown(int button, glm::vec2 position);
    void MouseButtonUp(int button, glm::vec2 position);
    void MouseMove(glm::vec2 position);
    void TouchDown(int fingerId, glm::vec2 position);
    void TouchMove(int fingerId, glm::vec2 position);
    void TouchUp(int fingerId, glm::vec2 position);
    void TouchCancel(int fingerId);
    // Pointer form: kMousePointerId goes to the mouse's left button, others to touches.
    void PointerDown(int pointerId, glm::vec2 position);
    void PointerMove(int pointerId, glm::vec2 position);
    void PointerUp(int pointerId, glm::vec2 position);
    // Focus lost: every key, button and touch is let go.
    void ReleaseAll();

    // ---- reads
    bool GetKey(Key key) const { return keys_[Index(key)].held; }
    bool GetKeyDown(Key key) const { return keys_[Index(key)].down; }
    bool GetKeyUp(Key key) const { return keys_[Index(key)].up; }
    bool anyKeyDown() const { return anyKeyDown_; }
    // The back key (Back, or Escape on a desktop) was pressed this frame.
    bool GetBackKeyDown() const { return GetKeyDown(Key::Back) || GetKeyDown(Key::Escape); }

    glm::vec2 mousePosition() const { return mousePosition_; }
    // True once any mouse event was fed (a touch-only device has no mouse pointer).
    bool mousePresent() const { return mousePresent_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* FindTouch(int fingerId) const;

    // Every pointer event of this frame, in the order fed (the UI replays them).
    const std::vector<PointerEvent>& pointerEvents() const { return events_; }

    void EndOfFrame() override;

private:
    struct KeyState {
        bool held = false, down = false, up = false;
    };
    struct TouchExtra {
        bool endPending = false;  // began and ended within one frame: Ended shows next frame
        bool cancel = false;
    };
    static size_t Index(Key key);
    Touch* Find(int fingerId);

    std::array<KeyState, static_cast<size_t>(Key::Count)> keys_{};
    std::array<KeyState, 3> buttons_{};
    bool anyKeyDown_ = false;
    glm::vec2 mousePosition_{0};
    bool mousePresent_ = false;
    std::vector<Touch> touches_;
    std::vector<TouchExtra> extras_;  // parallel to touches_
    std::vector<PointerEvent> events_;
};

}  // namespace engine
