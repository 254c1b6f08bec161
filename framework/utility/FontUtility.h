#pragma once
// Falls back to the default font for text the chosen font cannot show.
#include "framework/utility/Font.h"

#include <string_view>

namespace Talvex {

class FontUtility {
public:
    // On first use the engine's built-in "Arial.ttf": the engine's default face (engine/ui/Font.h),
    // with the glyphs that face has.
    static FontPtr DefaultFont();
    static void SetDefaultFont(FontPtr font);

    // Tab, line feed, carriage return, 127, no-break space and U+2019 count as present in any font.
    static bool FontHasCharacter(const Font& font, char16_t c);
    // sourceFont when it has every character of the text (UTF-8); otherwise warns and returns
    // DefaultFont().
    static FontPtr ValidateText(const FontPtr& sourceFont, std::string_view text);
    static FontPtr ValidateText(const FontPtr& sourceFont, std::u16string_view text);
};

}  // namespace Talvex
