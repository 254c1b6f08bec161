// The configuration the game ships: consent is asked at start on a fresh installation, through the
// privacy popup, and kept in the settings store; the popup shows its plain texts without errors.
#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "framework/privacy/ApplicationMetadataService.h"
#include "framework/privacy/ConsentService.h"
#include "platform/EventLog.h"
#include "platform/LinkOpener.h"
#include "tests/framework/privacy/PrivacyFixture.h"

namespace privacy_test {
namespace {

using namespace Talvex::Privacy;

// Runs the privacy services against the shipped nodes. The directory is set after the base SetUp,
// so it is the one in force when a test begins.
class ShippedConfigurationTest : public PrivacyFixture {
protected:
    void SetUp() override {
        PrivacyFixture::SetUp();
        // The content folder the build was made from, with its configuration nodes.
        Talvex::Core::Config().SetDirectory(Talvex::ConfigurationStore::DefaultDirectory());
    }
};

// Goes through two starts of the game. The first service asks, the tap answers, and the answers
// are looked up in the settings store; the second service then has to find them there and stay
// silent.
TEST_F(ShippedConfigurationTest, AFreshInstallationIsAskedThroughThePopupAndTheAnswerIsKept) {
    const auto node = Talvex::Core::Config().GetDeserializedPropertyTree<Configuration::ConsentConfigNode>("consent");
    ASSERT_TRUE(node) << "the consent node ships with the game";
    EXPECT_EQ(node->consentStatusDataTypeName, "SettingsStoreConsentStatusData");

    auto metadata = std::make_shared<Talvex::Metadata::ApplicationMetadataService>();
    core_->services()
        .Register<Talvex::Metadata::ApplicationMetadataService, Talvex::Metadata::IApplicationMetadataService>(
            metadata);
    // The metadata service is registered and initialised before the consent service, so the link
    // addresses are there when the popup is shown.
    metadata->Initialize();
    EXPECT_TRUE(platform::LinkOpener::IsWebLink(metadata->GetPrivacyPolicyUrl()));
    EXPECT_TRUE(platform::LinkOpener::IsWebLink(metadata->GetTermsOfServiceUrl()));

    auto consent = std::make_shared<ConsentService>();
    consent->Initialize();
    ASSERT_EQ(consent->ConsentViewsInfo().size(), 2u);
    EXPECT_EQ(consent->ConsentViewsInfo()[0].name, "PrivacyPolicyView");
    EXPECT_EQ(consent->ConsentViewsInfo()[0].consentType, static_cast<ConsentType>(23));
    EXPECT_EQ(consent->ConsentViewsInfo()[1].name, "AdvertisingIdentifierConsentView");
    EXPECT_EQ(consent->ConsentViewsInfo()[1].consentType, ConsentType::AdvertisingIdentifier);

    std::vector<ConsentType> raised;
    // Subscribed before any frame runs, so that the platform's answer, which comes ahead of the
    // popup's, is recorded too.
    auto sub = consent->ConsentStatusChanged.Subscribe([&](ConsentType t, ConsentStatus) { raised.push_back(t); });
    Frames(3);
    ASSERT_TRUE(platform::PrivacyPopup::IsOpen()) << "asked at start";
    TapAccept();
    // One tap answers four types at once, and each is raised separately after the advertising
    // identifier.
    EXPECT_EQ(raised,
              (std::vector<ConsentType>{ConsentType::AdvertisingIdentifier, ConsentType::PrivacyPolicy,
                                        ConsentType::Analytics, ConsentType::Profiling, ConsentType::Over16YearsOld}))
        << "the platform's answer first, then the popup's, in type order";
    // The default of -1 tells a key that was never written apart from a stored value; each type
    // must hold 1.
    for (const char* name : {"PrivacyPolicy", "Analytics", "Profiling", "Over16YearsOld", "AdvertisingIdentifier"})
        EXPECT_EQ(engine::Settings::Get().GetInt(std::string("consent_status_") + name, -1), 1) << name;
    // Warnings count as well as errors, so a shipped node that made the popup complain about a
    // missing localisation module would fail here.
    EXPECT_TRUE(log().Messages(Talvex::FilteredLogger::Severity::Error).empty());
    EXPECT_TRUE(log().Messages(Talvex::FilteredLogger::Severity::Warning).empty());

    // A new service has no answers in memory from the first one. It gets five frames, more than
    // the three within which the first had opened the popup.
    auto again = std::make_shared<ConsentService>();
    again->Initialize();
    Frames(5);
    EXPECT_FALSE(platform::PrivacyPopup::IsOpen()) << "an answered installation is not asked again";
}

}  // namespace
}  // namespace privacy_test
