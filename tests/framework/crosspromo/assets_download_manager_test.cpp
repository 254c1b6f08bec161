// The creative download manager over a scripted assets service: one download per URL, the limit
// on running downloads, the order waiting downloads start in, cached answers given inside the
// call, and what failures leave behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/AssetsDownloadManager.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "tests/framework/crosspromo/ScriptedAssetsService.h"
#include "tests/framework/logging/LogCapture.h"

namespace crosspromo_test {
namespace {

using Talvex::CrossPromo::AdData;
using Talvex::CrossPromo::AssetsDownloadManager;
using Talvex::CrossPromo::StablePriorityQueue;

// Every URL in these tests except the empty one is this prefix plus a file name, so the file name
// alone tells two downloads apart.
const std::string kBase = "http://127.0.0.1:1/creatives/";

// Both local path fields start out empty, and the tests rely on that: a path that is still empty
// means the manager never wrote to this advert. The name only labels the advert.
std::shared_ptr<AdData> Advert(const std::string& name = "ad") {
    auto ad = std::make_shared<AdData>();
    ad->name = name;
    return ad;
}

// Every operation of the queue, as the manager uses them, against the order expected after them.
struct QueueCase {
    // The entries of enqueued are added in order, then those of changed are applied in order. The
    // expected list serves twice, for the order Members() reports and for the order Dequeue()
    // hands out.
    const char* name;
    std::vector<std::pair<std::string, float>> enqueued;
    std::vector<std::pair<std::string, float>> changed;
    std::vector<std::string> expected;
};

TEST(StablePriorityQueue, HandsOutLowestFirstAndKeepsInsertionOrderAmongEquals) {
    // In the last case a is added at 2, b at 1 and then a again at 0. Had the second add counted,
    // a would lead with 0; the expected b, a shows that its first priority stays. Only
    // UpdatePriority may move a member.
    const std::vector<QueueCase> cases = {
        {"lowest first", {{"a", 3}, {"b", 1}, {"c", 2}}, {}, {"b", "c", "a"}},
        {"ties in insertion order", {{"a", 2}, {"b", 2}, {"c", 2}, {"d", 1}}, {}, {"d", "a", "b", "c"}},
        {"lowered member overtakes", {{"a", 2}, {"b", 2}, {"c", 2}}, {{"c", 1}}, {"c", "a", "b"}},
        // c and a both end at 1: a was added first and stays ahead of c.
        {"changed priority keeps its place among equals",
         {{"a", 2}, {"b", 2}, {"c", 2}},
         {{"c", 1}, {"a", 1}},
         {"a", "c", "b"}},
        {"raised member falls behind", {{"a", 1}, {"b", 2}}, {{"a", 5}}, {"b", "a"}},
        {"a second add of a member changes nothing", {{"a", 2}, {"b", 1}, {"a", 0}}, {}, {"b", "a"}},
    };
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.name);
        StablePriorityQueue queue;
        for (const auto& [url, priority] : c.enqueued) queue.Enqueue(url, priority);
        for (const auto& [url, priority] : c.changed) queue.UpdatePriority(url, priority);
        // Members() has to be read before the loop below, because Dequeue() removes what it
        // returns. It must already list the waiting URLs in the order they will leave.
        EXPECT_EQ(queue.Members(), c.expected);
        ASSERT_EQ(queue.Count(), c.expected.size());
        std::vector<std::string> taken;
        while (queue.Count() > 0) taken.push_back(queue.Dequeue());
        EXPECT_EQ(taken, c.expected);
        // Membership has to end together with the place in the order; a URL still known after it
        // left could not be enqueued again. front() requires a non-empty expected list, which each
        // case has.
        EXPECT_FALSE(queue.Contains(c.expected.front()));
    }
}

// Members are built in the order declared and destroyed in reverse. The manager therefore comes
// last: the service and the log capture exist before it and are still there while it is destroyed.
class AssetsDownloadManagerTest : public ::testing::Test {
protected:
    ScriptedAssetsService assets_;
    logging_test::LogCapture log_;
    // The manager gets a function that returns the service, not the service itself, so a test can
    // also supply one that returns null.
    AssetsDownloadManager manager_{[this] { return &assets_; }};

