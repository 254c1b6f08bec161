// Temporary resources: URLs downloaded into the cache, as the cross-promotion creatives are.
#include "framework/assets/CachePaths.h"
#include "tests/engine/net/RawReplyServer.h"
#include "tests/framework/assets/AssetsFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Talvex::Assets;
using assets_test::ReadFile;
using assets_test::WriteFile;
using testing_support::HttpReply;
using namespace std::chrono_literals;

// What one temporary download told its caller.
struct Outcome {
    // Counts rather than flags, so a test can tell a callback that ran twice from one that ran
    // once.
    int succeeded = 0;
    int failed = 0;
    std::shared_ptr<IAssetFileDownloadRequest> request;
    std::vector<float> progress;

    // These callbacks capture the Outcome by address, so it has to stay alive and in place for as
    // long as the service may still call them.
    ProgressCallback Progress() {
        return [this](float p) { progress.push_back(p); };
    }
    DownloadCallback Succeeded() {
        return [this](std::shared_ptr<IAssetFileDownloadRequest> r) {
            ++succeeded;
            request = std::move(r);
        };
    }
    DownloadCallback Failed() {
        return [this](std::shared_ptr<IAssetFileDownloadRequest> r) {
            ++failed;
            request = std::move(r);
        };
    }
    // Either end callback is enough, so a wait on this stops on failure as well as on success.
    bool Ended() const { return succeeded + failed > 0; }
};

class TemporaryDownloadTest : public assets_test::AssetsFixture {
protected:
    // Starts one download and pumps until one of the end callbacks has run. A download that does
    // not end in time adds a non-fatal failure and returns with both counts at zero, so callers
    // still check `succeeded` or `failed` before they use `request`.
    Outcome Download(const std::string& url, std::uint32_t version = 1) {
        Outcome outcome;
        service_->DownloadTemporaryResource(url, version, outcome.Progress(), outcome.Succeeded(), outcome.Failed());
        EXPECT_TRUE(PumpUntil([&] { return outcome.Ended(); })) << "the download never ended";
        return outcome;
    }
    // Routing the same path a second time changes what it answers, which the replacement test uses
    // to serve a new body and type under an unchanged URL.
    void Serve(const std::string& path, const std::string& body, const std::string& type) {
        auto reply = HttpReply::Text(body);
        reply.contentType = type;
        server_.Route(path, reply);
    }
};

TEST_F(TemporaryDownloadTest, EachContentTypeIsStoredWithItsExtension) {
    WriteNode();
    StartService();
    struct Case {
        std::string type;
        std::string extension;
    };
    // Both jpg spellings share one extension. The type is matched as a whole: "text/html" gives
    // ".html", but the same type with a charset behind it gives no extension, just like an unknown
    // type, and the data is then stored under the bare base path.
    const std::vector<Case> cases = {{"video/mp4", ".mp4"},
                                     {"text/html", ".html"},
                                     {"image/png", ".png"},
                                     {"image/gif", ".gif"},
                                     {"image/jpg", ".jpg"},
                                     {"image/jpeg", ".jpg"},
                                     {"text/html; charset=utf-8", ""},
                                     {"application/octet-stream", ""}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A path of its own for each case (item0, item1 and so on) keeps a case from being
        // answered out of the cache entry of an earlier one.
        const std::string path = "/creatives/item" + std::to_string(n++) + ".bin";
        Serve(path, "body of " + c.type, c.type);
        const std::string url = server_.Url(path);
        auto outcome = Download(url);
        // Stops here on failure, because the checks below dereference `outcome.request`.
        ASSERT_EQ(outcome.succeeded, 1);
        const std::string base = TemporaryBasePath(url);
        EXPECT_EQ(ReadFile(Cached(base + c.extension)), "body of " + c.type);
        // The metadata is compared as text, so the key order counts too; `ordered_json` keeps the
        // order written here. The first case expects
        // {"fileVersion":1,"mimeType":"video/mp4","fileExtension":".mp4"}.
        EXPECT_EQ(
            ReadFile(Cached(base + ".meta")),
            nlohmann::ordered_json({{"fileVersion", 1}, {"mimeType", c.type}, {"fileExtension", c.extension}}).dump());
        EXPECT_EQ(outcome.request->FileUrl(), url);
        EXPECT_EQ(outcome.request->DestinationPath(), Cached(base + c.extension).string());
        EXPECT_EQ(outcome.request->StatusCode(), AssetsRequestStatusCode::Success);
        EXPECT_EQ(outcome.progress.back(), 1.0f);
        EXPECT_EQ(service_->GetCachedTemporaryResourcePath(url), Cached(base + c.extension).string());
    }
}

