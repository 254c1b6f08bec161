/*
 * Hashes bytes with OpenSSL's MD5 and renders the digest as lower-case hex. Both text overloads
 * end in the byte-span one, so equal UTF-8 bytes give equal digests.
 */
#include "framework/utility/CryptographyUtility.h"

#include "framework/utility/Utf.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace Talvex {

std::string CryptographyUtility::MD5(std::span<const std::uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 digest failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high nibble goes first, so byte 0x0F becomes "0f" and MD5's 16 bytes give 32 digits.
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0xF]);
    }
    return hex;
}

std::string CryptographyUtility::MD5(std::string_view text) {
    return MD5(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string CryptographyUtility::MD5(std::u16string_view text) { return MD5(std::string_view(ToUtf8(text))); }

}  // namespace Talvex
