// The consent service with views of the test's own: which views are asked, in which order, with
// which states, what is applied, raised and saved, and what happens without configuration.
#include "framework/privacy/ConsentService.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/SettingsStore.h"
#include "framework/privacy/ConsentStatusDataUtility.h"
#include "framework/privacy/SettingsStoreConsentStatusData.h"
#include "tests/framework/privacy/PrivacyFixture.h"

namespace privacy_test {
namespace {

using namespace Talvex::Privacy;
using Data::ConsentStatusDataUtility;
using Key = Data::ConsentStatusDataUtility;

// Consent types are bit flags: tests join them with | to form masks, and the five together equal
// ConsentType::All.
constexpr ConsentType PP = ConsentType::PrivacyPolicy, AN = ConsentType::Analytics, PR = ConsentType::Profiling,
                      AD = ConsentType::AdvertisingIdentifier, O16 = ConsentType::Over16YearsOld;

// What the views were asked and how they answer; every view grants what it is shown unless told otherwise.
struct ViewScript {
    // One record per Show call, with the states as the view received them, before it answers.
    struct Shown {
        std::string view;
        std::vector<ConsentState> states;
    };
    std::vector<Shown> shown;
    std::map<std::string, ConsentType> supported;  // default: every type
    std::map<std::string, std::string> errors;     // views that answer an error
    // A view named here throws from Show, which takes precedence over an entry in errors, and that
    // in turn over one in answers.
    std::map<std::string, bool> throws;
    std::map<std::string, ConsentStatus> answers;  // default: Granted
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& s : shown) names.push_back(s.view);
        return names;
    }
};

class ScriptedView final : public IConsentView {
public:
    // The script is held by reference, so a test can change or reset it after the service has been
    // started and the views follow the new script. It must outlive the views.
    ScriptedView(std::string name, ViewScript& script) : name_(std::move(name)), script_(script) {}
    ConsentType SupportedConsentTypes() const override {
        const auto it = script_.supported.find(name_);
        return it == script_.supported.end() ? ConsentType::All : it->second;
    }
    Future<ConsentViewResult> Show(std::vector<ConsentState> states) override {
        // Recorded before the view can throw or fail, so a view that breaks a request still
        // appears in Names().
        script_.shown.push_back({name_, states});
        // operator[] adds a false entry for a name not listed, so views without an entry do not
        // throw.
        if (script_.throws[name_]) throw std::runtime_error("the view broke");
        if (const auto it = script_.errors.find(name_); it != script_.errors.end())
            return Future<ConsentViewResult>::FromResult(ConsentViewResult::Failure(it->second));
        const auto answer = script_.answers.find(name_);
        // The states came by value, so the recorded copy keeps what was asked. Every state gets
        // the same answer, whatever its status was.
        for (auto& s : states)
            s.consentStatus = answer == script_.answers.end() ? ConsentStatus::Granted : answer->second;
        return Future<ConsentViewResult>::FromResult(ConsentViewResult::Success(states));
    }

private:
    std::string name_;
    ViewScript& script_;
};

// The settings-store back end, counting its saves.
class CountingData final : public Data::IConsentStatusData {
public:
    // The counter lives in the fixture because the service receives the back end as a unique_ptr;
    // the test reads the count from outside.
    explicit CountingData(int& saves) : saves_(saves) {}
    Future<void> WaitForInitialization() override { return inner_.WaitForInitialization(); }
    ConsentStatus GetConsentStatus(ConsentType t) override { return inner_.GetConsentStatus(t); }
    void SetConsentStatus(ConsentType t, ConsentStatus s) override { inner_.SetConsentStatus(t, s); }
    Future<bool> SaveConsentStatuses() override {
        // Counts calls, before the inner store has answered, so an unsuccessful save would count
        // too.
        ++saves_;
        return inner_.SaveConsentStatuses();
    }

private:
    int& saves_;
    Data::SettingsStoreConsentStatusData inner_;
};

// The mask is written as one number, so an entry such as AN | PR configures two types for a single
// view.
nlohmann::json Entry(ConsentType mask, const std::string& view, bool automatic = false) {
    return {{"consentType", static_cast<int>(mask)},
            {"consentViewTypeName", view},
            {"askForConsentAutomatically", automatic}};
}