    std::vector<std::string> Logged(logging_test::Severity severity) { return log_.output().Messages(severity); }
};

// All five asks have priority 2, so they start in the order asked. With no limit set, three start
// (0, 1, 2) while 3 and 4 wait; each finish then lets exactly one more start.
TEST_F(AssetsDownloadManagerTest, StartsAtMostTheLimitAndEachFinishedDownloadStartsTheNext) {
    std::vector<std::shared_ptr<AdData>> ads;
    for (int i = 0; i < 5; ++i) {
        ads.push_back(Advert());
        manager_.QueueAssetDownload(kBase + std::to_string(i) + ".png", true, ads.back(), 2);
    }
    EXPECT_EQ(assets_.started, (std::vector<std::string>{kBase + "0.png", kBase + "1.png", kBase + "2.png"}));
    EXPECT_EQ(assets_.versions, (std::vector<std::uint32_t>{1, 1, 1}));
    EXPECT_EQ(manager_.ActiveDownloads(), 3);
    EXPECT_TRUE(manager_.IsQueued(kBase + "3.png"));
    EXPECT_FALSE(manager_.IsQueued(kBase + "0.png")) << "a started download no longer waits";

    // Number 1 finishes before number 0, to show that any finished download frees a slot, not just
    // the oldest.
    ASSERT_TRUE(assets_.Finish(kBase + "1.png", true));
    EXPECT_EQ(assets_.started.back(), kBase + "3.png");
    EXPECT_EQ(ads[1]->localContentAssetUrl, ScriptedAssetsService::PathFor(kBase + "1.png"));
    // A failure has to free its slot just as a success does, otherwise 4.png would never start and
    // failures would slowly use up the limit.
    ASSERT_TRUE(assets_.Finish(kBase + "0.png", false));
    EXPECT_EQ(assets_.started.back(), kBase + "4.png");
    EXPECT_EQ(manager_.ActiveDownloads(), 3);
    // 3.png and 4.png can be finished here only because the two finishes above started them. With
    // nothing left waiting, the count then falls from 3 to 0.
    for (const char* name : {"2.png", "3.png", "4.png"}) ASSERT_TRUE(assets_.Finish(kBase + name, true));
    EXPECT_EQ(manager_.ActiveDownloads(), 0);
    EXPECT_EQ(assets_.started.size(), 5u);
    // Number 0 was the one that failed, so nothing may have been written into its advert.
    EXPECT_TRUE(ads[0]->localContentAssetUrl.empty());
}

TEST_F(AssetsDownloadManagerTest, TheLimitComesFromTheSetting) {
    manager_.SetMaximumActiveDownloads(1);
    manager_.QueueAssetDownload(kBase + "a.png", true, Advert(), 2);
    manager_.QueueAssetDownload(kBase + "b.png", true, Advert(), 2);
    // The limit was lowered to 1 before the first ask, so a.png takes the only slot and b.png
    // stays in the queue.
    EXPECT_EQ(assets_.started, (std::vector<std::string>{kBase + "a.png"}));
    EXPECT_EQ(manager_.MaximumActiveDownloads(), 1);
}

