/*
 * Checks the MD5 digests of texts and bytes, written as 32 lower-case hexadecimal digits. Known
 * digests fix the algorithm, and comparisons between the overloads show that they hash the same
 * bytes.
 */
#include "framework/utility/CryptographyUtility.h"

#include <gtest/gtest.h>
#include <vector>

using Talvex::CryptographyUtility;

namespace {

TEST(CryptographyUtility, Md5OfKnownTexts) {
    // The empty text has a digest too. The last text is 80 bytes long, more than one 64-byte MD5
    // block, so it also covers carrying state from block to block.
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases) EXPECT_EQ(CryptographyUtility::MD5(text), digest) << text;
}

TEST(CryptographyUtility, TextIsHashedAsUtf8) {
    const std::string utf8 = "gr\xC3\xBC\xC3\x9F";  // "grüß"
    EXPECT_EQ(CryptographyUtility::MD5(std::u16string_view(u"gr\u00FC\u00DF")), CryptographyUtility::MD5(utf8));
    const std::vector<std::uint8_t> bytes(utf8.begin(), utf8.end());
    EXPECT_EQ(CryptographyUtility::MD5(bytes), CryptographyUtility::MD5(utf8));
    // The length is given explicitly because a plain literal would end at the zero byte. The
    // digest must differ from that of "a", which shows that hashing does not stop there.
    EXPECT_EQ(CryptographyUtility::MD5(std::string_view("a\0b", 3)).size(), 32u);
    EXPECT_NE(CryptographyUtility::MD5(std::string_view("a\0b", 3)), CryptographyUtility::MD5("a"));
}

}  // namespace
