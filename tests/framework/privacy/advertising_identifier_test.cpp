// The advertising identifier: its consent status from the limit-tracking setting, failed queries,
// and one query answering every caller that waits, however late the answer comes.
#include "framework/privacy/AndroidAdvertisingIdentifierStatusData.h"

#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "framework/privacy/AdvertisementsService.h"
#include "platform/NativeAdvertisements.h"
#include "tests/framework/privacy/PrivacyFixture.h"

namespace privacy_test {
namespace {

using namespace Talvex::Privacy;
using platform::NativeAdvertisements;
// The tests read and write the store under this key directly, so the cached value can be checked
// apart from the class. Granted is stored as 1 and Denied as 2; -1 is used as the default for
// "nothing stored".
constexpr const char* kCacheKey = "consent_status_AdvertisingIdentifier";

class AdvertisingIdentifierTest : public PrivacyFixture {
protected:
    std::shared_ptr<AndroidAdvertisingIdentifierStatusData> data =
        std::make_shared<AndroidAdvertisingIdentifierStatusData>();
    // Declaration order matters here: the subscription needs data to exist when it is initialised,
    // and being last it is destroyed first, before the vector its callback writes to.
    std::vector<ConsentStatus> raised;
    engine::Subscription sub = data->ConsentStatusChanged.Subscribe([this](ConsentStatus s) { raised.push_back(s); });
};

// Both passes use the same data object. A limited device must give Denied, an unlimited one
// Granted, and each pass must raise exactly one event.
TEST_F(AdvertisingIdentifierTest, LimitTrackingDecidesTheStatusAndOnlyChangesAreRaised) {
    for (const bool limited : {true, false}) {
        // Without a fresh store the second pass would find the first pass's Denied, and the
        // Unknown expected before the pump would not hold.
        engine::Settings::UseInMemory();
        raised.clear();
        NativeAdvertisements::SetLimitTrackingEnabled(limited);
        const ConsentStatus expected = limited ? ConsentStatus::Denied : ConsentStatus::Granted;
        EXPECT_EQ(data->GetConsentStatus(), ConsentStatus::Unknown) << "nothing cached yet: it asks";
        Pump();
        EXPECT_EQ(engine::Settings::Get().GetInt(kCacheKey, -1), static_cast<int>(expected));
        EXPECT_EQ(raised, std::vector<ConsentStatus>{expected});
        EXPECT_EQ(data->GetConsentStatus(), expected);

        // This wait starts with the status already cached. It must still complete, and raised
        // stays at the one entry from the first answer.
        const auto again = data->WaitForInitialization();
        Pump();
        EXPECT_TRUE(again.IsCompleted());
        EXPECT_EQ(raised.size(), 1u) << "the same answer raises nothing";
    }
}

TEST_F(AdvertisingIdentifierTest, AFailedQueryIsNoConsentAndStillReleasesEveryWaiter) {
    NativeAdvertisements::SetScript({.supported = false});
    // -1 leaves the store empty and 1 stores Granted beforehand. As -1 is also the default of the
    // read below, a single comparison proves that nothing was written in the first pass and
    // nothing overwritten in the second.
    for (const int cached : {-1, 1}) {
        engine::Settings::UseInMemory();
        if (cached >= 0) engine::Settings::Get().SetInt(kCacheKey, cached);
        // Both calls are made before any pump, so neither has an answer yet; the one failure has
        // to complete them both.
        const auto first = data->WaitForInitialization();
        const auto second = data->WaitForInitialization();
        Pump();
        EXPECT_TRUE(first.IsCompleted() && second.IsCompleted()) << "cached " << cached;
        EXPECT_EQ(engine::Settings::Get().GetInt(kCacheKey, -1), cached) << "the stored status is kept";
        EXPECT_EQ(data->GetConsentStatus(), cached < 0 ? ConsentStatus::Unknown : ConsentStatus::Granted);
    }
    // The vector is not cleared between the passes, so this covers the empty store and the cached
    // one together.
    EXPECT_TRUE(raised.empty());
}

TEST_F(AdvertisingIdentifierTest, ADelayedAnswerReachesEveryCallerOfBothOwners) {
    // With answers held, frames alone complete nothing. That keeps all four callers waiting at
    // once until the test lets the answer go.
    NativeAdvertisements::SetScript({.holdAnswers = true});
    Talvex::Advertisements::AdvertisementsService advertisements;
    const auto waitA = data->WaitForInitialization(), waitB = data->WaitForInitialization();
    const auto statusA = advertisements.GetAdvertisingIdentifierStatusAsync();
    const auto statusB = advertisements.GetAdvertisingIdentifierStatusAsync();
    Frames(60);
    EXPECT_FALSE(waitA.IsCompleted() || waitB.IsCompleted() || statusA.IsCompleted() || statusB.IsCompleted());
    // Four calls lead to one lookup and two listeners: each owner registers once and shares its
    // own pending answer among its callers.
    EXPECT_EQ(NativeAdvertisements::LookupsStarted(), 1u) << "both owners wait on one lookup";
    EXPECT_EQ(NativeAdvertisements::WaitingListeners(), 2u) << "one listener per owner, the later one kept too";

    // No pump follows: the release itself must complete all the futures.
    ASSERT_TRUE(NativeAdvertisements::ReleaseHeldAnswers());
    EXPECT_TRUE(waitA.IsCompleted() && waitB.IsCompleted());
    // Asserted rather than expected because the results are read next.
    ASSERT_TRUE(statusA.IsCompleted() && statusB.IsCompleted());
    EXPECT_EQ(statusA.Result(), statusB.Result()) << "the same answer for both callers";
    ASSERT_NE(statusA.Result(), nullptr);
    EXPECT_EQ(statusA.Result()->AdvertisingIdentifier(), NativeAdvertisements::InstallationIdentifier());
    EXPECT_TRUE(statusA.Result()->IsSupported());
    EXPECT_EQ(statusA.Result()->ErrorMessage(), "");
    EXPECT_EQ(data->GetConsentStatus(), ConsentStatus::Granted);

    // The first answer has already been delivered, so this call cannot join it, and the lookup
    // count goes from 1 to 2.
    const auto next = advertisements.GetAdvertisingIdentifierStatusAsync();
    EXPECT_EQ(NativeAdvertisements::LookupsStarted(), 2u) << "answers are not cached: a later call asks again";
    NativeAdvertisements::ReleaseHeldAnswers();
    EXPECT_TRUE(next.IsCompleted());
}

TEST_F(AdvertisingIdentifierTest, TheStatusCannotBeSetByTheGame) {
    // The store holds Granted, so an attempt to set Denied would show in the final check if it had
    // any effect.
    engine::Settings::Get().SetInt(kCacheKey, 1);
    data->SetConsentStatus(ConsentStatus::Denied);
    EXPECT_TRUE(
        Logged("You can't set advertising identifier consent status on Android. This action will have no effect!"));
    EXPECT_EQ(data->GetConsentStatus(), ConsentStatus::Granted);
}

TEST_F(AdvertisingIdentifierTest, WithoutAProviderThereIsNoAnswer) {
    // With an empty factory the constructor logs the missing provider instead of throwing, and the
    // service can still be called.
    Talvex::Advertisements::AdvertisementsService none({}, "Missing");
    EXPECT_TRUE(Logged("Unable to create AdvertisingIdentifierStatusProvider. Implementation not found."));
    const auto answer = none.GetAdvertisingIdentifierStatusAsync();
    // No pump is needed, as nothing was asked of the platform. The future completes with a null
    // result, which callers have to check for.
    ASSERT_TRUE(answer.IsCompleted());
    EXPECT_EQ(answer.Result(), nullptr);
    EXPECT_TRUE(
        Logged("Cannot perform GetAdvertisingIdentifierStatusAsync. Advertising identifier status provider "
               "does not exist."));

    // An exception from the factory must stay inside the constructor. It is logged with the type
    // name given as second argument, and the service is left without a provider.
    Talvex::Advertisements::AdvertisementsService broken(
        []() -> std::shared_ptr<Talvex::Advertisements::AdvertisingIdentifierStatusProvider> {
            throw std::runtime_error("no plug-in");
        },
        "BrokenProvider");
    EXPECT_TRUE(
        Logged("Failed to create AdvertisingIdentifierStatusProvider. Could not create instance of type "
               "BrokenProvider."));
    EXPECT_FALSE(broken.hasProvider());
}

}  // namespace
}  // namespace privacy_test
