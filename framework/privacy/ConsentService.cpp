/*
 * Asks the player for consent through configured views and passes the answers to a status
 * controller. Initialize loads the node, creates the controller, builds the view records and
 * starts the automatic request. A request waits for the controller, takes a snapshot of the
 * statuses, shows its views one after another and applies the differences only when the last has
 * answered. View and storage types are found by name, so they must be registered before
 * Initialize. Continuations reach the service through weak_from_this, so it has to be owned by a
 * std::shared_ptr.
 */
#include "framework/privacy/ConsentService.h"

#include <algorithm>
#include <stdexcept>

#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "framework/privacy/AdvertisingIdentifierConsentView.h"
#include "framework/privacy/AndroidAdvertisingIdentifierStatusData.h"
#include "framework/privacy/PrivacyPolicyView.h"

namespace Talvex::Privacy {
namespace {

constexpr std::string_view kViewNamespace = "Talvex.Privacy.";
constexpr const char* kConfigNodeName = Configuration::ConsentConfigNode::kTypeName;

}  // namespace

// The state of one AskForConsentAsync call, kept alive by the continuations that carry it. The
// view records are copies, so rebuilding or clearing the service's own list does not disturb a
// sequence under way.
struct ConsentService::Request {
    Promise<ConsentViewResult> promise;
    ConsentType consentType = ConsentType::None;
    // Weak: a request waiting on the platform must not keep the controller (and so itself) alive.
    std::weak_ptr<Data::ConsentStatusController> controller;
    std::vector<ConsentViewInfo> views;  // the records sharing a type with the request, in order
    // Advanced before a view is shown, so Continue picks up at the following view when it is
    // called again.
    std::size_t next = 0;
    // Read once after the wait: it is both what the views are told and the baseline for finding
    // changes.
    Snapshot snapshot{};
    // Answers collected so far. They reach the controller only after every view has succeeded, so
    // a failure halfway changes no status.
    std::vector<ConsentState> gathered;
    std::weak_ptr<ConsentService> service;
};

ConsentService::ConsentService() : consentTypeValues(kSingleConsentTypes) {
    RegisterViewType(PrivacyPolicyView::kTypeName, [] { return std::make_shared<PrivacyPolicyView>(); });
    RegisterViewType(AdvertisingIdentifierConsentView::kTypeName,
                     [] { return std::make_shared<AdvertisingIdentifierConsentView>(); });
    advertisingIdentifierStatusData_ = [] { return std::make_shared<AndroidAdvertisingIdentifierStatusData>(); };
}

ConsentService::~ConsentService() = default;

void ConsentService::RegisterViewType(std::string typeName, ConsentViewFactory factory) {
    // Registering a name again replaces its factory, which lets a caller override a built-in view.
    viewTypes_[std::move(typeName)] = std::move(factory);
}

void ConsentService::RegisterConsentStatusDataType(std::string typeName, Data::ConsentStatusDataFactory factory) {
    statusDataTypes_.Register(std::move(typeName), std::move(factory));
}

void ConsentService::SetAdvertisingIdentifierStatusDataFactory(Data::AdvertisingIdentifierStatusDataFactory factory) {
    // Has to be set before Initialize, which hands the factory to the controller.
    advertisingIdentifierStatusData_ = std::move(factory);
}

ConsentViewFactory ConsentService::FindViewType(std::string_view typeName) const {
    // The prefix is optional in the configuration:
    // "Talvex.Privacy.AdvertisingIdentifierConsentView" and "AdvertisingIdentifierConsentView"
    // find the same entry. It is removed only here, so views must be registered under the short
    // name. An unknown name gives an empty factory.
    if (typeName.starts_with(kViewNamespace)) typeName.remove_prefix(kViewNamespace.size());
    const auto it = viewTypes_.find(typeName);
    return it == viewTypes_.end() ? nullptr : it->second;
}

void ConsentService::Initialize() {
    if (initialized_) return;
    configNode = Core::Config().GetDeserializedPropertyTree<Configuration::ConsentConfigNode>(
        Configuration::ConsentConfigNode::kKey);
    // initialized_ stays false on this path, so a later Initialize tries again.
    if (!configNode) {
        Log::ErrorFormat("'{0}' is not set up. This is required for {1} to work.", kConfigNodeName, kTypeName);
        return;
    }
    consentStatusController = std::make_shared<Data::ConsentStatusController>(
        configNode->consentStatusDataTypeName, statusDataTypes_, advertisingIdentifierStatusData_);
    controllerChanged_ = consentStatusController->ConsentStatusChanged.Subscribe(
        [this](ConsentType type, ConsentStatus status) { ConsentStatusChanged.Raise(type, status); });
    // The records come before the automatic request, because AskForConsentAsync refuses types
    // missing from supportedConsentTypes.
    BuildViewRecords();
    initialized_ = true;
    AskForConsentAutomatically();
}

void ConsentService::Deinitialize() {
    consentViewsInfo.clear();
    consentConfigurationView.reset();
    supportedConsentTypes = ConsentType::None;
    controllerChanged_.Unsubscribe();
    // Requests under way answer an error from here on.
    consentStatusController.reset();
    initialized_ = false;
}

// Merges the configured entries into one record per view name. Two entries that name the same view
// for different types give one record with both bits, so that view is shown once for both.
void ConsentService::BuildViewRecords() {
    std::vector<ConsentViewInfo> records;
    // The record for a name, made on its first use; nullptr when the name resolves to no view.
    auto recordFor = [&](const std::string& name) -> ConsentViewInfo* {
        if (name.empty()) return nullptr;
        for (ConsentViewInfo& r : records)
            if (r.name == name) return &r;
        ConsentViewFactory factory = FindViewType(name);
        if (!factory) {
            Log::ErrorFormat("{0} consent view type '{1}' not found. Check '{2}'.", kTypeName, name, kConfigNodeName);
            return nullptr;
        }
        // Growing the vector can move the records, so a pointer from an earlier call must not be
        // used after this one.
        records.push_back({name, std::move(factory), ConsentType::None});
        return &records.back();
    };
    for (const Configuration::ConsentTypeViewConfiguration& entry : configNode->consentTypeViewConfigurations) {
        ConsentViewInfo* record = recordFor(entry.consentViewTypeName);
        // A skipped entry adds nothing to supportedConsentTypes, so its types are refused later
        // unless another view covers them.
        if (!record) continue;
        record->consentType |= entry.consentType;
        supportedConsentTypes |= entry.consentType;
    }
    // Copied before the management view is looked up, so a view named only for management does not
    // join those shown by a request.
    consentViewsInfo = records;
    // Requests show their views in this order; the stable sort keeps the configured order among
    // records of equal priority.
    std::stable_sort(consentViewsInfo.begin(), consentViewsInfo.end(),
                     [](const ConsentViewInfo& a, const ConsentViewInfo& b) {
                         return ConsentPriorityIndex(a.consentType) < ConsentPriorityIndex(b.consentType);
                     });
    if (!configNode->consentManagementViewTypeName.empty()) {
        if (ConsentViewInfo* record = recordFor(configNode->consentManagementViewTypeName))
            consentConfigurationView = *record;
    }
}

// Slot i belongs to consentTypeValues[i]. The constructor fills that array from
// kSingleConsentTypes, which keeps the slots in step with the loops that index by that constant.
ConsentService::Snapshot ConsentService::TakeSnapshot() const {
    Snapshot snapshot{};
    for (std::size_t i = 0; i < consentTypeValues.size(); ++i)
        snapshot[i] = consentStatusController ? consentStatusController->GetConsentStatus(consentTypeValues[i])
                                              : ConsentStatus::Unknown;
    return snapshot;
}

ConsentStatus ConsentService::GetConsentStatus(ConsentType consentType) {
    // A mask may cover types with different statuses, so there is no single value to return for
    // it.
    if (!IsSingleConsentType(consentType)) {
        Log::WarningFormat("{0} {1} invalid '{2}'. {1} method does not support '{2}' parameter in form of bitmask.",
                           kTypeName, "GetConsentStatus", "consentType");
        return ConsentStatus::Unknown;
    }
    return consentStatusController ? consentStatusController->GetConsentStatus(consentType) : ConsentStatus::Unknown;
}

void ConsentService::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
    if (!consentStatusController) return;
    // A mask is split into its types, with one controller call for each.
    for (const ConsentType type : consentTypeValues)
        if (Overlaps(consentType, type)) consentStatusController->SetConsentStatus(type, consentStatus);
}

