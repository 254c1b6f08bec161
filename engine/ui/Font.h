#pragma once
// Fonts by name, with the characters each one can draw. The renderer loads
// the real face (DejaVu Sans from the system's fonts); layout code asks here
// whether a character will show, and unknown characters draw as '?'.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::ui {

struct Font {
    std::string name;
    std::vector<std::pair<char32_t, char32_t>> ranges;  // inclusive code point ranges
    bool HasGlyph(char32_t c) const;

    static constexpr std::string_view kDefaultName = "DejaVuSans";
    // The default face: Latin-1 and the extended Latin, Greek and Cyrillic
    // blocks, punctuation, currency, arrows and mathematical operators ("∞").
    static const Font& Default();
    // A registered font, or the default one.
    static const Font& Get(std::string_view name);
    static void Register(Font font);
};

// The text as the font will draw it: missing characters replaced by '?'.
// Malformed UTF-8 reads as U+FFFD (engine/core/Utf8.h), so it too shows as
// '?' unless the font has that character.
std::string DrawableText(const Font& font, std::string_view text);

}  // namespace engine::ui
