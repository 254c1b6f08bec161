/*
 * Turns fed key, mouse and touch events into state that can be polled, plus an ordered list of
 * pointer events. Feeding changes held state at once and raises down and up flags, which stay set
 * until EndOfFrame clears them. Touches live in touches_, with extras_ holding a matching entry at
 * the same index, so both must grow and shrink together. A touch that begins and ends within one
 * frame is kept for another, so that pollers see both phases.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

namespace engine {

// Folds None and out-of-range keys into slot 0. KeyDown and KeyUp refuse that slot, so reading it
// gives false.
size_t InputSystem::Index(Key key) {
    const int i = static_cast<int>(key);
    return (i <= 0 || i >= static_cast<int>(Key::Count)) ? 0 : static_cast<size_t>(i);
}

void InputSystem::KeyDown(Key key) {
    KeyState& k = keys_[Index(key)];
    if (Index(key) == 0 || k.held) return;  // auto-repeat is not a new press
    k.held = true;
    k.down = true;
    anyKeyDown_ = true;
}

void InputSystem::KeyUp(Key key) {
    KeyState& k = keys_[Index(key)];
    if (Index(key) == 0 || !k.held) return;
    // The down flag is left alone: a tap within one frame reads as down and up, but not held.
    k.held = false;
    k.up = true;
}

bool InputSystem::GetMouseButton(int button) const {
    return button >= 0 && button < 3 && buttons_[static_cast<size_t>(button)].held;
}
bool InputSystem::GetMouseButtonDown(int button) const {
    return button >= 0 && button < 3 && buttons_[static_cast<size_t>(button)].down;
}
bool InputSystem::GetMouseButtonUp(int button) const {
    return button >= 0 && button < 3 && buttons_[static_cast<size_t>(button)].up;
}

void InputSystem::MouseButtonDown(int button, glm::vec2 position) {
    if (button < 0 || button >= 3) return;
    mousePresent_ = true;
    // The position is taken even when the button is already held and the press itself is ignored.
    mousePosition_ = position;
    KeyState& b = buttons_[static_cast<size_t>(button)];
    if (b.held) return;
    b.held = b.down = true;
    anyKeyDown_ = true;
    if (button == 0) events_.push_back({PointerEvent::Type::Down, kMousePointerId, position});
}

void InputSystem::MouseButtonUp(int button, glm::vec2 position) {
    if (button < 0 || button >= 3) return;
    mousePresent_ = true;
    mousePosition_ = position;
    KeyState& b = buttons_[static_cast<size_t>(button)];
    if (!b.held) return;
    b.held = false;
    b.up = true;
    if (button == 0) events_.push_back({PointerEvent::Type::Up, kMousePointerId, position});
}

void InputSystem::MouseMove(glm::vec2 position) {
    // Set before the comparison, so a first move to (0, 0), the initial position, still marks the
    // mouse as present although it adds no event.
    mousePresent_ = true;
    if (position == mousePosition_) return;
    mousePosition_ = position;
    events_.push_back({PointerEvent::Type::Move, kMousePointerId, position});
}

// The pointer reaches into touches_, so adding a touch may invalidate it. Callers subtract
// touches_.data() from it to find the matching extras_ entry.
Touch* InputSystem::Find(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

const Touch* InputSystem::FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void InputSystem::TouchDown(int fingerId, glm::vec2 position) {
    if (fingerId < 0) return;
    if (Find(fingerId)) TouchCancel(fingerId);  // a lost up: the old touch ends first
    touches_.push_back({fingerId, position, glm::vec2(0), position, TouchPhase::Began});
    extras_.push_back({});
    events_.push_back({PointerEvent::Type::Down, fingerId, position});
}

void InputSystem::TouchMove(int fingerId, glm::vec2 position) {
    Touch* t = Find(fingerId);
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
    if (extras_[static_cast<size_t>(t - touches_.data())].endPending) return;
    // Sums all moves of the frame: going from x = 0 to 3 and then to 5 leaves a delta of 5.
    t->deltaPosition += position - t->position;
    t->position = position;
    // Began outranks Moved for the whole first frame, so a poller can't miss the start of a touch.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    events_.push_back({PointerEvent::Type::Move, fingerId, position});
}

void InputSystem::TouchUp(int fingerId, glm::vec2 position) {
    Touch* t = Find(fingerId);
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
    TouchExtra& x = extras_[static_cast<size_t>(t - touches_.data())];
    if (x.endPending) return;
    t->deltaPosition += position - t->position;
    t->position = position;
    // Down and up in frame n read as Began in n; EndOfFrame makes that Ended for n + 1, and the
    // next EndOfFrame drops the touch. The Up event is not delayed and is listed in frame n.
    if (t->phase == TouchPhase::Began)
        x.endPending = true;
    else
        t->phase = TouchPhase::Ended;
    events_.push_back({PointerEvent::Type::Up, fingerId, position});
}

void InputSystem::TouchCancel(int fingerId) {
    Touch* t = Find(fingerId);
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
    TouchExtra& x = extras_[static_cast<size_t>(t - touches_.data())];
    if (t->phase == TouchPhase::Began) {
        x.endPending = true;
        x.cancel = true;
    } else {
        t->phase = TouchPhase::Canceled;
    }
    // A cancel carries no position of its own, so the last known one is reported.
    events_.push_back({PointerEvent::Type::Cancel, fingerId, t->position});
}

void InputSystem::PointerDown(int pointerId, glm::vec2 position) {
    if (pointerId == kMousePointerId)
        MouseButtonDown(0, position);
    else
        TouchDown(pointerId, position);
}
void InputSystem::PointerMove(int pointerId, glm::vec2 position) {
    if (pointerId == kMousePointerId)
        MouseMove(position);
    else
        TouchMove(pointerId, position);
}
void InputSystem::PointerUp(int pointerId, glm::vec2 position) {
    if (pointerId == kMousePointerId)
        MouseButtonUp(0, position);
    else
        TouchUp(pointerId, position);
}

void InputSystem::ReleaseAll() {
    // Starts at 1 because slot 0 is never held. Going through KeyUp and MouseButtonUp raises the
    // up flags, and the left button also adds an Up event, whereas touches end with Cancel.
    for (size_t i = 1; i < keys_.size(); ++i)
        if (keys_[i].held) KeyUp(static_cast<Key>(i));
    for (int b = 0; b < 3; ++b)
        if (buttons_[static_cast<size_t>(b)].held) MouseButtonUp(b, mousePosition_);
    std::vector<int> ids;
    for (const Touch& t : touches_) ids.push_back(t.fingerId);
    for (int id : ids) TouchCancel(id);
}

void InputSystem::EndOfFrame() {
    for (KeyState& k : keys_) k.down = k.up = false;
    for (KeyState& b : buttons_) b.down = b.up = false;
    anyKeyDown_ = false;
    events_.clear();
    std::vector<Touch> kept;
    std::vector<TouchExtra> keptExtras;
    for (size_t i = 0; i < touches_.size(); ++i) {
        Touch t = touches_[i];
        TouchExtra x = extras_[i];
        // An end phase has been visible by now, so the touch and its extra are dropped together.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.deltaPosition = glm::vec2(0);
        if (x.endPending) {
            t.phase = x.cancel ? TouchPhase::Canceled : TouchPhase::Ended;
            // Clearing the pending end leaves just the phase, which removes the touch at the next
            // EndOfFrame.
            x = {};
        } else {
            t.phase = TouchPhase::Stationary;
        }
        kept.push_back(t);
        keptExtras.push_back(x);
    }
    // Replaces the storage, so pointers and references obtained from FindTouch or GetTouch must
    // not be kept beyond this call.
    touches_ = std::move(kept);
    extras_ = std::move(keptExtras);
}

}  // namespace engine
