// The rotation queue of one placement: which advert is offered, when the rotation moves, which
// creatives are fetched ahead, and how installed games and failed creatives are passed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "framework/crosspromo/AdQueue.h"
#include "tests/framework/crosspromo/FakeCreativeDownloads.h"

namespace crosspromo_test {
namespace {

using Talvex::CrossPromo::AdData;
using Talvex::CrossPromo::AdQueue;

// The id also names the creatives, so a gives a.mp4 as content and a.html as host page, and later
// checks can tell from a URL whose it is. Without a host the remote host URL is left as AdData
// sets it.
AdData Advert(const std::string& id, bool withHost = true) {
    AdData ad;
    ad.internalIdentifier = id;
    ad.name = id;
    ad.remoteContentAssetUrl = "https://cdn/" + id + ".mp4";
    if (withHost) ad.remoteHostAssetUrl = "https://cdn/" + id + ".html";
    return ad;
}

// Tests drive a real AdQueue against the fake downloads. The queue holds pointers into the
// fixture, so queue_ is declared last and is destroyed before downloads_ and installed_.
class AdQueueTest : public ::testing::Test {
protected:
    // A queue of `ids`, filtered by `installed`.
    AdQueue& Make(const std::vector<std::string>& ids, bool withHost = true) {
        // The filter reads installed_ when it is called, so a change made after Make still takes
        // effect. Each Make replaces the queue, and a reference from an earlier call must not be
        // used afterwards.
        queue_ = std::make_unique<AdQueue>(
            "default", Talvex::CrossPromo::QueueContext{
                           .canShowAd = [this](const AdData& ad) { return !installed_.count(ad.internalIdentifier); },
                           .downloads = &downloads_});
        for (const auto& id : ids) queue_->Append(Advert(id, withHost));
        return *queue_;
    }
    // Both creatives of advert `index` are on the device.
    void Arrive(std::size_t index) {
        // Writes straight into the queue's own element, without going through downloads_, so tests
        // of the selection need no download requests.
        auto ad = queue_->Element(index);
        ad->localContentAssetUrl = "/cache/" + ad->internalIdentifier + ".mp4";
        ad->localHostAssetUrl = "/cache/" + ad->internalIdentifier + ".html";
    }
    std::string Next(bool requireHost = false) {
        const auto ad = queue_->GetNextReadyQueueElement(requireHost, true);
        return ad ? ad->internalIdentifier : "none";
    }

