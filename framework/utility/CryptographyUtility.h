#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Talvex {

class CryptographyUtility {
public:
    // MD5 digest as 32 lower-case hexadecimal digits. Text is hashed as its UTF-8 bytes.
    static std::string MD5(std::string_view text);
    static std::string MD5(std::u16string_view text);
    static std::string MD5(std::span<const std::uint8_t> bytes);
};

}  // namespace Talvex