Future<ConsentViewResult> ConsentService::AskForConsentAsync(ConsentType consentType) {
    if (!consentStatusController)
        return Future<ConsentViewResult>::FromResult(ConsentViewResult::Failure(kNotInitializedError));
    // Bits asked for that no view covers. With 1 supported and 3 requested, 3 & ~1 leaves 2, and
    // the whole request is refused before any view is shown.
    const ConsentType unsupported = consentType & ~supportedConsentTypes;
    if (unsupported != ConsentType::None) {
        const std::string unsupportedText = ToString(unsupported), supportedText = ToString(supportedConsentTypes);
        Log::ErrorFormat(
            "{0} {1} unable to ask for consent of type '{2}'. Supported consent types are '{3}'. Configure consent "
            "views for missing types in '{4}'.",
            kTypeName, "AskForConsentAsync", unsupportedText, supportedText, kConfigNodeName);
        return Future<ConsentViewResult>::FromResult(ConsentViewResult::Failure(kUnsupportedTypeError));
    }

    auto request = std::make_shared<Request>();
    request->consentType = consentType;
    request->controller = consentStatusController;
    // One shared type is enough to select a record, and its view is then shown for the record's
    // whole mask, including types the caller did not name.
    for (const ConsentViewInfo& info : consentViewsInfo)
        if (Overlaps(info.consentType, consentType)) request->views.push_back(info);
    request->service = weak_from_this();
    Future<ConsentViewResult> result = request->promise.GetFuture();
    consentStatusController->WaitForInitialization().Then([request](const Future<void>& waited) {
        if (waited.IsFaulted()) {
            request->promise.SetException(waited.Exception());
            return;
        }
        const auto controller = request->controller.lock();
        if (!controller) {
            request->promise.SetResult(ConsentViewResult::Failure(kNotInitializedError));
            return;
        }
        // Read after the wait rather than when the request was made, so the snapshot includes what
        // initialisation brought in.
        for (std::size_t i = 0; i < kSingleConsentTypes.size(); ++i)
            request->snapshot[i] = controller->GetConsentStatus(kSingleConsentTypes[i]);
        Continue(request);
    });
    return result;
}

