// The advertising-identifier plug-in stand-in: one identifier per installation, the limit-tracking
// setting, errors where it is not supported, and every waiting listener answered once.
#include "platform/NativeAdvertisements.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "platform/EventLog.h"

namespace {

using platform::NativeAdvertisements;

// Own copies of one callback's arguments, so a test can read them after the callback has returned.
struct Answer {
    std::string adId, error;
    bool limited = false;
};

class RecordingListener final : public platform::ProxyListener {
public:
    void onAdvertisingIdentifierStatusReceived(const std::string& adId, const std::string& errorMessage,
                                               bool isLimitTrackingEnabled) override {
        // The braces fill Answer by position, so adId and error must keep this order: both are
        // strings, and a swap would still compile.
        answers.push_back({adId, errorMessage, isLimitTrackingEnabled});
    }
    std::vector<Answer> answers;
};

class NativeAdvertisementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProcessState::ResetAll();
        // The identifier is kept in the settings, so an empty in-memory store makes each test
        // start as an installation that has none yet.
        engine::Settings::UseInMemory();
    }
    void TearDown() override {
        // Drops answers a test left undelivered, so they cannot run during the next test.
        engine::MainThreadQueue::Clear();
        engine::ProcessState::ResetAll();
        engine::Settings::Close();
    }
    // Sets a new listener, asks, and delivers.
    Answer AskOnce() {
        // A new listener for each call keeps earlier answers out of the count, so exactly one
        // entry is expected however often a test asks.
        auto listener = std::make_shared<RecordingListener>();
        plugin().setProxyListener(listener);
        plugin().determineAdvertisingInfo();
        engine::MainThreadQueue::Drain();
        EXPECT_EQ(listener->answers.size(), 1u);
        // EXPECT_EQ does not stop the function, so the empty case is handled here; front() on an
        // empty vector would be undefined.
        return listener->answers.empty() ? Answer{} : listener->answers.front();
    }
    static NativeAdvertisements& plugin() { return NativeAdvertisements::getInstance(); }
};

TEST_F(NativeAdvertisementsTest, OneRandomIdentifierPerInstallationZerosWhenTrackingIsLimited) {
    const Answer first = AskOnce();
    // regex_match must cover the whole string. The fixed 4 and the [89ab] are the version and
    // variant digits of a random UUID.
    EXPECT_TRUE(
        std::regex_match(first.adId, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first.adId;
    EXPECT_EQ(first.error, "");
    EXPECT_FALSE(first.limited);
    EXPECT_EQ(AskOnce().adId, first.adId) << "the same installation keeps its identifier";
    EXPECT_EQ(engine::Settings::Get().GetString(NativeAdvertisements::kIdentifierKey), first.adId);

    NativeAdvertisements::SetLimitTrackingEnabled(true);
    const Answer limited = AskOnce();
    EXPECT_TRUE(limited.limited);
    EXPECT_EQ(limited.adId, NativeAdvertisements::kZeroIdentifier);
    NativeAdvertisements::SetLimitTrackingEnabled(false);
    // The zeros are only what is answered while the limit is on; the stored identifier stays
    // untouched and comes back afterwards.
    EXPECT_EQ(AskOnce().adId, first.adId) << "limiting tracking does not replace the identifier";

    // Only the store is replaced, without ResetAll, so a different identifier also shows that the
    // old one is not kept in process memory.
    engine::Settings::UseInMemory();  // another installation
    EXPECT_NE(AskOnce().adId, first.adId);

    for (const auto& e : platform::EventLog::EventsOf(NativeAdvertisements::kStandIn))
        EXPECT_EQ(e.ToJsonLine().find(first.adId), std::string::npos) << "the identifier is never recorded";
}

TEST_F(NativeAdvertisementsTest, EveryWaitingListenerIsAnsweredOnceByOneLookup) {
    auto a = std::make_shared<RecordingListener>(), b = std::make_shared<RecordingListener>();
    plugin().setProxyListener(a);
    plugin().determineAdvertisingInfo();
    plugin().setProxyListener(b);  // a second owner asks before the first answer came
    plugin().determineAdvertisingInfo();
    // The second question joins the lookup already under way. The count starts from the ResetAll
    // in SetUp.
    EXPECT_EQ(NativeAdvertisements::LookupsStarted(), 1u);
    EXPECT_TRUE(a->answers.empty()) << "answers come on the main thread, not from inside the call";

    engine::MainThreadQueue::Drain();
    // These have to be ASSERTs, because the next check indexes the first entry of both vectors.
    ASSERT_EQ(a->answers.size(), 1u);
    ASSERT_EQ(b->answers.size(), 1u);
    EXPECT_EQ(a->answers[0].adId, b->answers[0].adId);
    EXPECT_EQ(NativeAdvertisements::WaitingListeners(), 0u);

    plugin().determineAdvertisingInfo();  // nobody waits any more: answered listeners hear nothing new
    engine::MainThreadQueue::Drain();
    EXPECT_EQ(a->answers.size(), 1u);
    // A question with nobody waiting still starts a lookup, so the count rises from 1 to 2 while
    // the listeners stay at one answer.
    EXPECT_EQ(NativeAdvertisements::LookupsStarted(), 2u);
}

TEST_F(NativeAdvertisementsTest, UnsupportedAnswersEveryListenerWithAnError) {
    NativeAdvertisements::SetScript({.supported = false});
    auto a = std::make_shared<RecordingListener>(), b = std::make_shared<RecordingListener>();
    plugin().setProxyListener(a);
    // Adding b does not replace a: both wait, and the single question below answers both.
    plugin().setProxyListener(b);
    plugin().determineAdvertisingInfo();
    engine::MainThreadQueue::Drain();
    for (const auto* l : {a.get(), b.get()}) {
        ASSERT_EQ(l->answers.size(), 1u);
        EXPECT_EQ(l->answers[0].adId, "");
        EXPECT_EQ(l->answers[0].error, NativeAdvertisements::kNotSupportedMessage);
    }
    EXPECT_FALSE(engine::Settings::Get().HasKey(NativeAdvertisements::kIdentifierKey)) << "no identifier was made";
}

TEST_F(NativeAdvertisementsTest, HeldAnswersWaitForTheirRelease) {
    NativeAdvertisements::SetScript({.holdAnswers = true});
    auto a = std::make_shared<RecordingListener>();
    plugin().setProxyListener(a);
    plugin().determineAdvertisingInfo();
    // Delivers nothing, because a held answer does not reach the listener through the queue until
    // it is released.
    engine::MainThreadQueue::Drain();
    EXPECT_TRUE(a->answers.empty());
    EXPECT_TRUE(NativeAdvertisements::ReleaseHeldAnswers());
    // No Drain stands between the release and this check, so ReleaseHeldAnswers itself delivers
    // before it returns.
    EXPECT_EQ(a->answers.size(), 1u);
    EXPECT_FALSE(NativeAdvertisements::ReleaseHeldAnswers()) << "nothing is held any more";
}

}  // namespace
