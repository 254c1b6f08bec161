#pragma once
// The "core.default_pp_screen" configuration node: the popup's texts (plain, or localisation keys
// when a localisation module exists) and whether the game pauses while it shows. The links are
// carried only: the popup takes them from the application metadata service.
#include <string>
#include <vector>

#include "framework/config/ConfigNodeReader.h"
#include "framework/privacy/ApplicationMetadataConfigNode.h"

namespace Talvex::Privacy {

struct PrivacyPolicyViewConfigNode {
    static constexpr const char* kKey = "core.default_pp_screen";

    std::string termsOfServiceUrl;
    std::string privacyPolicyUrl;
    std::vector<Metadata::LocalizedPrivacyPolicyUrls> localizedUrls;
    int companyIndex = 0;
    bool pauseGameWhenDisplayingPopup = true;
    bool useLocalizationModule = true;
    std::string popupTitleKey = "pp_popup_title";
    std::string popupContentKey = "pp_popup_contents_both";
    std::string privacyPolicyButtonLabelKey = "pp_privacy_policy_button_label";
    std::string termsOfServiceButtonLabelKey = "pp_tos_button_label";
    std::string acknowledgeButtonLabelKey = "pp_ack_button_label";
    std::string cancelMessageKey = "pp_cancel_label";
    std::string popupTitleText = "Important Notice";
    std::string popupContentText = "I confirm I have read and accept the Privacy Policy and Terms of Service.";
    std::string privacyPolicyButtonLabelText = "Privacy Policy";
    std::string termsOfServiceButtonLabelText = "Terms of Service";
    std::string acknowledgeButtonLabelText = "Accept & Continue";
    std::string cancelMessageText = "You need to accept the privacy policy first.";

    void Read(const ConfigNodeReader& reader);
};

}  // namespace Talvex::Privacy
