/*
 * Answers which characters a named font can draw, from inclusive code point ranges. Registered
 * fonts live in one mutex-guarded list and the default font stands apart from it; Get falls back
 * to that default for names it does not find. DrawableText applies a font's ranges to a whole
 * string.
 */
#include "engine/ui/Font.h"

#include "engine/core/Utf8.h"

#include <deque>
#include <mutex>

namespace engine::ui {
namespace {

struct Fonts {
    std::mutex mutex;
    std::deque<Font> list;  // references from Get stay valid as fonts are added
};

Fonts& Registry() {
    static Fonts fonts;
    return fonts;
}

}  // namespace

bool Font::HasGlyph(char32_t c) const {
    // Line feeds and tabs count as present in every font, so DrawableText keeps them instead of
    // turning them into '?'.
    if (c == U'\n' || c == U'\t') return true;
    for (const auto& [lo, hi] : ranges)
        if (c >= lo && c <= hi) return true;
    return false;
}

const Font& Font::Default() {
    static const Font font{std::string(kDefaultName),
                           {{0x20, 0x7E},
                            {0xA0, 0xFF},        // Latin-1
                            {0x100, 0x24F},      // Latin Extended-A and -B
                            {0x370, 0x3FF},      // Greek
                            {0x400, 0x4FF},      // Cyrillic
                            {0x2000, 0x206F},    // general punctuation
                            {0x20A0, 0x20BF},    // currency
                            {0x2190, 0x21FF},    // arrows
                            {0x2200, 0x22FF},    // mathematical operators, "∞" U+221E
                            {0x25A0, 0x25FF},    // geometric shapes
                            {0x2600, 0x26FF}}};  // miscellaneous symbols (stars)
    return font;
}

const Font& Font::Get(std::string_view name) {
    if (name.empty() || name == kDefaultName) return Default();
    Fonts& r = Registry();
    std::lock_guard lock(r.mutex);
    for (const Font& f : r.list)
        if (f.name == name) return f;
    return Default();
}

void Font::Register(Font font) {
    Fonts& r = Registry();
    std::lock_guard lock(r.mutex);
    for (Font& f : r.list)
        if (f.name == font.name) {
            // Replacing the ranges in place keeps the Font object, so references already given out
            // by Get see the new ranges.
            f.ranges = std::move(font.ranges);
            return;
        }
    r.list.push_back(std::move(font));
}

std::string DrawableText(const Font& font, std::string_view text) {
    std::u32string cps = engine::DecodeUtf8(text);
    // Replacement works on code points, not bytes, so a missing three-byte character becomes a
    // single '?'.
    for (char32_t& c : cps)
        if (!font.HasGlyph(c)) c = U'?';
    return engine::EncodeUtf8(cps);
}

}  // namespace engine::ui