// The default back end is the counting one, which Make registers under this name. Tests that need
// another back end or a management view pass its name.
nlohmann::json Node(nlohmann::json entries, std::string backEnd = "CountingData", std::string management = "") {
    return {{"consentTypeViewConfigurations", std::move(entries)},
            {"consentManagementViewTypeName", std::move(management)},
            {"consentStatusDataTypeName", std::move(backEnd)}};
}

// A test writes its node first, then calls Start, then asks. Views made by the service report to
// script and the counting back end to saves, so the test sees what was shown and saved without
// reaching into the service.
class ConsentServiceTest : public PrivacyFixture {
protected:
    // Returns a service that is not initialised yet, for tests that check the state before
    // Initialize or replace a factory first. Every view name a node may use has to be registered
    // here, or the service reports it as not found.
    std::shared_ptr<ConsentService> Make() {
        auto service = std::make_shared<ConsentService>();
        for (const char* name : {"Policy", "Analytics", "AnalyticsToo", "Ads", "Over16", "Manager"})
            service->RegisterViewType(name, [this, name] { return std::make_shared<ScriptedView>(name, script); });
        service->RegisterConsentStatusDataType("CountingData",
                                               [this](std::string&) { return std::make_unique<CountingData>(saves); });
        return service;
    }
    // Made, initialised and given the platform's first answer.
    std::shared_ptr<ConsentService> Start() {
        auto service = Make();
        service->Initialize();
        // Types configured to be asked automatically are asked by the time this returns, so a test
        // that checks the automatic request has to prepare the store and the script before Start.
        Pump();
        return service;
    }
    // For requests that should end with a result, including an error result. A request still
    // pending after the pump fails the test and gives an empty result, so Result() is not read too
    // early.
    ConsentViewResult Ask(ConsentService& service, ConsentType mask) {
        const auto asked = service.AskForConsentAsync(mask);
        Pump();
        EXPECT_TRUE(asked.IsCompleted());
        return asked.IsCompleted() ? asked.Result() : ConsentViewResult{};
    }
    static int Stored(ConsentType type) {
        // -1 stands for "nothing stored", as no status has that value.
        return engine::Settings::Get().GetInt(Key::GetConsentStatusPrefKey(type), -1);
    }

    ViewScript script;
    int saves = 0;
};

TEST_F(ConsentServiceTest, ViewsAreAskedInPriorityOrderAndConfigurationOrderOnTies) {
    // Five entries give four records, because both Policy entries merge into one with PP | O16.
    // The node lists Ads first and Policy third, so the order expected below cannot come from the
    // configuration alone. AnalyticsToo and Analytics both cover AN and tie, and there the node's
    // order decides.
    WriteNode("consent", Node({Entry(AD, "Ads"), Entry(AN | PR, "AnalyticsToo"), Entry(PP, "Policy"),
                               Entry(AN, "Analytics"), Entry(O16, "Policy")}));
    auto service = Start();
    ASSERT_EQ(service->ConsentViewsInfo().size(), 4u);
    // The records are already sorted after the start: Policy is first here although Ads is first
    // in the node.
    EXPECT_EQ(service->ConsentViewsInfo()[0].consentType, PP | O16)
        << "one record per view, with every type configured";
    EXPECT_EQ(service->SupportedConsentTypes(), ConsentType::All);

    const ConsentViewResult result = Ask(*service, ConsentType::All);
    EXPECT_FALSE(result.Failed());
    EXPECT_EQ(script.Names(), (std::vector<std::string>{"Policy", "AnalyticsToo", "Analytics", "Ads"}));
    EXPECT_TRUE(Logged("ConsentService AskForConsentAsync for type PrivacyPolicy, Over16YearsOld using view Policy."));
}

// The stored values are plain numbers rather than statuses, so that a case can hold one that is no
// status. An empty shown means that no view may appear.
struct DueCase {
    const char* name;
    nlohmann::json entries;
    std::map<ConsentType, int> stored;
    std::vector<std::string> shown;
};