TEST_F(AssetsDownloadManagerTest, OneUrlIsDownloadedOnceAndWrittenIntoEveryAdvertInItsOwnRole) {
    manager_.SetMaximumActiveDownloads(1);
    manager_.QueueAssetDownload(kBase + "busy.png", true, Advert(), 2);  // holds the only slot
    const auto asContent = Advert("content");
    const auto asHost = Advert("host");
    const auto again = Advert("content again");
    const std::string shared = kBase + "host.html";
    // The second argument picks the role: true writes the path to localContentAssetUrl, false to
    // localHostAssetUrl. All three asks arrive while the URL waits, so they have to be gathered
    // under one download.
    manager_.QueueAssetDownload(shared, true, asContent, 2);
    manager_.QueueAssetDownload(shared, false, asHost, 2);
    manager_.QueueAssetDownload(shared, true, again, 2);
    // Finishing the busy download starts the shared one, so the next line has something to finish.
    // The two calls cannot be swapped.
    ASSERT_TRUE(assets_.Finish(kBase + "busy.png", true));
    ASSERT_TRUE(assets_.Finish(shared, true));

    const std::string path = ScriptedAssetsService::PathFor(shared);
    EXPECT_EQ(std::count(assets_.started.begin(), assets_.started.end(), shared), 1);
    EXPECT_EQ(asContent->localContentAssetUrl, path);
    EXPECT_EQ(asHost->localHostAssetUrl, path);
    // The host advert must get the path in its host field only; the roles of the other two asks
    // must not spill over into it.
    EXPECT_TRUE(asHost->localContentAssetUrl.empty());
    EXPECT_EQ(again->localContentAssetUrl, path);

    // Asked once more after it arrived: the path is written at once, nothing is started.
    const auto late = Advert("late");
    manager_.QueueAssetDownload(shared, false, late, 2);
    EXPECT_EQ(late->localHostAssetUrl, path);
    // The two starts are busy.png and the shared URL. The late ask added none.
    EXPECT_EQ(assets_.started.size(), 2u);
}

TEST_F(AssetsDownloadManagerTest, EachFurtherAskForAWaitingUrlHalvesItsPriorityAndMovesItAhead) {
    manager_.SetMaximumActiveDownloads(1);
    manager_.QueueAssetDownload(kBase + "busy.png", true, Advert(), 2);
    manager_.QueueAssetDownload(kBase + "first.png", true, Advert(), 2);
    manager_.QueueAssetDownload(kBase + "second.png", true, Advert(), 2);
    EXPECT_FLOAT_EQ(manager_.QueuedPriority(kBase + "second.png"), 2.0f);
    // This ask is for the host role while the earlier one was for content. Priority goes by URL
    // alone, so it still counts as a further ask and halves 2 to 1.
    manager_.QueueAssetDownload(kBase + "second.png", false, Advert(), 2);
    EXPECT_FLOAT_EQ(manager_.QueuedPriority(kBase + "second.png"), 1.0f);
    manager_.QueueAssetDownload(kBase + "second.png", true, Advert(), 2);
    EXPECT_FLOAT_EQ(manager_.QueuedPriority(kBase + "second.png"), 0.5f);
    // min(current × 0.5, priority × 0.5): a large priority asked with never raises it.
    manager_.QueueAssetDownload(kBase + "second.png", true, Advert(), 100);
    // Here that is min(0.5 × 0.5, 100 × 0.5) = min(0.25, 50) = 0.25.
    EXPECT_FLOAT_EQ(manager_.QueuedPriority(kBase + "second.png"), 0.25f);
    // first.png was asked for earlier but still stands at 2, so second.png at 0.25 goes ahead of
    // it.
    EXPECT_EQ(manager_.WaitingUrls(), (std::vector<std::string>{kBase + "second.png", kBase + "first.png"}));

    ASSERT_TRUE(assets_.Finish(kBase + "busy.png", true));
    EXPECT_EQ(assets_.started.back(), kBase + "second.png");
}

TEST_F(AssetsDownloadManagerTest, AFailedUrlIsNotTriedAgainInThisRun) {
    const auto first = Advert();
    manager_.QueueAssetDownload(kBase + "broken.png", true, first, 2);
    ASSERT_TRUE(assets_.Finish(kBase + "broken.png", false));
    EXPECT_TRUE(manager_.HasFailed(kBase + "broken.png"));
    // The whole list of errors is compared, so one failure must log exactly one error.
    EXPECT_EQ(Logged(logging_test::Severity::Error),
              (std::vector<std::string>{"[CP] Could not download asset " + kBase + "broken.png"}));

    // The log is emptied so that the check below sees only what the second ask writes, which must
    // be nothing at all.
    log_.output().Clear();
    const auto second = Advert();
    manager_.QueueAssetDownload(kBase + "broken.png", true, second, 2);
    // The second ask ends without a start, a place in the queue or a used slot. A known failure is
    // dropped silently and the advert keeps its empty path.
    EXPECT_EQ(assets_.started.size(), 1u);
    EXPECT_FALSE(manager_.IsQueued(kBase + "broken.png"));
    EXPECT_TRUE(log_.output().Messages().empty());
    EXPECT_TRUE(second->localContentAssetUrl.empty());
    EXPECT_EQ(manager_.ActiveDownloads(), 0);
}