// Shows the remaining views. While they answer at once the loop simply goes on, without recursion;
// when one stays open the method returns, and that view's continuation calls it again. Exceptions
// end up in the promise, so the caller sees them through the future.
void ConsentService::Continue(const std::shared_ptr<Request>& request) {
    try {
        while (request->next < request->views.size()) {
            const ConsentViewInfo info = request->views[request->next++];
            const std::string mask = ToString(info.consentType);
            Log::InfoFormat("{0} {1} for type {2} using view {3}.", kTypeName, "AskForConsentAsync", mask, info.name);
            std::shared_ptr<IConsentView> view = info.CreateInstance();
            if (!view) throw std::runtime_error("consent view '" + info.name + "' could not be created");
            // The view is shown for the record's whole mask, so it must support all of it. The
            // check comes before Show, and a mismatch ends the request; answers gathered from
            // earlier views are then not applied.
            if (!Includes(view->SupportedConsentTypes(), info.consentType)) {
                const std::string requested = ToString(request->consentType);
                Log::ErrorFormat(
                    "{0} {1} '{2}' does not support consent types '{3}'. Asking for consent type '{4}' failed. Fix "
                    "configuration in '{5}'.",
                    kTypeName, "AskForConsentAsync", info.name, mask, requested, kConfigNodeName);
                request->promise.SetResult(ConsentViewResult::Failure(kInvalidViewError));
                return;
            }
            // The statuses come from the snapshot, so a view does not see what an earlier view of
            // the same request was answered.
            std::vector<ConsentState> states;
            for (std::size_t i = 0; i < kSingleConsentTypes.size(); ++i)
                if (Overlaps(info.consentType, kSingleConsentTypes[i]))
                    states.push_back({kSingleConsentTypes[i], request->snapshot[i]});
            const Future<ConsentViewResult> shown = view->Show(std::move(states));
            if (shown.IsCompleted()) {
                if (!Take(request, info, shown)) return;
                continue;
            }
            // The view lives until it answers.
            shown.Then([request, info, view](const Future<ConsentViewResult>& done) {
                if (Take(request, info, done)) Continue(request);
            });
            return;
        }
        // Locked again because the service may have been deinitialised while a view was open.
        const auto controller = request->controller.lock();
        if (!controller) {
            request->promise.SetResult(ConsentViewResult::Failure(kNotInitializedError));
            return;
        }
        // Applied before the promise completes, so code that continues from the result finds the
        // changes already handed to the controller.
        ApplyConsentStatusChanges(request->gathered, request->snapshot, *controller, request->service);
        request->promise.SetResult(ConsentViewResult::Success(request->gathered));
    } catch (...) {
        request->promise.SetException(std::current_exception());
    }
}