TEST_F(ConsentServiceTest, AtStartOnlyTheDueTypesAreAsked) {
    // A type is due when its entry is automatic and no valid status is stored. With PP stored as
    // 1, only Analytics is asked; with AN stored as 2 as well, nothing is, since Denied is an
    // answer too. A stored 7 counts as unanswered, so Policy is shown.
    const DueCase cases[] = {
        {"fresh", {Entry(PP | AN, "Policy", true), Entry(PR, "AnalyticsToo")}, {}, {"Policy"}},
        {"one answered", {Entry(PP, "Policy", true), Entry(AN, "Analytics", true)}, {{PP, 1}}, {"Analytics"}},
        {"all answered", {Entry(PP, "Policy", true), Entry(AN, "Analytics", true)}, {{PP, 1}, {AN, 2}}, {}},
        {"a stored value that is no status", {Entry(PP, "Policy", true)}, {{PP, 7}}, {"Policy"}},
        {"nothing automatic", {Entry(PP, "Policy")}, {}, {}},
    };
    for (const DueCase& c : cases) {
        // The store is process-wide, so each case starts from an empty one; otherwise the answers
        // granted in the case before would make its types no longer due.
        engine::Settings::UseInMemory();
        for (const auto& [type, value] : c.stored)
            engine::Settings::Get().SetInt(Key::GetConsentStatusPrefKey(type), value);
        WriteNode("consent", Node(c.entries));
        // Cleared before Start, because the automatic request happens inside it.
        script = {};
        auto service = Start();
        EXPECT_EQ(script.Names(), c.shown) << c.name;
    }
}

TEST_F(ConsentServiceTest, AViewIsShownWithEveryTypeOfItsRecordAndAllAnswersApply) {
    WriteNode("consent", Node({Entry(PP | AN, "Policy")}));
    auto service = Start();
    // Only AN is requested, but the record of Policy covers PP | AN. The view therefore gets both
    // types, still Unknown, and both end up Granted.
    const ConsentViewResult result = Ask(*service, AN);
    ASSERT_EQ(script.shown.size(), 1u);
    const std::vector<ConsentState> asked{{PP, ConsentStatus::Unknown}, {AN, ConsentStatus::Unknown}};
    EXPECT_EQ(script.shown[0].states, asked);
    ASSERT_TRUE(result.ConsentsStates);
    EXPECT_EQ(result.ConsentsStates->size(), 2u);
    EXPECT_EQ(service->GetConsentStatus(PP), ConsentStatus::Granted);
    EXPECT_EQ(service->GetConsentStatus(AN), ConsentStatus::Granted);
}

TEST_F(ConsentServiceTest, RequestsOutsideTheConfigurationAreRefused) {
    WriteNode("consent", Node({Entry(PP | AN, "Policy")}));
    auto service = Start();
    // AN is configured and PR is not. One unsupported type refuses the whole request, so not even
    // the view for AN is shown, and the log names just the missing type.
    const ConsentViewResult result = Ask(*service, AN | PR);
    EXPECT_EQ(result.Error, "Unable to ask for consent. Unsupported consent type.");
    EXPECT_TRUE(script.shown.empty());
    EXPECT_TRUE(
        Logged("ConsentService AskForConsentAsync unable to ask for consent of type 'Profiling'. Supported "
               "consent types are 'PrivacyPolicy, Analytics'. Configure consent views for missing types in "
               "'ConsentConfigNode'."));

    // Reading takes a single type: a mask gives Unknown and a log message, even when all its types
    // are configured.
    EXPECT_EQ(service->GetConsentStatus(PP | AN), ConsentStatus::Unknown);
    EXPECT_TRUE(
        Logged("ConsentService GetConsentStatus invalid 'consentType'. GetConsentStatus method does not "
               "support 'consentType' parameter in form of bitmask."));
}

