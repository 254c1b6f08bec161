/*
 * Fills the popup's configuration struct from a stored node, one named field at a time, for
 * PrivacyPolicyView::Show to read.
 */
#include "framework/privacy/PrivacyPolicyViewConfigNode.h"

namespace Talvex::Privacy {

// The strings are the link to the stored configuration: a member can be renamed freely, but its
// string must keep matching the stored key. Show uses the pause flag, the localisation flag and
// the six plain texts; it doesn't use the links or the localisation keys read here.
void PrivacyPolicyViewConfigNode::Read(const ConfigNodeReader& reader) {
    reader.Field("termsOfServiceUrl", termsOfServiceUrl);
    reader.Field("privacyPolicyUrl", privacyPolicyUrl);
    reader.Field("localizedUrls", localizedUrls);
    reader.Field("companyIndex", companyIndex);
    reader.Field("pauseGameWhenDisplayingPopup", pauseGameWhenDisplayingPopup);
    reader.Field("useLocalizationModule", useLocalizationModule);
    reader.Field("popupTitleKey", popupTitleKey);
    reader.Field("popupContentKey", popupContentKey);
    reader.Field("privacyPolicyButtonLabelKey", privacyPolicyButtonLabelKey);
    reader.Field("termsOfServiceButtonLabelKey", termsOfServiceButtonLabelKey);
    reader.Field("acknowledgeButtonLabelKey", acknowledgeButtonLabelKey);
    reader.Field("cancelMessageKey", cancelMessageKey);
    reader.Field("popupTitleText", popupTitleText);
    reader.Field("popupContentText", popupContentText);
    reader.Field("privacyPolicyButtonLabelText", privacyPolicyButtonLabelText);
    reader.Field("termsOfServiceButtonLabelText", termsOfServiceButtonLabelText);
    reader.Field("acknowledgeButtonLabelText", acknowledgeButtonLabelText);
    reader.Field("cancelMessageText", cancelMessageText);
}

}  // namespace Talvex::Privacy
