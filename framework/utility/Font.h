#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Talvex {

// What the font fallback check needs of a font: whether it has a glyph for a character.
class Font {
public:
    virtual ~Font() = default;
    virtual std::string_view Name() const = 0;
    virtual bool HasCharacter(char32_t c) const = 0;
};

using FontPtr = std::shared_ptr<const Font>;

// A font described by the ranges of characters it covers (inclusive).
class CharacterSetFont final : public Font {
public:
    CharacterSetFont(std::string name, std::vector<std::pair<char32_t, char32_t>> ranges)
        : name_(std::move(name)), ranges_(std::move(ranges)) {}

    std::string_view Name() const override { return name_; }
    bool HasCharacter(char32_t c) const override {
        for (const auto& [first, last] : ranges_)
            if (c >= first && c <= last) return true;
        return false;
    }

private:
    std::string name_;
    std::vector<std::pair<char32_t, char32_t>> ranges_;
};

}  // namespace Talvex
