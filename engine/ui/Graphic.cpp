/*
 * Implements the run-time side of drawable elements: making sure each has a RectTransform, keeping
 * an image's fill amount in range, and preparing a text's string for drawing. Content writes
 * public fields directly, so Awake brings the fill amount into line, and drawableText compares its
 * inputs on each call instead of relying on a setter.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Image::SetFillAmount(float amount) {
    // A NaN would pass through std::clamp unchanged, as its comparisons are all false.
    if (std::isnan(amount)) return;
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
    // Written back so that the content field shows the value in use: 1.5 becomes 1 in both.
    fillAmountField = fillAmount_;
}

void Image::Awake() {
    Graphic::Awake();
    SetFillAmount(fillAmountField);
}

// There is at least one line: an empty text gives one empty string, and "a\n" gives "a" and an
// empty string.
std::vector<std::string> Text::lines() const {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// The result is cached under the text and font name it was made from. The returned reference names
// the cache itself, so its contents change when a later call rebuilds it.
const std::string& Text::drawableText() const {
    // Texts change rarely and are drawn every frame.
    if (!drawnValid_ || drawnSource_ != text || drawnFont_ != font) {
        drawn_ = DrawableText(Font::Get(font), text);
        drawnSource_ = text;
        drawnFont_ = font;
        drawnValid_ = true;
    }
    return drawn_;
}

namespace {
// The && chain runs left to right, so Graphic is registered before Image and Text, which name it
// as their base.
const bool registered = RegisterComponent<Graphic>("Graphic")
                            .Field("color", &Graphic::color)
                            .Field("raycastTarget", &Graphic::raycastTarget)
                            .Done() &&
                        RegisterComponent<Image>("Image")
                            .Inherits<Graphic>()
                            .Field("sprite", &Image::sprite)
                            .Field("type", &Image::type)
                            .Field("fillMethod", &Image::fillMethod)
                            .Field("fillOrigin", &Image::fillOrigin)
                            .Field("fillClockwise", &Image::fillClockwise)
                            .Field("fillAmount", &Image::fillAmountField)
                            .Field("preserveAspect", &Image::preserveAspect)
                            .Done() &&
                        RegisterComponent<Text>("Text")
                            .Inherits<Graphic>()
                            .Field("text", &Text::text)
                            .Field("font", &Text::font)
                            .Field("fontSize", &Text::fontSize)
                            .Field("fontStyle", &Text::fontStyle)
                            .Field("alignment", &Text::alignment)
                            .Field("lineSpacing", &Text::lineSpacing)
                            .Field("wrap", &Text::wrap)
                            .Done();
}  // namespace

}  // namespace engine::ui
