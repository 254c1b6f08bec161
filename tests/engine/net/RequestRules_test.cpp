/*
 * Checks the two rules that decide which addresses may be requested: what ParseHttpUrl accepts and
 * splits, and which change of scheme RedirectAllowed permits. Both are called directly, with no
 * client or server.
 */
#include "engine/net/RequestRules.h"

#include <gtest/gtest.h>

namespace {

using engine::net::detail::ParseHttpUrl;
using engine::net::detail::RedirectAllowed;
using engine::net::detail::UrlParts;

TEST(RequestRules, OnlyAbsoluteHttpAddressesAreTaken) {
    struct Case {
        const char* url;
        const char* scheme;  // nullptr: refused
        const char* host;
    };
    const Case cases[] = {
        {"http://a.example/x", "http", "a.example"},
        {"HTTPS://Shop.Example:8443/p?q=1", "https", "shop.example"},
        {"http://127.0.0.1:9/", "http", "127.0.0.1"},
        {"ftp://a.example/file", nullptr, nullptr},
        {"file:///etc/passwd", nullptr, nullptr},
        {"javascript:alert(1)", nullptr, nullptr},
        {"market://details?id=x", nullptr, nullptr},
        {"//a.example/x", nullptr, nullptr},
        {"a.example/x", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto parts = ParseHttpUrl(c.url);
        // Ends the test on a mismatch, so the null scheme of a refused row is not compared below.
        ASSERT_EQ(parts.has_value(), c.scheme != nullptr);
        if (parts) {
            EXPECT_EQ(parts->scheme, c.scheme);
            EXPECT_EQ(parts->host, c.host);
        }
    }
}

TEST(RequestRules, RedirectsNeverStepDownFromHttps) {
    // The host is the same throughout, so only the scheme can change the outcome.
    const UrlParts http{"http", "a"};
    const UrlParts https{"https", "a"};
    EXPECT_TRUE(RedirectAllowed(http, http));
    EXPECT_TRUE(RedirectAllowed(http, https));
    EXPECT_TRUE(RedirectAllowed(https, https));
    EXPECT_FALSE(RedirectAllowed(https, http));
}

}  // namespace