TEST_F(AssetsDownloadManagerTest, CachedUrlsAreAnsweredInsideTheCallIncludingTheStartsTheyMake) {
    // With a single slot, each cached answer frees it and starts the next waiting one in place:
    // the lock is taken again on the same thread and must not deadlock.
    manager_.SetMaximumActiveDownloads(1);
    assets_.cached[kBase + "b.png"] = true;
    assets_.cached[kBase + "c.png"] = true;
    manager_.QueueAssetDownload(kBase + "a.png", true, Advert(), 2);  // downloading, holds the slot
    const auto b = Advert();
    const auto c = Advert();
    manager_.QueueAssetDownload(kBase + "b.png", true, b, 2);
    manager_.QueueAssetDownload(kBase + "c.png", false, c, 2);
    // Being cached does not let b.png skip the limit: the cached answer only comes once the
    // download is started, and a.png still holds the slot.
    EXPECT_TRUE(b->localContentAssetUrl.empty());
    // This one call runs the whole chain: a.png ends and starts b.png, whose cached answer arrives
    // inside that start and frees the slot again, which starts c.png in the same way. All three
    // are done when Finish returns.
    ASSERT_TRUE(assets_.Finish(kBase + "a.png", true));
    EXPECT_EQ(b->localContentAssetUrl, ScriptedAssetsService::PathFor(kBase + "b.png"));
    EXPECT_EQ(c->localHostAssetUrl, ScriptedAssetsService::PathFor(kBase + "c.png"));
    EXPECT_EQ(manager_.ActiveDownloads(), 0);

    const auto d = Advert();
    assets_.cached[kBase + "d.png"] = true;
    // With the slot free, the path is already written when QueueAssetDownload returns, so a caller
    // must be ready for its advert to change during the call.
    manager_.QueueAssetDownload(kBase + "d.png", true, d, 2);
    EXPECT_EQ(d->localContentAssetUrl, ScriptedAssetsService::PathFor(kBase + "d.png"));
    EXPECT_TRUE(log_.output().Contains("[CP] Received asset " + kBase + "d.png " +
                                       ScriptedAssetsService::PathFor(kBase + "d.png")));
}

TEST_F(AssetsDownloadManagerTest, AnEmptyUrlFailsWithoutHarmingItsCaller) {
    const auto ad = Advert();
    // The empty string is treated as a URL like others: it is recorded as failed and logged, and
    // the message simply ends after its last space.
    manager_.QueueAssetDownload("", false, ad, 2);
    EXPECT_TRUE(manager_.HasFailed(""));
    EXPECT_EQ(manager_.ActiveDownloads(), 0);
    EXPECT_TRUE(log_.output().Contains("[CP] Could not download asset "));
    manager_.QueueAssetDownload(kBase + "next.png", true, ad, 2);
    // The same advert can be used for another ask, and the failed one left no slot occupied.
    EXPECT_EQ(assets_.started.back(), kBase + "next.png");
}

TEST_F(AssetsDownloadManagerTest, ASuccessForAnUnknownUrlIsOnlyAWarning) {
    const auto ad = Advert();
    manager_.QueueAssetDownload(kBase + "asked.png", true, ad, 2);
    // The third argument is the URL the answer reports, so a download started for asked.png comes
    // back as other.png.
    ASSERT_TRUE(assets_.Finish(kBase + "asked.png", true, kBase + "other.png"));
    EXPECT_EQ(Logged(logging_test::Severity::Warning),
              (std::vector<std::string>{"[CP] Could not find matching request for url " + kBase + "other.png"}));
    EXPECT_TRUE(ad->localContentAssetUrl.empty());
    // The slot is released although no request matched: the count follows the answer of the
    // started download, not the URL it carries.
    EXPECT_EQ(manager_.ActiveDownloads(), 0);
}

