/*
 * Keeps a value within its limits, turns pointer positions into values and places the fill and
 * handle to match. Code and the pointer both end in Set, which clamps, stores, redraws and
 * notifies. The live limits and value are loaded from the authored fields in Awake, so later
 * writes to those fields do not move the slider.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace engine::ui {

// The limits may be given in reverse, so they are sorted first: std::clamp needs its low bound not
// above its high one.
float Slider::ClampValue(float v) const {
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) return;  // a non-number would never compare equal and fire forever
    const float next = ClampValue(v);
    if (next == value_) return;
    value_ = next;
    valueField = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v) || v == minValue_) return;
    minValue_ = v;
    // Set redraws only when the value moves, but the normalized position depends on the limits
    // too. With value 5 on 0 to 10, raising the minimum to 4 leaves the value alone yet moves the
    // handle from 0.5 to about 0.17, hence the second redraw.
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v) || v == maxValue_) return;
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero below. Reversed limits work: 8 on a slider from 10 to 0
    // gives -2 / -10 = 0.2.
    if (minValue_ == maxValue_) return 0;
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    if (std::isnan(n)) return;
    SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::Awake() {
    Selectable::Awake();
    minValue_ = std::isnan(minField) ? 0 : minField;
    maxValue_ = std::isnan(maxField) ? 1 : maxField;
    // Written directly rather than through Set, so loading the authored value notifies nobody.
    value_ = ClampValue(std::isnan(valueField) ? minValue_ : valueField);
    valueField = value_;
    for (const ComponentAction& a : valueChangedActions) onValueChanged.AddAction(a, &gameObject());
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        // The other axis keeps anchors 0 to 1 and so spans the track. At n = 0.25 the fill covers
        // 0 to 0.25, or 0.75 to 1 when reversed.
        glm::vec2 lo(0), hi(1);
        if (reversed())
            lo[a] = 1 - n;
        else
            hi[a] = n;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        glm::vec2 lo(0), hi(1);
        lo[a] = hi[a] = reversed() ? 1 - n : n;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::SetFromPointer(glm::vec2 screen) {
    // The track is the handle's or the fill's parent, else the slider itself.
    RectTransform* track = nullptr;
    for (RectTransform* r : {handleRect.get(), fillRect.get()}) {
        if (!r || !r->transform().parent()) continue;
        track = r->transform().parent()->gameObject().GetComponent<RectTransform>();
        if (track) break;
    }
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    const Rect& r = track->rect();
    const int a = axis();
    // An empty track has no position to read and would divide by zero.
    if (r.size[a] <= 0) return;
    const glm::vec2 local = track->ScreenToLocal(screen);
    // On a track 200 wide whose local minimum is -100, a local x of -50 gives 0.25, or 0.75 when
    // reversed.
    float n = std::clamp((local[a] - r.min[a]) / r.size[a], 0.0f, 1.0f);
    if (reversed()) n = 1 - n;
    SetNormalizedValue(n);
}

bool Slider::HandlesPointerEvent(PointerEventKind kind) const {
    // Claiming Drag makes the slider the drag target when pressed, ahead of any draggable
    // ancestor.
    return kind == PointerEventKind::Drag || Selectable::HandlesPointerEvent(kind);
}

void Slider::OnPointerEvent(PointerEventKind kind, PointerEventData& data) {
    Selectable::OnPointerEvent(kind, data);
    if (!IsInteractable()) return;
    // Down counts as well as Drag, so a press jumps to the pointed value without waiting for
    // movement.
    if (kind == PointerEventKind::Down || kind == PointerEventKind::Drag) SetFromPointer(data.position);
}

namespace {
const bool registered = RegisterComponent<Slider>("Slider")
                            .Inherits<Selectable>()
                            .Field("direction", &Slider::direction)
                            .Field("fillRect", &Slider::fillRect)
                            .Field("handleRect", &Slider::handleRect)
                            .Field("wholeNumbers", &Slider::wholeNumbers)
                            .Field("minValue", &Slider::minField)
                            .Field("maxValue", &Slider::maxField)
                            .Field("value", &Slider::valueField)
                            .Field("onValueChanged", &Slider::valueChangedActions)
                            .Done() &&
                        RegisterAction<Slider>("SetValue", &Slider::SetValue);
}  // namespace

}  // namespace engine::ui
