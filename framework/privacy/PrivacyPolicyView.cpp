/*
 * Shows the native terms and privacy popup and turns its closing into a consent result. Show
 * checks the process-wide guard, puts the request in a shared Pending, and subscribes a handler
 * that holds it to the callback target's PopupClosed. When that is raised, the handler tears the
 * target down and completes the promise with the asked types granted. If the platform can't show
 * the popup, the same teardown runs and the promise completes with a failure.
 */
#include "framework/privacy/PrivacyPolicyView.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "framework/privacy/IApplicationMetadataService.h"
#include "framework/privacy/PrivacyPolicyViewConfigNode.h"
#include "framework/privacy/PrivacyPolicyViewController.h"
#include "platform/PrivacyPopup.h"

namespace Talvex::Privacy {
namespace {

// The callback target of the popup that is open, process-wide; empty once it closed or its world went.
engine::Ref<PrivacyPolicyViewController> g_openTarget;

// Dropping the reference makes IsPopupOpen answer false again, so a leftover popup doesn't block
// the next Show.
const engine::ProcessState::Entry kReset{"framework.privacy.popup", [] { g_openTarget.reset(); }};

struct Pending {
    Promise<ConsentViewResult> promise;
    std::vector<ConsentState> states;
    engine::Ref<PrivacyPolicyViewController> target;
    engine::Subscription closed;
};

// The caller must hold its own reference to the Pending, since unsubscribing may destroy the
// handler that owns it. The guard is cleared only while it still points at this request's target.
void RemoveTarget(Pending& pending) {
    pending.closed.Unsubscribe();
    if (PrivacyPolicyViewController* target = pending.target.get()) {
        engine::GameObject& object = target->gameObject();
        object.world().Destroy(&object);
    }
    if (g_openTarget == pending.target) g_openTarget.reset();
}

}  // namespace

bool PrivacyPolicyView::IsPopupOpen() { return static_cast<bool>(g_openTarget); }

Future<ConsentViewResult> PrivacyPolicyView::Show(std::vector<ConsentState> consentsStates) {
    if (IsPopupOpen()) return Future<ConsentViewResult>::FromResult(ConsentViewResult::Failure(kAlreadyOpenError));
    engine::World* world = engine::World::Current();
    if (!world) return Future<ConsentViewResult>::FromResult(ConsentViewResult::Failure(kNotShownError));

    PrivacyPolicyViewController* target = PrivacyPolicyViewController::GetOrCreate(*world);
    auto pending = std::make_shared<Pending>();
    pending->states = std::move(consentsStates);
    pending->target = target;
    // The handler owns the request: if its world goes before the popup closes, the request goes too.
    pending->closed = target->PopupClosed.Subscribe([pending] {
        // RemoveTarget unsubscribes this very handler, which can free its captured pointer while
        // it runs; the local copy keeps the request alive until the promise is set.
        const std::shared_ptr<Pending> keep = pending;
        RemoveTarget(*keep);
        // The earlier status is not looked at: Analytics passed in as Unknown comes back Granted,
        // and an empty request succeeds with an empty list.
        std::vector<ConsentState> granted;
        for (const ConsentState& state : keep->states) granted.push_back({state.consentType, ConsentStatus::Granted});
        keep->promise.SetResult(ConsentViewResult::Success(std::move(granted)));
    });
    g_openTarget = target;

    std::string privacyPolicyUrl, termsOfServiceUrl;
    // Without the metadata service both links stay empty and the popup is still requested.
    if (const auto metadata = Core::GetService<Metadata::IApplicationMetadataService>()) {
        privacyPolicyUrl = metadata->GetPrivacyPolicyUrl();
        termsOfServiceUrl = metadata->GetTermsOfServiceUrl();
    }

    const PrivacyPolicyViewConfigNode node =
        Core::Config()
            .GetDeserializedPropertyTree<PrivacyPolicyViewConfigNode>(PrivacyPolicyViewConfigNode::kKey)
            .value_or(PrivacyPolicyViewConfigNode{});
    platform::PrivacyPopup::ConfigureTosAndPrivacyPolicyPopup(node.pauseGameWhenDisplayingPopup);

    // No localisation module exists in this system: the plain texts are shown.
    if (node.useLocalizationModule)
        Log::Error("There is no Localization module in the project. Check your Privacy Policy View Config Node.");

    const Future<ConsentViewResult> result = pending->promise.GetFuture();
    const bool shown = platform::PrivacyPopup::ShowTosAndPrivacyPolicyPopup(
        node.popupTitleText, node.popupContentText, node.termsOfServiceButtonLabelText,
        node.privacyPolicyButtonLabelText, node.acknowledgeButtonLabelText, termsOfServiceUrl, privacyPolicyUrl,
        node.cancelMessageText);
    if (!shown) {
        // Nothing will ever close it: report the failure instead of waiting for ever.
        RemoveTarget(*pending);
        pending->promise.SetResult(ConsentViewResult::Failure(kNotShownError));
    }
    return result;
}

}  // namespace Talvex::Privacy
