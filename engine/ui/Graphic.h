#pragma once
// Drawable UI elements. A Graphic has a colour and may be a raycast target;
// Image draws a picture (with fill settings), Text draws a string.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"

namespace engine::ui {

class RectTransform;

class Graphic : public Component {
public:
    glm::vec4 color{1};
    bool raycastTarget = true;

    // Multiplied into the colour when drawn (set by controls for their pressed
    // and disabled looks).
    glm::vec4 tint{1};

    RectTransform* rectTransform() const;
    void Awake() override;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
constexpr auto EnumEntries(ImageType) {
    using P = std::pair<const char*, ImageType>;
    return std::array{P{"Simple", ImageType::Simple}, P{"Sliced", ImageType::Sliced}, P{"Tiled", ImageType::Tiled},
                      P{"Filled", ImageType::Filled}};
}
constexpr auto EnumEntries(FillMethod) {
    using P = std::pair<const char*, FillMethod>;
    return std::array{P{"Horizontal", FillMethod::Horizontal}, P{"Vertical", FillMethod::Vertical},
                      P{"Radial90", FillMethod::Radial90}, P{"Radial180", FillMethod::Radial180},
                      P{"Radial360", FillMethod::Radial360}};
}

class Image : public Graphic {
public:
    AssetName sprite;  // the picture; empty draws a plain coloured rectangle
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;  // which edge or corner the fill starts from
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; a non-number leaves the value as it was.
    void SetFillAmount(float amount);

    // Content reads the raw field; Awake clamps it.
    float fillAmountField = 1;
    void Awake() override;

private:
    float fillAmount_ = 1;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
constexpr auto EnumEntries(TextAnchor) {
    using P = std::pair<const char*, TextAnchor>;
    return std::array{P{"UpperLeft", TextAnchor::UpperLeft},       P{"UpperCenter", TextAnchor::UpperCenter},
                      P{"UpperRight", TextAnchor::UpperRight},     P{"MiddleLeft", TextAnchor::MiddleLeft},
                      P{"MiddleCenter", TextAnchor::MiddleCenter}, P{"MiddleRight", TextAnchor::MiddleRight},
                      P{"LowerLeft", TextAnchor::LowerLeft},       P{"LowerCenter", TextAnchor::LowerCenter},
                      P{"LowerRight", TextAnchor::LowerRight}};
}
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
constexpr auto EnumEntries(FontStyle) {
    using P = std::pair<const char*, FontStyle>;
    return std::array{P{"Normal", FontStyle::Normal}, P{"Bold", FontStyle::Bold}, P{"Italic", FontStyle::Italic},
                      P{"BoldAndItalic", FontStyle::BoldAndItalic}};
}

class Text : public Graphic {
public:
    std::string text;  // UTF-8; "\n" breaks lines
    std::string font{"DejaVuSans"};
    int fontSize = 36;  // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool wrap = true;  // wrap at the rectangle's width (else overflow sideways)

    void SetText(std::string s) { text = std::move(s); }
    // The lines as written (split at line feeds).
    std::vector<std::string> lines() const;
    // The text with the characters the font lacks replaced by '?'.
    const std::string& drawableText() const;

private:
    mutable std::string drawnSource_, drawnFont_, drawn_;
    mutable bool drawnValid_ = false;
};

}  // namespace engine::ui