TEST_F(ConsentServiceTest, ChangesAreStoredRaisedInOrderAndSavedOnce) {
    WriteNode("consent", Node({Entry(PP | AN | PR | O16, "Policy")}));
    auto service = Start();
    std::vector<std::pair<ConsentType, ConsentStatus>> raised;
    auto sub = service->ConsentStatusChanged.Subscribe([&](ConsentType t, ConsentStatus s) {
        // A listener that reads the store from its callback must already find the new value.
        EXPECT_EQ(Stored(t), static_cast<int>(s)) << "stored before it is raised";
        raised.emplace_back(t, s);
    });
    // Written straight to the store, so the service raises no event for it. When the view later
    // grants AN, old and new status are both Granted, and AN is missing from the expected events.
    engine::Settings::Get().SetInt(Key::GetConsentStatusPrefKey(AN), 1);  // already granted: no change

    // Asking for PP shows all four types of the record. Three of them change, giving three events
    // in the order of the types but a single save.
    Ask(*service, PP);
    const std::vector<std::pair<ConsentType, ConsentStatus>> expected{
        {PP, ConsentStatus::Granted}, {PR, ConsentStatus::Granted}, {O16, ConsentStatus::Granted}};
    EXPECT_EQ(raised, expected);
    EXPECT_EQ(saves, 1);
    for (ConsentType t : {PP, AN, PR, O16}) EXPECT_EQ(Stored(t), 1) << ToString(t);
    EXPECT_TRUE(
        Logged("ConsentService ApplyConsentStatusChange consent type 'Profiling' status changed from 'Unknown' "
               "to 'Granted'."));
    EXPECT_TRUE(
        Logged("ConsentService AskForConsentAsync for type PrivacyPolicy, Analytics, Profiling, Over16YearsOld "
               "using view Policy. Result is \nPrivacyPolicy : Granted\nAnalytics : Granted\nProfiling : "
               "Granted\nOver16YearsOld : Granted"));

    raised.clear();
    Ask(*service, PP);
    EXPECT_TRUE(raised.empty()) << "the same answer changes nothing";
    EXPECT_EQ(saves, 1) << "and saves nothing";

    // Unlike reading, setting accepts a mask and writes each type in it: AN and PR become 2 while
    // PP stays 1. It neither raises nor saves, so the count is still that of the first request.
    service->SetConsentStatus(AN | PR, ConsentStatus::Denied);
    EXPECT_EQ(Stored(AN), 2);
    EXPECT_EQ(Stored(PR), 2);
    EXPECT_EQ(Stored(PP), 1);
    EXPECT_TRUE(raised.empty()) << "setting raises nothing";
    EXPECT_EQ(saves, 1);
}

TEST_F(ConsentServiceTest, AnErrorOrAWrongViewAbortsAndNothingIsApplied) {
    // One record per type, so that a request for two types needs two views and the second can fail
    // after the first has answered.
    WriteNode("consent", Node({Entry(PP, "Policy"), Entry(AN, "Analytics"), Entry(PR, "AnalyticsToo")}));
    auto service = Start();
    int raised = 0;
    auto sub = service->ConsentStatusChanged.Subscribe([&](ConsentType, ConsentStatus) { ++raised; });

    script.errors["Analytics"] = "no answer";
    // Policy grants PP, then Analytics fails. Answers are applied only after all views have
    // succeeded, so the grant is dropped and PP stays Unknown.
    EXPECT_EQ(Ask(*service, PP | AN).Error, "no answer");
    EXPECT_EQ(script.Names(), (std::vector<std::string>{"Policy", "Analytics"}));
    EXPECT_EQ(service->GetConsentStatus(PP), ConsentStatus::Unknown) << "the first view's answer is not applied";
    EXPECT_TRUE(
        Logged("ConsentService AskForConsentAsync for type Analytics using view Analytics. Result is an error: "
               "'no answer'."));

    // The views refer to this same object, so the reset removes the error for the running service
    // too.
    script = {};
    // The node assigns PR to this view, but the view itself claims only AN. That mismatch fails
    // the whole request, PP included.
    script.supported["AnalyticsToo"] = AN;
    EXPECT_EQ(Ask(*service, PP | PR).Error, "Configuration error. Invalid consent type for view.");
    EXPECT_TRUE(
        Logged("ConsentService AskForConsentAsync 'AnalyticsToo' does not support consent types 'Profiling'. "
               "Asking for consent type 'PrivacyPolicy, Profiling' failed. Fix configuration in "
               "'ConsentConfigNode'."));
    EXPECT_EQ(service->GetConsentStatus(PP), ConsentStatus::Unknown);

    script = {};
    script.throws["Policy"] = true;
    // Called directly instead of through Ask, because the fault state of the future is what
    // matters here and Ask hands back only a result.
    const auto thrown = service->AskForConsentAsync(PP);
    Pump();
    EXPECT_TRUE(thrown.IsFaulted()) << "an exception completes the request with it";
    // Covers all three failures above: none of them may have raised an event or saved anything.
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(saves, 0);
}