    FakeCreativeDownloads downloads_;
    std::set<std::string> installed_;
    std::unique_ptr<AdQueue> queue_;
};

TEST_F(AdQueueTest, SkippedAdvertsAreOfferedFirstOnceTheirCreativesArrive) {
    AdQueue& queue = Make({"a", "b", "c"});
    Arrive(2);
    EXPECT_EQ(Next(), "c");
    // Adverts 0 and 1 were passed over on the way to the ready c at 2, so their indexes are
    // remembered and the rotation stands at 2.
    EXPECT_EQ(queue.NotReadyElements(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(queue.CurrentAdIndex(), 2);

    Arrive(0);
    EXPECT_EQ(Next(), "a") << "catch-up before the rotation";
    EXPECT_EQ(queue.NotReadyElements(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(queue.CurrentAdIndex(), 2) << "catch-up leaves the rotation where it was";
    EXPECT_EQ(Next(), "c");
}

TEST_F(AdQueueTest, TheRotationMovesOnlyOnAnImpression) {
    AdQueue& queue = Make({"a", "b", "c"});
    for (std::size_t i = 0; i < 3; ++i) Arrive(i);
    EXPECT_EQ(Next(), "a");
    EXPECT_EQ(Next(), "a");
    queue.Advance();
    EXPECT_EQ(Next(), "b");
    queue.Advance();
    queue.Advance();
    // Three adverts and three Advance calls in total take the index from 0 to 3, one past the end.
    // The next selection starts again at 0 and stores that.
    EXPECT_EQ(queue.CurrentAdIndex(), 3) << "advancing does not wrap";
    EXPECT_EQ(Next(), "a") << "the selection wraps";
    EXPECT_EQ(queue.CurrentAdIndex(), 0);
}

TEST_F(AdQueueTest, NothingIsOfferedUntilSomeAdvertIsReady) {
    AdQueue& queue = Make({"a", "b"});
    EXPECT_EQ(Next(), "none");
    EXPECT_FALSE(queue.IsAnyAdReady());
    // The skipped indexes are recorded in the first test because a ready advert was found behind
    // them; here the scan finds none and the list stays empty.
    EXPECT_TRUE(queue.NotReadyElements().empty()) << "the first scan records nothing";
    Arrive(1);
    EXPECT_EQ(Next(), "b");
    EXPECT_TRUE(queue.IsAnyAdReady());
    // This replaces the queue that the reference above names, so it comes last.
    EXPECT_EQ(Make({}).GetNextReadyQueueElement(false, true), std::nullopt);
}

TEST_F(AdQueueTest, RequirementsAndTheFilterRejectWithoutMarkingNotReady) {
    struct Case {
        const char* name;
        bool withHost;
        bool requireHost;
        bool installFirst;
        std::string expected;
    };
    const Case cases[] = {
        {"host page required but the advert has none", false, true, false, "none"},
        {"host page not required", false, false, false, "a"},
        {"promoted game installed", true, false, true, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installed_.clear();
        if (c.installFirst) installed_.insert("a");
        AdQueue& queue = Make({"a", "b"}, c.withHost);
        Arrive(0);
        Arrive(1);
        // Arrive fills in both paths, so the host path is cleared again to leave adverts that have
        // content alone.
        if (!c.withHost) {
            queue.Element(0)->localHostAssetUrl.clear();
            queue.Element(1)->localHostAssetUrl.clear();
        }
        EXPECT_EQ(Next(c.requireHost), c.expected);
        EXPECT_TRUE(queue.NotReadyElements().empty());
    }
}

TEST_F(AdQueueTest, CreativesAreFetchedAheadOneAdvertAtATime) {
    AdQueue& queue = Make({"a", "b", "c"});
    // Two adverts with two creatives make four requests.
    queue.StartDownloadingAssets(2);
    ASSERT_EQ(downloads_.requests.size(), 4u);
    EXPECT_EQ(downloads_.RequestedUrls(), (std::vector<std::string>{"https://cdn/a.mp4", "https://cdn/a.html",
                                                                    "https://cdn/b.mp4", "https://cdn/b.html"}));
    EXPECT_TRUE(downloads_.requests[0].isContent) << "content before host";
    EXPECT_FALSE(downloads_.requests[1].isContent);
    for (const auto& r : downloads_.requests) EXPECT_EQ(r.priority, 2);

    queue.Advance();
    EXPECT_EQ(downloads_.RequestedUrls().back(), "https://cdn/c.html") << "an impression fetches one advert more";
    // a, b and c now have six creatives waiting, so a further walk finds nothing to ask for.
    const auto before = downloads_.requests.size();
    queue.Advance();
    EXPECT_EQ(downloads_.requests.size(), before) << "every missing creative is already waiting";
}

// A manager that starts a download as soon as it is asked: the second walk of the prewarm must go
// on to the second advert rather than ask for the first one's running downloads again.
TEST_F(AdQueueTest, ADownloadAlreadyRunningCountsAsWaiting) {
    AdQueue& queue = Make({"a", "b", "c"});
    queue.QueueNextAdForDownload();
    // Start moves both of a's URLs from waiting to running, so the queue can learn of them only
    // through IsDownloading, as IsQueued is now false.
    downloads_.Start("https://cdn/a.mp4");
    downloads_.Start("https://cdn/a.html");
    queue.QueueNextAdForDownload();
    EXPECT_EQ(downloads_.RequestedUrls(), (std::vector<std::string>{"https://cdn/a.mp4", "https://cdn/a.html",
                                                                    "https://cdn/b.mp4", "https://cdn/b.html"}));
}

// Two adverts of one game share its video: the second asks for it too, so the path reaches both,
// and the walk goes on to the next creative not yet waiting.
TEST_F(AdQueueTest, AdvertsSharingACreativeBothBecomeReady) {
    AdQueue& queue = Make({"a", "b"});
    // Changed before the first walk, so both adverts ask for a.mp4 and the fake keeps both as
    // receivers of its path.
    queue.Element(1)->remoteContentAssetUrl = queue.Element(0)->remoteContentAssetUrl;
    queue.StartDownloadingAssets(2);
    EXPECT_EQ(downloads_.RequestedUrls(), (std::vector<std::string>{"https://cdn/a.mp4", "https://cdn/a.html",
                                                                    "https://cdn/a.mp4", "https://cdn/b.html"}));
    const auto before = downloads_.requests.size();
    queue.Advance();
    EXPECT_EQ(downloads_.requests.size(), before) << "no advert asks twice for a creative still waiting";
    for (const char* url : {"https://cdn/a.mp4", "https://cdn/a.html", "https://cdn/b.html"}) downloads_.Complete(url);
    EXPECT_TRUE(queue.Element(0)->IsReady());
    EXPECT_TRUE(queue.Element(1)->IsReady()) << "the shared video's path reached the second advert";
}

// Downloads stopped before they started are asked for again by the next walk.
TEST_F(AdQueueTest, StoppedDownloadsAreAskedForAgain) {
    AdQueue& queue = Make({"a"});
    queue.StartDownloadingAssets(1);
    ASSERT_EQ(downloads_.requests.size(), 2u);
    // Nothing was started, so this leaves neither URL waiting nor running. The second walk repeats
    // both requests, and 2 + 2 makes 4.
    downloads_.StopAllDownloads();
    queue.StartDownloadingAssets(1);
    EXPECT_EQ(downloads_.requests.size(), 4u);
    EXPECT_TRUE(downloads_.IsQueued("https://cdn/a.mp4"));
}

TEST_F(AdQueueTest, InstalledGamesAreNeverFetchedNorOffered) {
    // Set before Make, so the filter already rejects both when the downloads start. Arrive then
    // shows that files on the device do not change that.
    installed_ = {"a", "b"};
    AdQueue& queue = Make({"a", "b"});
    queue.StartDownloadingAssets(2);
    EXPECT_TRUE(downloads_.requests.empty());
    Arrive(0);
    Arrive(1);
    EXPECT_EQ(Next(), "none");
}

TEST_F(AdQueueTest, AFailedCreativeDoesNotHoldUpTheAdvertsBehindIt) {
    AdQueue& queue = Make({"a", "b", "c"});
    queue.StartDownloadingAssets(1);
    downloads_.Fail("https://cdn/a.mp4");
    downloads_.Complete("https://cdn/a.html");
    // a has its host page but no video and cannot become ready; the walk skips the failed URL and
    // goes on to b's two creatives.
    queue.Advance();
    EXPECT_EQ(downloads_.RequestedUrls().back(), "https://cdn/b.html");
    const auto urls = downloads_.RequestedUrls();
    EXPECT_EQ(std::count(urls.begin(), urls.end(), "https://cdn/a.mp4"), 1)
        << "the failed creative is not asked for again";
    downloads_.Complete("https://cdn/b.mp4");
    downloads_.Complete("https://cdn/b.html");
    EXPECT_EQ(Next(), "b");
}

TEST_F(AdQueueTest, ACreativeAlreadyOnTheDeviceIsWrittenDuringTheRequest) {
    // With the paths known beforehand the fake fills in the advert inside QueueAssetDownload, so a
    // is ready without a Complete call.
    downloads_.paths["https://cdn/a.mp4"] = "/cache/a.mp4";
    downloads_.paths["https://cdn/a.html"] = "/cache/a.html";
    AdQueue& queue = Make({"a", "b"});
    queue.StartDownloadingAssets(1);
    EXPECT_TRUE(queue.Element(0)->IsReady());
    EXPECT_EQ(Next(), "a");
}

}  // namespace
}  // namespace crosspromo_test
