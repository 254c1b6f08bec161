/*
 * Builds tweens that animate one value of a UI element, each from a getter, a setter, an end value
 * and a duration. The single-value tweens go through Make, which passes the element's world and
 * GameObject to Tweens::To, while PunchAnchor assembles a PunchTween itself and hands it to
 * Tweens::Add. The getters and setters hold a raw pointer to the element, so they must not run
 * once the element is gone.
 */
#include "engine/ui/UITweens.h"

#include "engine/core/GameObject.h"
#include "engine/fx/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine::ui::UITweens {
namespace {
// Callers must name T, because a lambda cannot be deduced as std::function<T()>; C is deduced and
// needs only world() and gameObject().
template <class T, class C>
TweenHandle Make(C& c, std::function<T()> get, std::function<void(const T&)> set, T end, float duration) {
    return Tweens::To<T>(c.world(), &c.gameObject(), std::move(get), std::move(set), end, duration);
}
}  // namespace

TweenHandle AnchorMove(RectTransform& r, glm::vec2 target, float duration) {
    RectTransform* p = &r;
    return Make<glm::vec2>(
        r, [p] { return p->anchoredPosition; }, [p](const glm::vec2& v) { p->anchoredPosition = v; }, target, duration);
}

TweenHandle SizeDelta(RectTransform& r, glm::vec2 target, float duration) {
    RectTransform* p = &r;
    return Make<glm::vec2>(
        r, [p] { return p->sizeDelta; }, [p](const glm::vec2& v) { p->sizeDelta = v; }, target, duration);
}

TweenHandle Fade(CanvasGroup& g, float alpha, float duration) {
    CanvasGroup* p = &g;
    const auto get = [p] { return p->alpha; };
    const auto set = [p](const float& v) { p->alpha = v; };
    return Make<float>(g, get, set, alpha, duration);
}

TweenHandle Fade(Graphic& g, float alpha, float duration) {
    Graphic* p = &g;
    const auto get = [p] { return p->color.a; };
    const auto set = [p](const float& v) { p->color.a = v; };
    return Make<float>(g, get, set, alpha, duration);
}

TweenHandle Color(Graphic& g, glm::vec4 target, float duration) {
    Graphic* p = &g;
    const auto get = [p] { return p->color; };
    const auto set = [p](const glm::vec4& v) { p->color = v; };
    return Make<glm::vec4>(g, get, set, target, duration);
}

// Reads and writes through the image's accessors, so whatever SetFillAmount does happens on each
// step of the tween.
TweenHandle FillAmount(Image& i, float target, float duration) {
    Image* p = &i;
    return Make<float>(
        i, [p] { return p->fillAmount(); }, [p](const float& v) { p->SetFillAmount(v); }, target, duration);
}

TweenHandle SliderValue(Slider& s, float target, float duration) {
    Slider* p = &s;
    const auto get = [p] { return p->value(); };
    const auto set = [p](const float& v) { p->SetValue(v); };
    return Make<float>(s, get, set, target, duration);
}

// The punch works on three components, so the anchored position gains a zero z on the way in and
// loses z on the way out: a punch of (10, 0) is passed as (10, 0, 0).
TweenHandle PunchAnchor(RectTransform& r, glm::vec2 punch, float duration, int vibrato, float elasticity) {
    RectTransform* p = &r;
    auto tween = std::make_shared<PunchTween>([p] { return glm::vec3(p->anchoredPosition, 0); },
                                              [p](const glm::vec3& v) { p->anchoredPosition = glm::vec2(v); },
                                              glm::vec3(punch, 0), vibrato, elasticity);
    // Make is bypassed here, so the duration and the target object have to be set by hand before
    // the tween is added.
    tween->duration = duration;
    tween->SetTarget(&r.gameObject());
    return Tweens::Add(r.world(), std::move(tween));
}

}  // namespace engine::ui::UITweens