TEST_F(TemporaryDownloadTest, ACachedUrlAnswersInsideTheCallWithoutAFetch) {
    WriteNode();
    StartService();
    Serve("/c/clip.mp4", "movie", "video/mp4");
    const std::string url = server_.Url("/c/clip.mp4");
    ASSERT_EQ(Download(url).succeeded, 1);

    Outcome second;
    service_->DownloadTemporaryResource(url, 1, second.Progress(), second.Succeeded(), second.Failed());
    // Nothing is pumped between the call and this check, so a callback put off to a later frame
    // would fail it.
    ASSERT_EQ(second.succeeded, 1) << "answered before returning";
    EXPECT_EQ(second.request->FileUrl(), url);
    EXPECT_EQ(second.request->DestinationPath(), Cached(TemporaryBasePath(url) + ".mp4").string());
    // The entry was stored as version 1, so asking for version 2 finds it outdated although the
    // URL is cached.
    EXPECT_TRUE(service_->IsTemporaryResourceUpToDate(url, 1));
    EXPECT_FALSE(service_->IsTemporaryResourceUpToDate(url, 2));
    EXPECT_EQ(server_.RequestsTo("/c/clip.mp4").size(), 1u);
}

TEST_F(TemporaryDownloadTest, FailuresCacheNothing) {
    // The timeout has to run out before the 10 s wait of the stalling server does, otherwise the
    // last case would not end with the timeout error.
    WriteNode({{"timeout", 300}});
    StartService();
    server_.Route("/missing.png", HttpReply::Text("no", 404));
    server_.Route("/broken.png", HttpReply::Text("no", 500));
    // Announces 500 bytes and sends 100, so a reply that began with status 200 still has to end as
    // a failure.
    net_test::RawReplyServer truncated([](int socket, const std::atomic<bool>&) {
        net_test::RawReplyServer::Send(socket,
                                       "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 500\r\n\r\n");
        net_test::RawReplyServer::Send(socket, std::string(100, 'p'));
    });
    // Sends the headers and then no body at all, which leaves the client's own timeout to end the
    // request.
    net_test::RawReplyServer stalls([](int socket, const std::atomic<bool>& stopping) {
        net_test::RawReplyServer::Send(socket,
                                       "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 500\r\n\r\n");
        net_test::RawReplyServer::Wait(stopping, 10s);
    });
    struct Case {
        const char* name;
        std::string url;
        AssetsRequestStatusCode status;
        std::string error;  // empty: any
    };
    // The two HTTP errors map to different status codes, while a cut body and a timeout both
    // become UnknownError; the timeout is recognised by its text.
    const std::vector<Case> cases = {
        {"not found", server_.Url("/missing.png"), AssetsRequestStatusCode::BadWebRequest, "HTTP/1.1 404 Not Found"},
        {"server error", server_.Url("/broken.png"), AssetsRequestStatusCode::ServerError, ""},
        {"truncated body", truncated.Url("/cut.png"), AssetsRequestStatusCode::UnknownError, ""},
        {"silent server", stalls.Url("/stall.png"), AssetsRequestStatusCode::UnknownError, "Request timed out."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = Download(c.url);
        EXPECT_EQ(outcome.failed, 1);
        ASSERT_TRUE(outcome.request);
        EXPECT_FALSE(outcome.request->IsSuccessful());
        EXPECT_EQ(outcome.request->StatusCode(), c.status);
        if (!c.error.empty()) {
            EXPECT_EQ(outcome.request->Error(), c.error);
        }
        // Checked after each case, since they share one cache: a leftover is reported under the
        // case that produced it.
        EXPECT_FALSE(service_->GetCachedTemporaryResourcePath(c.url));
        EXPECT_FALSE(Exists("Temp")) << "no data, metadata or folder stays";
    }
}

TEST_F(TemporaryDownloadTest, AnOutdatedEntryIsReplacedWhole) {
    WriteNode();
    StartService();
    Serve("/c/banner", "old png", "image/png");
    const std::string url = server_.Url("/c/banner");
    const std::string base = TemporaryBasePath(url);
    ASSERT_EQ(Download(url, 1).succeeded, 1);
    ASSERT_TRUE(Exists(base + ".png"));

    // The base path depends on the URL and stays the same, but the extension moves from .png to
    // .jpg. Writing the new file therefore does not overwrite the old one, which has to be removed
    // separately.
    Serve("/c/banner", "new jpg", "image/jpeg");
    ASSERT_EQ(Download(url, 2).succeeded, 1);
    EXPECT_FALSE(Exists(base + ".png")) << "the old data file goes";
    EXPECT_EQ(ReadFile(Cached(base + ".jpg")), "new jpg");
    EXPECT_TRUE(service_->IsTemporaryResourceUpToDate(url, 2));
    Outcome third;
    service_->DownloadTemporaryResource(url, 2, {}, third.Succeeded(), third.Failed());
    EXPECT_EQ(third.succeeded, 1) << "found again, not downloaded every time";
    // One request for version 1 and one for version 2; the third call adds none.
    EXPECT_EQ(server_.RequestsTo("/c/banner").size(), 2u);
}

TEST_F(TemporaryDownloadTest, ShutdownCancelsOnceWith499) {
    WriteNode();
    StartService();
    // The 3 s delay keeps the request open long enough for the shutdown to come first.
    server_.Route("/slow.mp4", [] {
        auto reply = HttpReply::Text("late");
        reply.delay = 3s;
        return reply;
    }());
    Outcome outcome;
    service_->DownloadTemporaryResource(server_.Url("/slow.mp4"), 1, {}, outcome.Succeeded(), outcome.Failed());
    // Waits until the server has seen the request, so that the shutdown meets a transfer in flight
    // and not one that was never sent.
    ASSERT_TRUE(server_.WaitForRequests(1, 5s));
    service_->Deinitialize();
    // Checked without pumping, so the failure callback has to run inside `Deinitialize`.
    EXPECT_EQ(outcome.failed, 1);
    ASSERT_TRUE(outcome.request);
    EXPECT_EQ(outcome.request->StatusCode(), AssetsRequestStatusCode::ClientClosedRequest);
    EXPECT_EQ(outcome.request->Error(), "Client closed the request.");
    // The condition never holds, so this pumps for the full 300 ms and gives late events the
    // chance to arrive.
    PumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(outcome.failed, 1) << "the downloader's own cancel event changes nothing";
    EXPECT_EQ(outcome.succeeded, 0);
    EXPECT_EQ(outcome.request->StatusCode(), AssetsRequestStatusCode::ClientClosedRequest);
}

TEST_F(TemporaryDownloadTest, AnEmptyUrlFailsWithoutARequest) {
    WriteNode();
    StartService();
    Outcome outcome;
    service_->DownloadTemporaryResource("", 1, outcome.Progress(), outcome.Succeeded(), outcome.Failed());
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_FALSE(outcome.request);
    // Progress is reported exactly once, as complete, even though the download failed and there is
    // no request object.
    EXPECT_EQ(outcome.progress, std::vector<float>{1.0f});
    EXPECT_TRUE(Logged("Invalid url ``."));
}

TEST_F(TemporaryDownloadTest, TemporaryTexturesDecodeOnlyPngAndJpegWithinTheSizeLimit) {
    WriteNode();
    StartService();
    // The pictures probe different limits: 4x3 is accepted, 8193x1 is refused for one long side
    // despite its few pixels, and the text served as image/png shows that the content type alone
    // is not enough.
    Serve("/t/ok.png", assets_test::MakePng(4, 3), "image/png");
    Serve("/t/huge.png", assets_test::MakePng(8193, 1), "image/png");
    Serve("/t/text.png", "not a picture", "image/png");
    Serve("/t/pic.gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", "image/gif");

    std::shared_ptr<TextureRequest> loaded;
    // `shared_from_this` turns the reference into an owning pointer, so `loaded` doubles as the
    // sign that the callback ran.
    auto request = service_->LoadTemporaryTexture(server_.Url("/t/ok.png"), 1, [&](TextureRequest& r) {
        loaded = std::static_pointer_cast<TextureRequest>(r.shared_from_this());
    });
    ASSERT_TRUE(PumpUntil([&] { return loaded != nullptr; }));
    EXPECT_TRUE(request->IsSuccessful());
    ASSERT_TRUE(request->LoadedTexture);
    EXPECT_EQ(request->LoadedTexture->width, 4);
    EXPECT_EQ(request->LoadedTexture->height, 3);

    for (const char* path : {"/t/huge.png", "/t/text.png", "/t/pic.gif"}) {
        SCOPED_TRACE(path);
        // No callback is passed here; the end is found by polling `IsDone`.
        auto refused = service_->LoadTemporaryTexture(server_.Url(path), 1);
        ASSERT_TRUE(PumpUntil([&] { return refused->IsDone(); }));
        EXPECT_FALSE(refused->IsSuccessful());
        EXPECT_EQ(refused->StatusCode(), AssetsRequestStatusCode::ResourceLoadFailed);
        EXPECT_EQ(refused->Error(), "Requested texture cannot be loaded. Make sure it is encoded as jpg or png.");
    }
    // The second load of a cached URL reads the cache.
    auto again = service_->LoadTemporaryTexture(server_.Url("/t/ok.png"), 1);
    // Checked without pumping, so a cached texture has to be decoded before the call returns.
    EXPECT_TRUE(again->IsSuccessful());
    EXPECT_EQ(server_.RequestsTo("/t/ok.png").size(), 1u);
}

}  // namespace
