#include "engine/ui/Font.h"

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
    if (c == U'\n' || c == U'\t') return true;
    for (const auto& [lo, hi] : ranges)
        if (c >= lo && c <= hi) return true;
    return false;
}

const Font& Font::Default() {
    static const Font font{std::string(kDefaultName),
                           {{0x20, 0x7E},
                            {0xA0, 0xFF},       // Latin-1
                            {0x100, 0x24F},     // Latin Extended-A and -B
                            {0x370, 0x3FF},     // Greek
                            {0x400, 0x4FF},     // Cyrillic
                            {0x2000, 0x206F},   // general punctuation
                            {0x20A0, 0x20BF},   // currency
                            {0x2190, 0x21FF},   // arrows
                            {0x2200, 0x22FF},   // mathematical operators, "∞" U+221E
                            {0x25A0, 0x25FF},   // geometric shapes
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
            f.ranges = std::move(font.ranges);
            return;
        }
    r.list.push_back(std::move(font));
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) c = b;
        else if ((b & 0xE0) == 0xC0) c = b & 0x1F, extra = 1;
        else if ((b & 0xF0) == 0xE0) c = b & 0x0F, extra = 2;
        else if ((b & 0xF8) == 0xF0) c = b & 0x07, extra = 3;
        else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (i + static_cast<size_t>(extra) >= s.size()) {  // cut short at the end
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string DrawableText(const Font& font, std::string_view text) {
    std::u32string cps = DecodeUtf8(text);
    for (char32_t& c : cps)
        if (!font.HasGlyph(c)) c = U'?';
    return EncodeUtf8(cps);
}

}  // namespace engine::ui
