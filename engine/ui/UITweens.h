#pragma once
// Tweens of UI state, bound to the element they change.
#include <glm/glm.hpp>

#include "engine/fx/Tween.h"

namespace engine::ui {

class RectTransform;
class CanvasGroup;
class Graphic;
class Image;
class Slider;

namespace UITweens {

TweenHandle AnchorMove(RectTransform& rect, glm::vec2 target, float duration);
TweenHandle SizeDelta(RectTransform& rect, glm::vec2 target, float duration);
TweenHandle Fade(CanvasGroup& group, float alpha, float duration);
TweenHandle Fade(Graphic& graphic, float alpha, float duration);
TweenHandle Color(Graphic& graphic, glm::vec4 target, float duration);
TweenHandle FillAmount(Image& image, float target, float duration);
TweenHandle SliderValue(Slider& slider, float target, float duration);
// Punches the anchored position.
TweenHandle PunchAnchor(RectTransform& rect, glm::vec2 punch, float duration, int vibrato = 10, float elasticity = 1);

}  // namespace UITweens
}  // namespace engine::ui