TEST_F(ConsentServiceTest, StatusesPersistAndOnlyStoredStatusesCount) {
    // Names the settings-store back end itself, which Make does not register, so the service has
    // to know it by that name.
    WriteNode("consent", Node({Entry(PP | AN, "Policy", true)}, "SettingsStoreConsentStatusData"));
    {
        auto first = Start();
        EXPECT_EQ(script.shown.size(), 1u);
        // Shutting down leaves the answers in the store. Only this service stops reporting them,
        // as the second one shows by finding them again.
        first->Deinitialize();
        EXPECT_EQ(first->GetConsentStatus(PP), ConsentStatus::Unknown) << "a deinitialised service answers Unknown";
    }
    script = {};
    auto second = Start();
    EXPECT_TRUE(script.shown.empty()) << "answered statuses are not asked again";
    EXPECT_EQ(second->GetConsentStatus(AN), ConsentStatus::Granted);
    // Each read goes to the store, so a direct write shows at the next call. A string under the
    // key is not converted to a number, even when its text would be a valid status.
    engine::Settings::Get().SetString(Key::GetConsentStatusPrefKey(AN), "1");
    EXPECT_EQ(second->GetConsentStatus(AN), ConsentStatus::Unknown) << "a value of another type";
    engine::Settings::Get().SetInt(Key::GetConsentStatusPrefKey(AN), -1);
    EXPECT_EQ(second->GetConsentStatus(AN), ConsentStatus::Unknown) << "a number that is no status";
}

TEST_F(ConsentServiceTest, BackEndsThatCannotBeMadeAreReported) {
    // This name is known to the service but cannot be made here, so two messages are expected: the
    // reason, then the general failure. An unknown name, as below, is checked for the general one.
    WriteNode("consent", Node({Entry(PP, "Policy")}, "DataServiceConsentStatusData"));
    auto service = Start();
    EXPECT_TRUE(
        Logged("DataServiceConsentStatusData requires Data module that is not installed. Either install Data "
               "module or change '$consentStatusDataTypeName' in '$ConsentConfigNode'."));
    EXPECT_TRUE(
        Logged("ConsentStatusController could not create instance of 'DataServiceConsentStatusData'. Consent "
               "statuses won't be saved. Check 'ConsentConfigNode'"));
    // Views are still shown and their answers returned to the caller; with no back end there is
    // just nowhere to store them.
    EXPECT_FALSE(Ask(*service, PP).Failed()) << "asking still works";
    EXPECT_EQ(service->GetConsentStatus(PP), ConsentStatus::Unknown) << "but nothing is kept";

    log().Clear();
    WriteNode("consent", Node({Entry(PP, "Policy")}, "NoSuchBackEnd"));
    // The returned service is dropped, as only the messages logged during its start are checked.
    Start();
    EXPECT_TRUE(
        Logged("ConsentStatusController could not create instance of 'NoSuchBackEnd'. Consent statuses won't "
               "be saved. Check 'ConsentConfigNode'"));
}

TEST_F(ConsentServiceTest, WithoutConfigurationStatusesAreUnknownAndRequestsFail) {
    // No node is written in this test. Make is used instead of Start to check the service before
    // Initialize as well.
    auto service = Make();
    EXPECT_EQ(service->GetConsentStatus(PP), ConsentStatus::Unknown) << "before Initialize";
    EXPECT_EQ(Ask(*service, PP).Error, ConsentService::kNotInitializedError);
    // A missing node is logged and leaves the service uninitialised. The calls below must then
    // still return: setting is ignored, reading gives Unknown and requests carry an error.
    service->Initialize();
    EXPECT_TRUE(Logged("'ConsentConfigNode' is not set up. This is required for ConsentService to work."));
    EXPECT_FALSE(service->IsInitialized());
    service->SetConsentStatus(PP, ConsentStatus::Granted);
    EXPECT_EQ(service->GetConsentStatus(PP), ConsentStatus::Unknown);
    // Even an empty mask gets this error, so the check for initialisation comes before any check
    // of the mask.
    EXPECT_EQ(Ask(*service, ConsentType::None).Error, ConsentService::kNotInitializedError);
    // Completes at once, without a pump, and reports the problem in its result rather than as a
    // fault.
    const auto management = service->OpenConsentManagementAsync();
    ASSERT_TRUE(management.IsCompleted());
    EXPECT_EQ(management.Result().Error, "Configuration consent view is not configured.");
}

