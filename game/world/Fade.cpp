/*
 * Runs the flash as one coroutine that writes the image's alpha step by step; ShowEffect starts
 * it, and routine_ and playing_ track the one in flight so that a new call can replace it.
 */
#include "game/world/Fade.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<Fade>("Fade")
                            .Field("img", &Fade::img)
                            .Field("waitTime", &Fade::waitTime)
                            .Field("incTime", &Fade::incTime)
                            .Field("startColor", &Fade::startColor)
                            .Field("fadeAmount", &Fade::fadeAmount)
                            .Done();
}

void Fade::Awake() {
    if (!img) img = gameObject().GetComponent<engine::ui::Image>();
}

void Fade::SetAlpha(float a) {
    if (img) img->color.a = a;
}

void Fade::ShowEffect() {
    if (!img) {
        engine::Log::Warning("Fade on '{}' has no image", gameObject().name());
        return;
    }
    if (!gameObject().activeInHierarchy()) return;
    // Without this stop, two coroutines would write different alphas to the same image in turn.
    if (playing_) StopCoroutine(routine_);
    routine_ = StartCoroutine(Flash());
}

engine::Routine Fade::Flash() {
    playing_ = true;
    float a = startColor;
    // incTime and fadeAmount must be positive, or these loops never end.
    while (a <= 1) {
        SetAlpha(a);
        co_await engine::Wait(waitTime);
        a += incTime;
    }
    // The rise leaves a above 1, so the fall starts again from exactly 1.
    a = 1;
    while (a >= 0) {
        SetAlpha(a);
        co_await engine::Wait(waitTime);
        a -= fadeAmount;
    }
    // Float steps of 0.1 from 1 pass just below 0 after the 0.1 step, which
    // would leave the flash faintly visible; it always ends transparent.
    SetAlpha(0);
    playing_ = false;
}

}  // namespace game