// Collects one view's answer and returns whether the sequence may go on. After false the promise
// is already completed, with the view's error or an exception, so the caller must stop without
// completing it again.
bool ConsentService::Take(const std::shared_ptr<Request>& request, const ConsentViewInfo& info,
                          const Future<ConsentViewResult>& shown) {
    try {
        const ConsentViewResult& result = shown.Result();
        Log::Info([&] {
            std::string text = std::string(kTypeName) + " " + "AskForConsentAsync" + " for type " +
                               ToString(info.consentType) + " using view " + info.name + ". Result is ";
            if (result.Failed()) {
                text += "an error: '" + *result.Error + "'.";
            } else if (result.ConsentsStates) {
                for (const ConsentState& state : *result.ConsentsStates)
                    text += "\n" + ToString(state.consentType) + " : " + ToString(state.consentStatus);
            }
            return text;
        });
        if (result.Failed()) {
            request->promise.SetResult(ConsentViewResult::Failure(*result.Error));
            return false;
        }
        // A success without a list adds nothing and still lets the next view run.
        if (result.ConsentsStates)
            request->gathered.insert(request->gathered.end(), result.ConsentsStates->begin(),
                                     result.ConsentsStates->end());
        return true;
    } catch (...) {
        request->promise.SetException(std::current_exception());
        return false;
    }
}

// Writes and announces only what differs from the snapshot, then saves once for all changes. With
// Unknown before and Granted answered there is one write and one event; with Granted before and
// after there is neither. The service is passed weakly because a view may answer after it is gone,
// in which case the event is skipped.
void ConsentService::ApplyConsentStatusChanges(const std::vector<ConsentState>& states, const Snapshot& snapshot,
                                               Data::ConsentStatusController& controller,
                                               const std::weak_ptr<ConsentService>& service) {
    bool changed = false;
    for (const ConsentState& state : states) {
        const auto index = SingleConsentTypeIndex(state.consentType);
        if (!index) continue;  // a view answered a mask or no type: there is no status to change
        // Compared with the snapshot, not with an earlier answer in the list: if a type appears
        // twice and both answers differ from it, both are written and the later one stands.
        const ConsentStatus before = snapshot[*index];
        if (state.consentStatus == before) continue;
        const std::string type = ToString(state.consentType), from = ToString(before),
                          to = ToString(state.consentStatus);
        Log::InfoFormat("{0} {1} consent type '{2}' status changed from '{3}' to '{4}'.", kTypeName,
                        "ApplyConsentStatusChange", type, from, to);
        controller.SetConsentStatus(state.consentType, state.consentStatus);
        if (const auto self = service.lock()) self->ConsentStatusChanged.Raise(state.consentType, state.consentStatus);
        changed = true;
    }
    if (!changed) return;
    // The save is not waited for. The request completes whatever its outcome, and a failure only
    // reaches the log.
    controller.SaveConsentStatuses().Then([](const Future<bool>& saved) {
        if (saved.IsFaulted() || !saved.Result()) Log::Error("ConsentService could not save the consent statuses.");
    });
}