TEST_F(ConsentServiceTest, UnknownViewNamesAreSkippedAndReported) {
    // Of three entries just the last names a registered view. The other two are left out without
    // stopping the start, so PR alone remains supported.
    WriteNode("consent", Node({Entry(PP, "NoSuchView"), Entry(AN, ""), Entry(PR, "Policy")}));
    auto service = Start();
    EXPECT_TRUE(Logged("ConsentService consent view type 'NoSuchView' not found. Check 'ConsentConfigNode'."));
    EXPECT_EQ(service->SupportedConsentTypes(), PR) << "entries without a view support nothing";
}

TEST_F(ConsentServiceTest, TheManagementViewShowsEveryType) {
    WriteNode("consent", Node({Entry(PP, "Policy")}, "CountingData", "Manager"));
    auto service = Start();
    // Denied instead of the default Granted, so the status checked below can be told from an
    // ordinary answer.
    script.answers["Manager"] = ConsentStatus::Denied;
    const auto managed = service->OpenConsentManagementAsync();
    Pump();
    ASSERT_TRUE(managed.IsCompleted());
    ASSERT_EQ(script.shown.size(), 1u);
    // Five states although the node configures PP alone: this view is not limited to the
    // configured types. All its answers are stored with one save.
    EXPECT_EQ(script.shown[0].states.size(), 5u);
    EXPECT_EQ(service->GetConsentStatus(PP), ConsentStatus::Denied);
    EXPECT_EQ(saves, 1);
}

// The platform's advertising-identifier status reaches the service's own event.
class FakeAdvertisingIdentifierData final : public Data::IAdvertisingIdentifierStatusData {
public:
    Future<void> WaitForInitialization() override { return Future<void>::FromResult(); }
    ConsentStatus GetConsentStatus() override { return status; }
    void SetConsentStatus(ConsentStatus) override {}
    // Set by the test directly. Changing it raises nothing, so a test has to raise the event
    // itself.
    ConsentStatus status = ConsentStatus::Unknown;
};

TEST_F(ConsentServiceTest, TheAdvertisingIdentifierStatusComesFromThePlatform) {
    WriteNode("consent", Node({Entry(AD, "Ads")}));
    auto fake = std::make_shared<FakeAdvertisingIdentifierData>();
    auto service = Make();
    // The factory is set before Initialize and returns the object the test also holds, which lets
    // the test change the status under the running service.
    service->SetAdvertisingIdentifierStatusDataFactory([fake] { return fake; });
    service->Initialize();
    std::vector<std::pair<ConsentType, ConsentStatus>> raised;
    auto sub =
        service->ConsentStatusChanged.Subscribe([&](ConsentType t, ConsentStatus s) { raised.emplace_back(t, s); });
    // The status is changed before the event is raised, so a listener that asks the service again
    // would not find the old value.
    fake->status = ConsentStatus::Denied;
    fake->ConsentStatusChanged.Raise(ConsentStatus::Denied);
    EXPECT_EQ(raised, (std::vector<std::pair<ConsentType, ConsentStatus>>{{AD, ConsentStatus::Denied}}));
    EXPECT_EQ(service->GetConsentStatus(AD), ConsentStatus::Denied);

    auto without = Make();
    // An empty factory stands for a platform without this status. Initialize logs it and goes on,
    // and the type stays Unknown.
    without->SetAdvertisingIdentifierStatusDataFactory({});
    without->Initialize();
    EXPECT_TRUE(
        Logged("ConsentStatusController could not find implementation of 'IAdvertisingIdentifierStatusData' for "
               "current platform. Status of AdvertisingIdentifier consent will stay Unknown."));
    EXPECT_EQ(without->GetConsentStatus(AD), ConsentStatus::Unknown);
}

}  // namespace
}  // namespace privacy_test
