/*
 * Exercises how a registry starts, looks up and stops its services, and how an asynchronous
 * service reports its result. The helper services write a line to a shared journal when they are
 * started or stopped, so the order of calls can be compared as a list of strings. A synchronous
 * service has its result when Initialize returns, while an asynchronous one stays pending until
 * the test finishes it. Time is passed in as a number, so time-outs are tested without waiting.
 */
#include "framework/host/ServiceRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/WorldFixture.h"

namespace {

using Talvex::AsyncCoreService;
using Talvex::ICoreServiceBase;
using Talvex::ServiceOptions;
using Talvex::ServiceRegistry;

using Journal = std::vector<std::string>;

// Initialises at once, or fails when told to.
class SyncService : public ICoreServiceBase {
public:
    // The journal is kept by reference and must outlive the service. The tests declare it before
    // the registry, so it is destroyed after it.
    SyncService(std::string name, Journal& journal, bool succeeds = true)
        : name_(std::move(name)), journal_(journal), succeeds_(succeeds) {}
    bool IsInitialized() const override { return initialized_; }
    // A failure has no return value or exception: the caller learns of it by asking IsInitialized
    // afterwards, which then stays false.
    void Initialize() override {
        journal_.push_back("init " + name_);
        initialized_ = succeeds_;
    }
    void Deinitialize() override {
        journal_.push_back("deinit " + name_);
        initialized_ = false;
    }
    // Counts matching lines in the shared journal, so clearing the journal sets the result back to
    // 0, and two services of the same name would be counted together.
    int initializeCalls() const {
        int n = 0;
        for (const auto& line : journal_) n += line == "init " + name_;
        return n;
    }

private:
    std::string name_;
    Journal& journal_;
    bool succeeds_;
    bool initialized_ = false;
};

// One kind per tag: the registry holds one instance per kind.
template <int Tag>
struct Sync : SyncService {
    using SyncService::SyncService;
};

// Finishes only when the test says so.
class SlowService : public AsyncCoreService {
public:
    SlowService(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    // Opens the base class's Complete to the tests, so they can end a pending start from outside
    // with either result.
    void Finish(bool success) { Complete(success); }
    // Counts real starts, not requests: a call that joins a pending start, or finds the service
    // ready, does not reach OnInitialize.
    int starts = 0;

protected:
    void OnInitialize() override {
        ++starts;
        journal_.push_back("init " + name_);
    }
    void OnDeinitialize() override { journal_.push_back("deinit " + name_); }

private:
    std::string name_;
    Journal& journal_;
};

// An interface unrelated to the service base, so that a service can be looked up by what it offers
// instead of by its concrete type.
class IExample {
public:
    virtual ~IExample() = default;
    virtual int Answer() const = 0;
};

class ExampleService : public SyncService, public IExample {
public:
    using SyncService::SyncService;
    int Answer() const override { return 42; }
};

TEST(ServiceRegistry, StartsInRegistrationOrderAndStopsInReverse) {
    Journal journal;
    ServiceRegistry registry;
    registry.Register(std::make_shared<Sync<1>>("consent", journal));
    auto slow = registry.Register(std::make_shared<SlowService>("crosspromo", journal));
    registry.Register(std::make_shared<Sync<2>>("analytics", journal));
    int succeeded = 0, willDeinitialize = 0;
    auto s1 = registry.InitializationSucceeded.Subscribe([&] { ++succeeded; });
    auto s2 = registry.WillDeinitialize.Subscribe([&] {
        ++willDeinitialize;
        journal.push_back("will deinitialize");
    });

    registry.InitializeAll(0);
    EXPECT_EQ(journal, (Journal{"init consent", "init crosspromo", "init analytics"}))
        << "an asynchronous service does not hold up the ones after it";
    EXPECT_FALSE(registry.IsInitialized());
    EXPECT_TRUE(registry.IsInitializing());
    EXPECT_EQ(succeeded, 0);

    // This service was the last one pending, so its result completes the whole registry within the
    // call, with no Tick in between.
    slow->Finish(true);
    EXPECT_TRUE(registry.IsInitialized());
    EXPECT_EQ(succeeded, 1);
    // Once start-up is complete, neither a much later tick nor another InitializeAll starts a
    // service again or repeats the event.
    registry.Tick(100);
    registry.InitializeAll(100);
    EXPECT_EQ(succeeded, 1) << "raised once";
    EXPECT_EQ(slow->starts, 1);

    // Drops the start lines, so the comparison below sees just what stopping adds.
    journal.clear();
    registry.DeinitializeAll();
    EXPECT_EQ(journal, (Journal{"will deinitialize", "deinit analytics", "deinit crosspromo", "deinit consent"}));
    EXPECT_TRUE(registry.IsDeinitializing());
    EXPECT_FALSE(registry.IsInitialized());
    // A second stop does not raise the event again, so the count stays at 1.
    registry.DeinitializeAll();
    EXPECT_EQ(willDeinitialize, 1);
}

TEST(ServiceRegistry, FailuresOfOptionalAndRequiredServices) {
    enum class Kind { SyncFails, AsyncFails, AsyncNeverCompletes };
    struct Case {
        const char* name;
        Kind kind;
        bool required;
        bool expectInitialized;
        engine::LogLevel expectLevel;
    };
    // Three ways to fail, each tried as optional and as required. An optional failure is logged as
    // a warning and the registry still becomes initialised; a required one is logged as an error
    // and keeps it from getting there.
    const Case cases[] = {
        {"optional sync failure", Kind::SyncFails, false, true, engine::LogLevel::Warning},
        {"required sync failure", Kind::SyncFails, true, false, engine::LogLevel::Error},
        {"optional async failure", Kind::AsyncFails, false, true, engine::LogLevel::Warning},
        {"required async failure", Kind::AsyncFails, true, false, engine::LogLevel::Error},
        {"optional async time-out", Kind::AsyncNeverCompletes, false, true, engine::LogLevel::Warning},
        {"required async time-out", Kind::AsyncNeverCompletes, true, false, engine::LogLevel::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, like the journal and the registry, so that the counts of one
        // case do not reach the next.
        testing_support::LogCapture log;
        Journal journal;
        ServiceRegistry registry;
        registry.Register(std::make_shared<Sync<1>>("first", journal));
        // Stays null in the synchronous cases, and the late-result check at the end of the loop
        // depends on that.
        std::shared_ptr<SlowService> slow;
        const ServiceOptions options{.required = c.required, .timeoutSeconds = 5};
        if (c.kind == Kind::SyncFails)
            registry.Register(std::make_shared<Sync<2>>("broken", journal, false), options, "broken");
        else
            slow = registry.Register(std::make_shared<SlowService>("broken", journal), options, "broken");
        registry.Register(std::make_shared<Sync<3>>("last", journal));
        int succeeded = 0;
        auto sub = registry.InitializationSucceeded.Subscribe([&] { ++succeeded; });

        // Start-up begins at 10 with a limit of 5 seconds, so the deadline is 15. The tick at 14.9
        // leaves the service pending, and the tick at exactly 15 already counts as timed out.
        registry.InitializeAll(10);
        if (c.kind == Kind::AsyncFails) slow->Finish(false);
        if (c.kind == Kind::AsyncNeverCompletes) {
            registry.Tick(14.9);
            EXPECT_FALSE(registry.IsInitialized()) << "still within its time-out";
            EXPECT_EQ(succeeded, 0);
            registry.Tick(15);
        }
        EXPECT_EQ(registry.IsInitialized(), c.expectInitialized);
        EXPECT_EQ(succeeded, c.expectInitialized ? 1 : 0);
        // The service is listed under the name given to Register, whether it was optional or
        // required.
        EXPECT_EQ(registry.FailedServices(), (std::vector<std::string>{"broken"}));
        EXPECT_EQ(log.Count(c.expectLevel), 1);
        EXPECT_TRUE(log.Contains("broken"));
        EXPECT_EQ(journal.back(), "init last") << "a failure does not stop the services after it";

        if (slow) {  // a result that comes after the time-out or the failure changes nothing
            slow->Finish(true);
            EXPECT_EQ(registry.IsInitialized(), c.expectInitialized);
            EXPECT_EQ(succeeded, c.expectInitialized ? 1 : 0);
        }
    }
}

TEST(ServiceRegistry, LookupsAnswerRegisteredServicesBeforeTheyStart) {
    Journal journal;
    ServiceRegistry registry;
    EXPECT_EQ(registry.Get<IExample>(), nullptr);
    // The extra type argument makes one object reachable under two types, the interface and the
    // concrete class.
    auto example = registry.Register<ExampleService, IExample>(std::make_shared<ExampleService>("example", journal));
    ASSERT_NE(registry.Get<IExample>(), nullptr);
    EXPECT_EQ(registry.Get<IExample>()->Answer(), 42);
    EXPECT_EQ(registry.Get<ExampleService>(), example);
    EXPECT_FALSE(registry.Get<ExampleService>()->IsInitialized()) << "handed out before start-up";
    EXPECT_EQ(registry.Get<SlowService>(), nullptr);

    testing_support::LogCapture log;
    // The refused registration returns null, so a caller that keeps the result cannot mistake its
    // own instance for the registered one.
    EXPECT_EQ(registry.Register(std::make_shared<ExampleService>("second", journal)), nullptr);
    EXPECT_EQ(registry.Get<ExampleService>(), example) << "one instance per kind: the first stays";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    // The size counts instances and not lookup types, so a service found under two types still
    // counts once.
    EXPECT_EQ(registry.size(), 1u);
}

TEST(ServiceRegistry, AServiceAlreadyInitialisedIsNotInitialisedAgain) {
    Journal journal;
    ServiceRegistry registry;
    auto early = registry.Register(std::make_shared<Sync<1>>("early", journal));
    // Both services are started by hand before the registry runs. InitializeAll has to find them
    // ready and leave them alone, as the counts of 1 below show.
    early->Initialize();
    auto slow = registry.Register(std::make_shared<SlowService>("slow", journal));
    int callbacks = 0;
    // Adding a bool raises the counter for a success and leaves it for a failure, so the final 2
    // stands for two successful answers.
    slow->InitializeAsync([&](bool ok) { callbacks += ok; });
    slow->Finish(true);

    registry.InitializeAll(0);
    EXPECT_EQ(early->initializeCalls(), 1);
    EXPECT_EQ(slow->starts, 1);
    EXPECT_TRUE(registry.IsInitialized());

    slow->InitializeAsync([&](bool ok) { callbacks += ok; });
    EXPECT_EQ(callbacks, 2) << "an initialised service answers at once";
    EXPECT_EQ(slow->starts, 1);
}

// Takes one service, without a registry, through a failed start, a start that is stopped while
// pending and a successful one.
TEST(AsyncCoreService, EventsAndAPendingStartThatIsStopped) {
    Journal journal;
    SlowService service("s", journal);
    Journal events;
    auto a = service.WillInitialize.Subscribe([&] { events.push_back("will"); });
    auto b = service.InitializationSucceeded.Subscribe([&] { events.push_back("succeeded"); });
    auto c = service.InitializationFailed.Subscribe([&] { events.push_back("failed"); });
    auto d = service.WillDeinitialize.Subscribe([&] { events.push_back("will deinit"); });
    auto e = service.Deinitialized.Subscribe([&] { events.push_back("deinitialized"); });

    std::vector<bool> results;
    service.InitializeAsync([&](bool ok) { results.push_back(ok); });
    service.InitializeAsync([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(service.starts, 1) << "a second call while starting only waits";
    // The first result answers both waiting callbacks with false. The true that follows finds
    // nothing pending and is dropped.
    service.Finish(false);
    service.Finish(true);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_FALSE(service.IsInitialized());

    // An empty callback is accepted, for a caller that does not need the result.
    service.InitializeAsync({});  // a failed service may try again
    service.Deinitialize();       // stopped while pending: its late result is ignored
    service.Finish(true);
    EXPECT_FALSE(service.IsInitialized());
    EXPECT_EQ(service.starts, 2);

    service.InitializeAsync({});
    service.Finish(true);
    service.Deinitialize();
    // The list reads as three starts. The first gives will and failed. The second gives a lone
    // will, because stopping a pending start raises neither a result nor the stop events. The
    // third gives will and succeeded, followed by the two events of a real stop.
    EXPECT_EQ(events, (Journal{"will", "failed", "will", "will", "succeeded", "will deinit", "deinitialized"}));
}

}  // namespace
