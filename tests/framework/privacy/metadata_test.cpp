// The application metadata service's links by device language, its node's upgrade, and the
// culture and region the locale provider makes of the platform's answer.
#include "framework/privacy/ApplicationMetadataService.h"

#include <gtest/gtest.h>

#include "engine/core/ProcessState.h"
#include "framework/privacy/SystemLocaleProvider.h"
#include "tests/framework/privacy/PrivacyFixture.h"

namespace privacy_test {
namespace {

using Talvex::Metadata::ApplicationMetadataConfigNode;
using Talvex::Metadata::ApplicationMetadataService;
using Talvex::Metadata::SystemLocaleProvider;

// For tests that need the host and a content folder for their node. The locale provider test at
// the end uses neither, so it clears the process state itself.
class MetadataTest : public PrivacyFixture {};

// An empty locale means that the platform gave no answer; an empty region means that it knew the
// language alone.
struct LinkCase {
    std::optional<platform::LocaleInfo> locale;
    const char* privacy;
    const char* terms;
};

TEST_F(MetadataTest, LinksFollowTheDeviceLanguage) {
    // The German entry is written in upper case while the devices below report "de", so a match
    // shows that case is ignored. The links outside localizedUrls serve every language without an
    // entry.
    WriteNode("core_applicationMetadata", {{"privacyPolicyUrl", "https://x.example/pp"},
                                           {"termsOfServiceUrl", "https://x.example/tos"},
                                           {"localizedUrls",
                                            {{{"isoLanguageCode", "DE"},
                                              {"privacyPolicyUrl", "https://x.example/de/pp"},
                                              {"termsOfServiceUrl", "https://x.example/de/tos"}},
                                             {{"isoLanguageCode", "fr"},
                                              {"privacyPolicyUrl", "https://x.example/fr/pp"},
                                              {"termsOfServiceUrl", "https://x.example/fr/tos"}}}}});
    // Just the language selects the links: de-AT gets the German ones although no entry mentions
    // Austria, and es-ES falls back to the general ones.
    const LinkCase cases[] = {
        {std::nullopt, "https://x.example/pp", "https://x.example/tos"},  // first: the invariant culture
        {platform::LocaleInfo{"de", "DE"}, "https://x.example/de/pp", "https://x.example/de/tos"},
        {platform::LocaleInfo{"de", "AT"}, "https://x.example/de/pp", "https://x.example/de/tos"},
        {platform::LocaleInfo{"fr", ""}, "https://x.example/fr/pp", "https://x.example/fr/tos"},
        {platform::LocaleInfo{"es", "ES"}, "https://x.example/pp", "https://x.example/tos"},
    };
    // Initialised once, before the loop, so the links have to be looked up by the current culture
    // at each call and not fixed at the start.
    ApplicationMetadataService service;
    service.Initialize();
    for (const LinkCase& c : cases) {
        // The provider is a temporary, but the culture it sets is static and outlives it. Each
        // pass replaces the one before.
        SystemLocaleProvider([&] { return c.locale; }).Initialize();
        EXPECT_EQ(service.GetPrivacyPolicyUrl(), c.privacy) << SystemLocaleProvider::CultureInfo().Name;
        EXPECT_EQ(service.GetTermsOfServiceUrl(), c.terms) << SystemLocaleProvider::CultureInfo().Name;
    }
    EXPECT_EQ(service.StoreApplicationIdentifier(), core_->identity().packageId);
}

TEST_F(MetadataTest, OnlyTheRetiredEndpointIsUpgraded) {
    WriteNode("core_applicationMetadata", {{"advertisingAttributionReportEndpoint",
                                            ApplicationMetadataConfigNode::kRetiredAttributionReportEndpoint}});
    // Here the upgrade is reached through the service: Initialize reads the node, finds the
    // retired address and replaces it with the default.
    ApplicationMetadataService service;
    service.Initialize();
    EXPECT_EQ(service.ConfigNode().advertisingAttributionReportEndpoint,
              ApplicationMetadataConfigNode::kDefaultAttributionReportEndpoint);

    // A node built in memory is enough for the other half: UpgradeVersion returns false for an
    // address of the game's own and leaves it as it was.
    ApplicationMetadataConfigNode own;
    own.advertisingAttributionReportEndpoint = "https://reports.example.com/";
    EXPECT_FALSE(own.UpgradeVersion());
    EXPECT_EQ(own.advertisingAttributionReportEndpoint, "https://reports.example.com/");
}

struct CultureCase {
    std::optional<platform::LocaleInfo> locale;
    const char* culture;
    const char* language;
    const char* region;
};

TEST(SystemLocaleProvider, TheCultureAndRegionComeFromTheLocaleWithFallbacks) {
    // Without an answer the name is empty and the language "iv". Language and region are joined by
    // a hyphen, and a region of three digits is accepted, giving es-419. Three letters such as
    // "UTF" are no region, so en-UTF becomes plain "en" with an empty region.
    const CultureCase cases[] = {
        {std::nullopt, "", "iv", ""},
        {platform::LocaleInfo{"de", "DE"}, "de-DE", "de", "DE"},
        {platform::LocaleInfo{"es", "419"}, "es-419", "es", "419"},
        {platform::LocaleInfo{"fr", ""}, "fr", "fr", ""},
        {platform::LocaleInfo{"en", "UTF"}, "en", "en", ""},
    };
    for (const CultureCase& c : cases) {
        // Culture and region are process-wide, so each case starts from cleared state and cannot
        // pass on values left by the case before.
        engine::ProcessState::ResetAll();
        int reads = 0;
        SystemLocaleProvider provider([&] {
            ++reads;
            return c.locale;
        });
        provider.Initialize();
        // The second call must not read the platform again: the counter stays at 1 and the values
        // below are those of the first read.
        provider.Initialize();
        EXPECT_EQ(reads, 1) << "read once";
        EXPECT_EQ(SystemLocaleProvider::CultureInfo().Name, c.culture);
        EXPECT_EQ(SystemLocaleProvider::CultureInfo().TwoLetterISOLanguageName, c.language);
        EXPECT_EQ(SystemLocaleProvider::RegionInfo().Name, c.region);
    }
    // Clears the last case's "en" so that later tests in this process do not start with it.
    engine::ProcessState::ResetAll();
}

}  // namespace
}  // namespace privacy_test
