/*
 * Checks text one UTF-16 unit at a time against a font and hands back either that font or the
 * shared default. The default is created on first request and kept under a mutex, so it can be
 * replaced from any thread.
 */
#include "framework/utility/FontUtility.h"

#include "engine/ui/Font.h"
#include "framework/logging/Log.h"
#include "framework/utility/Utf.h"

#include <mutex>

namespace Talvex {
namespace {

// The engine's built-in face under the name the framework knows it by. It answers from the glyphs
// the engine's font really has, so text it cannot show (CJK, for one) is reported, not passed.
class BuiltInFont final : public Font {
public:
    std::string_view Name() const override { return "Arial.ttf"; }
    bool HasCharacter(char32_t c) const override { return engine::ui::Font::Default().HasGlyph(c); }
};

struct DefaultFontState {
    std::mutex mutex;
    FontPtr font;
};

DefaultFontState& State() {
    static DefaultFontState state;
    return state;
}

}  // namespace

FontPtr FontUtility::DefaultFont() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Also recreates the built-in font after SetDefaultFont was given null, so the result is never
    // null.
    if (!s.font) s.font = std::make_shared<BuiltInFont>();
    return s.font;
}

void FontUtility::SetDefaultFont(FontPtr font) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.font = std::move(font);
}

bool FontUtility::FontHasCharacter(const Font& font, char16_t c) {
    switch (c) {
        case 9:
        case 10:
        case 13:
        case 127:
        case 160:
        case 8217:
            return true;
        default:
            return font.HasCharacter(c);
    }
}

FontPtr FontUtility::ValidateText(const FontPtr& sourceFont, std::u16string_view text) {
    // With no font chosen there is nothing to check, so no warning is logged.
    if (!sourceFont) return DefaultFont();
    for (const char16_t c : text) {
        // A surrogate half is no character by itself, so pairs such as U+1F600 pass unchecked.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        if (!FontHasCharacter(*sourceFont, c)) {
            // The first missing character ends the scan, so a call logs one warning however many
            // are missing.
            const std::string character = ToUtf8(std::u16string_view(&c, 1));
            const std::string utf8 = ToUtf8(text);
            Log::WarningFormat("Unsupported character {0} ({1}) in text \"{2}\"", character, static_cast<int>(c), utf8);
            return DefaultFont();
        }
    }
    return sourceFont;
}

FontPtr FontUtility::ValidateText(const FontPtr& sourceFont, std::string_view text) {
    // The temporary UTF-16 string lives until the call has returned, so the view stays valid.
    return ValidateText(sourceFont, std::u16string_view(ToUtf16(text)));
}

}  // namespace Talvex