TEST_F(AssetsDownloadManagerTest, StoppingEmptiesTheQueueWhileRunningDownloadsStillWrite) {
    manager_.SetMaximumActiveDownloads(1);
    const auto running = Advert();
    const auto waiting = Advert();
    manager_.QueueAssetDownload(kBase + "running.png", true, running, 2);
    manager_.QueueAssetDownload(kBase + "waiting.png", true, waiting, 2);
    manager_.StopAllDownloads();
    EXPECT_FALSE(manager_.IsQueued(kBase + "waiting.png"));
    // Stopping drops only what waits. The request record of a running download has to survive, or
    // this success would find no advert to write to.
    ASSERT_TRUE(assets_.Finish(kBase + "running.png", true));
    EXPECT_EQ(running->localContentAssetUrl, ScriptedAssetsService::PathFor(kBase + "running.png"));
    EXPECT_EQ(assets_.started.size(), 1u) << "nothing waits any more";

    // Never started, so asked again it waits again (and here starts at once).
    manager_.QueueAssetDownload(kBase + "waiting.png", true, waiting, 2);
    EXPECT_EQ(assets_.started.back(), kBase + "waiting.png");
}

TEST_F(AssetsDownloadManagerTest, WithoutAnAssetsServiceEverythingWaits) {
    // A missing service must not cost the URL its place or take a slot, so the ask is kept in the
    // queue.
    AssetsDownloadManager alone([] { return nullptr; });
    alone.QueueAssetDownload(kBase + "a.png", true, Advert(), 2);
    EXPECT_TRUE(alone.IsQueued(kBase + "a.png"));
    EXPECT_EQ(alone.ActiveDownloads(), 0);
}

TEST_F(AssetsDownloadManagerTest, AnAnswerAfterTheManagerIsGoneChangesNothing) {
    const auto ad = Advert();
    // Declared outside the block so that the callbacks outlive the manager they were made by.
    ScriptedAssetsService::Pending late;
    {
        AssetsDownloadManager shortLived([this] { return &assets_; });
        shortLived.QueueAssetDownload(kBase + "late.png", true, ad, 2);
        // Take hands over the callbacks without answering, which leaves the download open when the
        // manager is destroyed at the end of the block.
        late = assets_.Take(kBase + "late.png");
    }
    // The callback has to notice that its manager is gone and do nothing. The advert is still held
    // by the test, so a late write would show.
    late.succeeded(std::make_shared<ScriptedDownloadRequest>(kBase + "late.png", "/cache/late.png", true));
    EXPECT_TRUE(ad->localContentAssetUrl.empty());
}

TEST_F(AssetsDownloadManagerTest, AServiceReportingTwiceCountsOneFinishedDownload) {
    manager_.SetMaximumActiveDownloads(1);
    manager_.QueueAssetDownload(kBase + "a.png", true, Advert(), 2);
    manager_.QueueAssetDownload(kBase + "b.png", true, Advert(), 2);
    manager_.QueueAssetDownload(kBase + "c.png", true, Advert(), 2);
    auto callbacks = assets_.Take(kBase + "a.png");
    callbacks.succeeded(std::make_shared<ScriptedDownloadRequest>(kBase + "a.png", "/cache/a.png", true));
    // A second answer for a.png, after its success already started b.png. If it counted, it would
    // free the slot b.png now holds and start c.png beyond the limit of 1. It also carries no
    // request, so the callback gets a null.
    callbacks.failed(nullptr);
    EXPECT_EQ(manager_.ActiveDownloads(), 1);
    EXPECT_EQ(assets_.started, (std::vector<std::string>{kBase + "a.png", kBase + "b.png"}));
    // The first answer stands: a failure reported after the success must not mark the URL as
    // failed.
    EXPECT_FALSE(manager_.HasFailed(kBase + "a.png"));
}

TEST(CrossPromoServiceDownloads, TheServiceDownloadsThroughTheAssetsManagerByDefault) {
    Talvex::CrossPromo::CrossPromoService service;
    // A dynamic_cast of a pointer gives null when the type does not match, so this checks the
    // concrete class behind the reference the service returns.
    EXPECT_NE(dynamic_cast<AssetsDownloadManager*>(&service.AssetsDownloadManager()), nullptr);
}

}  // namespace
}  // namespace crosspromo_test
