#pragma once
// A value between minValue and maxValue, set from code or by pressing and
// dragging along the slider. onValueChanged fires only when the value really
// changes (after clamping and rounding), never for a set to the same value.
#include <array>

#include "engine/core/ContentFields.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
constexpr auto EnumEntries(SliderDirection) {
    using P = std::pair<const char*, SliderDirection>;
    return std::array{P{"LeftToRight", SliderDirection::LeftToRight}, P{"RightToLeft", SliderDirection::RightToLeft},
                      P{"BottomToTop", SliderDirection::BottomToTop}, P{"TopToBottom", SliderDirection::TopToBottom}};
}

class Slider : public Selectable {
public:
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;
    std::vector<ComponentAction> valueChangedActions;  // content "onValueChanged"; the value is the argument

    float value() const { return value_; }
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // Changing a limit re-clamps the value (and notifies if it moves).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    // Authored values, applied at Awake.
    float minField = 0, maxField = 1, valueField = 0;

    void Awake() override;
    bool HandlesPointerEvent(PointerEventKind kind) const override;
    void OnPointerEvent(PointerEventKind kind, PointerEventData& data) override;
    void UpdateVisuals();

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void SetFromPointer(glm::vec2 screen);
    int axis() const {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    }
    bool reversed() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }

    float minValue_ = 0, maxValue_ = 1, value_ = 0;
};

}  // namespace engine::ui