// Shows the management view with the status of every single type, whatever mask its record has,
// and applies the answer as a request does. Unlike AskForConsentAsync it does not wait for the
// controller's initialisation, so it shows the statuses as they are at the call.
Future<ConsentViewResult> ConsentService::OpenConsentManagementAsync() {
    if (!consentConfigurationView)
        return Future<ConsentViewResult>::FromResult(ConsentViewResult::Failure(kNoManagementViewError));
    if (!consentStatusController)
        return Future<ConsentViewResult>::FromResult(ConsentViewResult::Failure(kNotInitializedError));
    const Snapshot snapshot = TakeSnapshot();
    std::shared_ptr<IConsentView> view = consentConfigurationView->CreateInstance();
    if (!view) {
        return Future<ConsentViewResult>::FromException(std::make_exception_ptr(
            std::runtime_error("consent view '" + consentConfigurationView->name + "' could not be created")));
    }
    std::vector<ConsentState> states;
    for (std::size_t i = 0; i < consentTypeValues.size(); ++i) states.push_back({consentTypeValues[i], snapshot[i]});
    Promise<ConsentViewResult> promise;
    // The continuation owns the view until it answers, and its copy of the snapshot makes sure
    // changes are measured against what the view was given.
    view->Show(std::move(states))
        .Then([promise, view, snapshot, weakController = std::weak_ptr(consentStatusController),
               service = weak_from_this()](const Future<ConsentViewResult>& shown) {
            try {
                const ConsentViewResult& result = shown.Result();
                const auto controller = weakController.lock();
                if (!controller) {
                    promise.SetResult(ConsentViewResult::Failure(kNotInitializedError));
                    return;
                }
                // A failed answer is passed on to the caller unchanged and touches no status.
                if (!result.Failed() && result.ConsentsStates)
                    ApplyConsentStatusChanges(*result.ConsentsStates, snapshot, *controller, service);
                promise.SetResult(result);
            } catch (...) {
                promise.SetException(std::current_exception());
            }
        });
    return promise.GetFuture();
}

void ConsentService::AskForConsentAutomatically() {
    Log::InfoFormat("{0} {1}", kTypeName, "AskForConsentAutomatically");
    // Three cases: no value means the node has no list and every type is a candidate; None means
    // the list is there but asks for nothing by itself; otherwise the bits are the types to ask
    // for.
    std::optional<ConsentType> automatic;
    if (configNode->hasConsentTypeViewConfigurations) {
        automatic = ConsentType::None;
        for (const auto& entry : configNode->consentTypeViewConfigurations)
            if (entry.askForConsentAutomatically && !entry.consentViewTypeName.empty()) *automatic |= entry.consentType;
    }
    consentStatusController->WaitForInitialization().Then(
        [service = weak_from_this(), automatic](const Future<void>& waited) {
            const auto self = service.lock();
            // The service may be gone or deinitialised by the time the wait ends; these cases and
            // a failed wait end without a request.
            if (!self || !self->consentStatusController || waited.IsFaulted()) return;
            ConsentType due = ConsentType::None;
            for (const ConsentType type : self->consentTypeValues) {
                const bool wanted = !automatic || Overlaps(*automatic, type);
                // Only Unknown types are due, so a player who has already granted or denied one is
                // not asked for it again at start-up.
                if (wanted && self->consentStatusController->GetConsentStatus(type) == ConsentStatus::Unknown)
                    due |= type;
            }
            if (due == ConsentType::None) return;
            self->AskForConsentAsync(due).Then([](const Future<ConsentViewResult>& asked) {
                if (!asked.IsFaulted()) return;
                // An exception pointer gives access to its message only by being rethrown and
                // caught.
                try {
                    std::rethrow_exception(asked.Exception());
                } catch (const std::exception& e) {
                    Log::Error(std::string("ConsentService AskForConsentAutomatically failed: ") + e.what());
                } catch (...) {
                    Log::Error("ConsentService AskForConsentAutomatically failed");
                }
            });
        });
}

}  // namespace Talvex::Privacy
