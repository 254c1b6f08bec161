/*
 * Runs FileDownloader against servers inside the test process and checks what it reports and which
 * files it leaves on disk. A Heard object is hooked to the downloader's callbacks, the download is
 * started, and PumpUntil turns the main loop until onExecuted has been counted. Nothing is
 * reported unless the test pumps, so a check made before pumping sees the state before delivery.
 * HttpTestServer gives ordinary answers, while RawReplyServer writes bytes by hand where a reply
 * has to stall, trickle or stop short. Most tests end by listing the temporary directory, because
 * a download that does not succeed must leave no file there.
 */
#include "engine/net/FileDownloader.h"
#include "tests/engine/net/NetTestSupport.h"
#include "tests/engine/net/RawReplyServer.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::net::FileDownloader;
using engine::net::FileDownloaderStatusCode;
using net_test::PumpUntil;
using net_test::RawReplyServer;
using testing_support::HttpReply;
using testing_support::HttpTestServer;
using testing_support::TempDir;
using namespace std::chrono_literals;

// Reads in binary so that bytes compare exactly. A file that cannot be opened gives an empty
// string, so a missing file fails a comparison with expected text instead of throwing.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Walks subdirectories too but returns bare file names, and directories themselves are not listed.
// If the directory cannot be opened, ec takes the error and the list is empty.
std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    return names;
}

// What a download told its owner.
struct Heard {
    int succeeded = 0;
    int failed = 0;
    int executed = 0;
    std::vector<float> progress;

    // The callbacks hold this object's address, so it must not move or go away while the
    // downloader can still call them.
    void Listen(FileDownloader& downloader) {
        downloader.onSucceeded = [this] { ++succeeded; };
        downloader.onFailed = [this] { ++failed; };
        downloader.onExecuted = [this] { ++executed; };
        downloader.onProgress = [this](float p) { progress.push_back(p); };
    }
    // onExecuted marks the end of a success and of a failure alike, so waiting on it works for
    // both.
    bool Ended() const { return executed > 0; }
};

// Runs in a child: downloads with a 64 KiB limit on file sizes, exits 0 when the download failed
// for want of space and left nothing. Writes past the limit fail with EFBIG once SIGXFSZ is ignored.
[[noreturn]] void DownloadUnderFileSizeLimit(const std::string& url, const std::filesystem::path& dir) {
    // The default action of this signal ends the process, and then the downloader could report
    // nothing.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both 65536 bytes. They hold for the whole process, which is why this
    // runs in a child and not in the test itself.
    rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    FileDownloader downloader(url, dir / "big");
    Heard heard;
    heard.Listen(downloader);
    downloader.StartDownload();
    const bool ended = PumpUntil([&] { return heard.Ended(); });
    const bool noSpace = downloader.StatusCode() == FileDownloaderStatusCode::NoSpaceOnDisk &&
                         downloader.Error() == "There is no space on the disk to download the file";
    // The death test matches its pattern against the child's stderr, so this line is part of the
    // check and not just a trace.
    std::fprintf(stderr, "status %d: %s\n", static_cast<int>(downloader.StatusCode()), downloader.Error().c_str());
    // _Exit runs no destructors, and the directory is listed while the downloader still exists.
    // The partial file must therefore be gone by the time the failure is reported, not only after
    // destruction.
    std::_Exit(ended && noSpace && heard.failed == 1 && FilesIn(dir).empty() ? 0 : 1);
}

class FileDownloaderTest : public net_test::ClientTest {
protected:
    // Starts and pumps until the download has ended.
    void Run(FileDownloader& downloader, Heard& heard, std::chrono::milliseconds limit = 15s) {
        // Running out of time is a fatal failure, but it returns from Run alone; the calling test
        // carries on with its own checks.
        heard.Listen(downloader);
        downloader.StartDownload();
        ASSERT_TRUE(PumpUntil([&] { return heard.Ended(); }, limit)) << "the download never ended";
    }

    // Fixture members outlive the locals of a test body, so a downloader is destroyed while its
    // server and directory still exist.
    HttpTestServer server;
    TempDir dir{"tp-download"};
};

TEST_F(FileDownloaderTest, WritesTheWholeAnswerAndKeepsItsHeaders) {
    const std::string body(300 * 1024, 'v');
    // The lambda is called on the spot, so the route gets a finished reply and not a handler to
    // run per request.
    server.Route("/clip.mp4", [&] {
        auto reply = HttpReply::Text(body);
        reply.contentType = "video/mp4";
        return reply;
    }());
    // Neither "deep" nor "deep/er" exists yet, so the downloader has to create the parent
    // directories.
    FileDownloader downloader(server.Url("/clip.mp4"), dir / "deep/er/clip");
    Heard heard;
    Run(downloader, heard);

    EXPECT_EQ(heard.succeeded, 1);
    EXPECT_EQ(heard.failed, 0);
    EXPECT_EQ(heard.executed, 1);
    EXPECT_EQ(downloader.StatusCode(), FileDownloaderStatusCode::Success);
    EXPECT_EQ(downloader.HttpStatus(), 200);
    EXPECT_EQ(downloader.ResponseHeader("content-type"), "video/mp4");
    EXPECT_EQ(ReadFile(dir / "deep/er/clip"), body);
    ASSERT_FALSE(heard.progress.empty());
    // Progress is a fraction, and the last report has to be the full 1.0.
    EXPECT_FLOAT_EQ(heard.progress.back(), 1.0f);
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"clip"}) << "no temporary file may stay";
}

TEST_F(FileDownloaderTest, FailuresCarryTheirStatusAndLeaveNothingBehind) {
    server.Route("/missing", HttpReply::Text("no such file", 404));
    server.Route("/broken", HttpReply::Text("oops", 500));
    server.Route("/hop", HttpReply::Redirect("ftp://127.0.0.1/file"));
    // Announces 1000 bytes and returns after 400, so the body ends 600 bytes short although the
    // status line said 200.
    RawReplyServer truncated([](int socket, const std::atomic<bool>&) {
        RawReplyServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nContent-Type: image/png\r\n\r\n");
        RawReplyServer::Send(socket, std::string(400, 'p'));
    });
    const std::string refused = "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/x";

    struct Case {
        const char* name;
        std::string url;
        FileDownloaderStatusCode status;
        std::string text;  // empty: any
    };
    // BadWebRequest covers more than a 404: a refused connection, a redirect to another scheme and
    // a non-http address end there too. A 500 has its own status, and a cut-off body is
    // UnknownError. For the two HTTP errors the error text is the status line itself.
    const std::vector<Case> cases = {
        {"not found", server.Url("/missing"), FileDownloaderStatusCode::BadWebRequest, "HTTP/1.1 404 Not Found"},
        {"server error", server.Url("/broken"), FileDownloaderStatusCode::ServerError,
         "HTTP/1.1 500 Internal Server Error"},
        {"body shorter than announced", truncated.Url("/t.png"), FileDownloaderStatusCode::UnknownError, ""},
        {"no server", refused, FileDownloaderStatusCode::BadWebRequest, ""},
        {"redirect off http", server.Url("/hop"), FileDownloaderStatusCode::BadWebRequest, ""},
        {"not http at all", "file:///etc/passwd", FileDownloaderStatusCode::BadWebRequest, ""},
    };
    // All cases share one destination. That works because each failure leaves no file; a leftover
    // would make the next case fail with FileAlreadyExist instead of its own status.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileDownloader downloader(c.url, dir / "file");
        Heard heard;
        Run(downloader, heard);
        EXPECT_EQ(heard.failed, 1);
        EXPECT_EQ(heard.succeeded, 0);
        EXPECT_EQ(downloader.StatusCode(), c.status);
        // Cases without a fixed text must still explain themselves with some message.
        EXPECT_FALSE(downloader.Error().empty());
        if (!c.text.empty()) {
            EXPECT_EQ(downloader.Error(), c.text);
        }
        EXPECT_TRUE(FilesIn(dir.path()).empty()) << "a failed download leaves no file";
    }
}

TEST_F(FileDownloaderTest, ASilentServerTimesOutAfterTheInactivityPeriod) {
    // Sends 4 of 100 body bytes and then keeps the connection open, so the download can end only
    // through its own timeout and not through a closed socket.
    RawReplyServer stalls([](int socket, const std::atomic<bool>& stopping) {
        RawReplyServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf");
        RawReplyServer::Wait(stopping, 10s);
    });
    // The last argument is the longest silence allowed between received data, not a limit on the
    // whole download.
    FileDownloader downloader(stalls.Url("/stall"), dir / "file", 300ms);
    Heard heard;
    const auto start = std::chrono::steady_clock::now();
    Run(downloader, heard, 5s);
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(heard.failed, 1);
    EXPECT_EQ(downloader.StatusCode(), FileDownloaderStatusCode::Timeout);
    EXPECT_EQ(downloader.Error(), "Request timed out.");
    // The lower bound shows that it did not give up early. The upper one lies far below the 10 s
    // the server would hold on, so the timeout must have ended it.
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s);
    EXPECT_TRUE(FilesIn(dir.path()).empty());
}

TEST_F(FileDownloaderTest, ADownloadThatKeepsReceivingIsNeverCutOff) {
    // 12 pieces 100 ms apart: far longer in all than the 400 ms of silence allowed.
    RawReplyServer trickles([](int socket, const std::atomic<bool>& stopping) {
        RawReplyServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n");
        // Twelve single bytes make up exactly the announced length. The loop stops early when the
        // server is shutting down, so a failed test does not hold it up.
        for (int i = 0; i < 12 && !stopping; ++i) {
            RawReplyServer::Wait(stopping, 100ms);
            RawReplyServer::Send(socket, "t");
        }
    });
    // 400 ms is four times the gap between pieces, which leaves room for a slow machine, yet a
    // limit on total time would strike after about a third of the 1.2 s.
    FileDownloader downloader(trickles.Url("/slow"), dir / "slow", 400ms);
    Heard heard;
    Run(downloader, heard);
    EXPECT_EQ(heard.succeeded, 1) << downloader.Error();
    EXPECT_EQ(ReadFile(dir / "slow"), std::string(12, 't'));
}

TEST_F(FileDownloaderTest, CancelMidTransferFailsOnce) {
    // 5000 of 100000 bytes are enough to trigger a progress report, and the stall that follows
    // keeps the transfer unfinished when the cancel comes.
    RawReplyServer stalls([](int socket, const std::atomic<bool>& stopping) {
        RawReplyServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        RawReplyServer::Send(socket, std::string(5000, 'c'));
        RawReplyServer::Wait(stopping, 10s);
    });
    FileDownloader downloader(stalls.Url("/c"), dir / "file");
    Heard heard;
    heard.Listen(downloader);
    downloader.StartDownload();
    ASSERT_TRUE(PumpUntil([&] { return !heard.progress.empty(); })) << "the first bytes never arrived";
    downloader.CancelDownload();
    EXPECT_EQ(heard.executed, 0) << "the cancel is told through the queue, not inside the call";
    // The first cancel has not been delivered yet, so this one must not queue a second failure.
    downloader.CancelDownload();
    ASSERT_TRUE(PumpUntil([&] { return heard.Ended(); }));
    // Give any late event the chance to arrive.
    PumpUntil([] { return false; }, 200ms);

    EXPECT_EQ(heard.failed, 1);
    EXPECT_EQ(heard.executed, 1);
    EXPECT_EQ(heard.succeeded, 0);
    EXPECT_EQ(downloader.StatusCode(), FileDownloaderStatusCode::WebRequestCanceled);
    EXPECT_EQ(downloader.Error(), "Request has been cancelled.");
    EXPECT_TRUE(FilesIn(dir.path()).empty());
}

// Both blocks use the same path: the first must leave "old" in place, and the second then replaces
// it.
TEST_F(FileDownloaderTest, AnExistingDestinationIsReplacedOnlyWhenAllowed) {
    server.Route("/new", HttpReply::Text("new"));
    {
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the downloader looks for it.
        std::ofstream(dir / "kept") << "old";
        FileDownloader downloader(server.Url("/new"), dir / "kept");
        Heard heard;
        Run(downloader, heard);
        EXPECT_EQ(downloader.StatusCode(), FileDownloaderStatusCode::FileAlreadyExist);
        EXPECT_EQ(downloader.Error(), "Destination target file (" + (dir / "kept").string() +
                                          ") exists. Set OverwriteIfExists to true, if you want to enable file "
                                          "overwrites.");
        EXPECT_EQ(ReadFile(dir / "kept"), "old");
        EXPECT_TRUE(server.RequestsTo("/new").empty()) << "nothing is fetched for a file that stays";
    }
    {
        FileDownloader downloader(server.Url("/new"), dir / "kept");
        downloader.SetOverwriteIfExists(true);
        Heard heard;
        Run(downloader, heard);
        EXPECT_EQ(heard.succeeded, 1);
        EXPECT_EQ(ReadFile(dir / "kept"), "new");
    }
}

TEST_F(FileDownloaderTest, ACallerKeepingThreeGoingNeverHasMoreInFlightAndEachFileIsFetchedOnce) {
    constexpr int kFiles = 12;
    constexpr int kParallel = 3;
    // Counted in the server's handlers, so it measures requests really being served. Handlers can
    // overlap, hence the atomics.
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};
    for (int i = 0; i < kFiles; ++i) {
        server.Route("/f/" + std::to_string(i), [&, i](const testing_support::RecordedRequest&) {
            const int now = ++inFlight;
            // Raises the maximum without losing a larger value. With now 3 and seen 2, a failed
            // exchange reloads seen; if another handler has stored 3 meanwhile, now > seen is
            // false and the loop ends.
            for (int seen = mostInFlight.load(); now > seen && !mostInFlight.compare_exchange_weak(seen, now);) {
            }
            // Holds the request open long enough for others to overlap with it.
            std::this_thread::sleep_for(30ms);
            --inFlight;
            return HttpReply::Text("file " + std::to_string(i));
        });
    }
    std::vector<std::unique_ptr<FileDownloader>> running;
    int next = 0;
    int ended = 0;
    // Drops finished downloads, then fills up to three. With three running and one done, two
    // remain and exactly one new download starts.
    auto startMore = [&] {
        std::erase_if(running, [](const auto& d) { return d->IsDone(); });
        while (static_cast<int>(running.size()) < kParallel && next < kFiles) {
            auto downloader =
                std::make_unique<FileDownloader>(server.Url("/f/" + std::to_string(next)), dir / std::to_string(next));
            // Only counts. The downloader is erased later by startMore, so it is never destroyed
            // from inside its own callback.
            downloader->onExecuted = [&] { ++ended; };
            downloader->StartDownload();
            running.push_back(std::move(downloader));
            ++next;
        }
    };
    startMore();
    // The condition does work as well: each time it is evaluated it refills the free places, so
    // downloads go on until all twelve have ended.
    ASSERT_TRUE(PumpUntil([&] {
        startMore();
        return ended == kFiles;
    }));
    EXPECT_LE(mostInFlight.load(), kParallel);
    // Two is enough to prove overlap; asking for three would depend on timing.
    EXPECT_GE(mostInFlight.load(), 2) << "downloads run side by side";
    for (int i = 0; i < kFiles; ++i) {
        EXPECT_EQ(server.RequestsTo("/f/" + std::to_string(i)).size(), 1u) << i;
        EXPECT_EQ(ReadFile(dir / std::to_string(i)), "file " + std::to_string(i));
    }
}

TEST(FileDownloaderNames, PartialFilesAreKnownByName) {
    EXPECT_TRUE(FileDownloader::IsPartialFileName("clip_1.mp4.part-123-4"));
    // A partial name needs something before ".part-" and then two numbers joined by a dash. These
    // lack the suffix, a number or the leading name, or have a letter in place of a number.
    for (const char* other : {"clip_1.mp4", "clip.part-", "clip.part-1-", "clip.part--4", ".part-1-2", "a.part-x-1"}) {
        EXPECT_FALSE(FileDownloader::IsPartialFileName(other)) << other;
    }
}

TEST_F(FileDownloaderTest, RedirectsAreFollowedToTheFile) {
    // The target is a bare path, so it has to be resolved against the address of the first
    // request.
    server.Route("/moved", HttpReply::Redirect("/here"));
    server.Route("/here", HttpReply::Text("arrived"));
    FileDownloader downloader(server.Url("/moved"), dir / "file");
    Heard heard;
    Run(downloader, heard);
    EXPECT_EQ(heard.succeeded, 1);
    EXPECT_EQ(ReadFile(dir / "file"), "arrived");
}

TEST_F(FileDownloaderTest, ADestroyedDownloaderHearsNothingAndLeavesNothing) {
    RawReplyServer stalls([](int socket, const std::atomic<bool>& stopping) {
        RawReplyServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nxx");
        RawReplyServer::Wait(stopping, 10s);
    });
    // Declared outside the block because it must outlive the downloader that calls into it, and
    // its counts are read afterwards.
    Heard heard;
    {
        FileDownloader downloader(stalls.Url("/c"), dir / "file");
        heard.Listen(downloader);
        downloader.StartDownload();
        // Waits for body data, so that the destructor at the end of the block meets a running
        // transfer and a file in progress.
        ASSERT_TRUE(PumpUntil([&] { return !heard.progress.empty(); }));
    }
    PumpUntil([] { return false; }, 300ms);
    // Destruction is silent, unlike CancelDownload, which reports a failure.
    EXPECT_EQ(heard.executed, 0);
    EXPECT_TRUE(FilesIn(dir.path()).empty());
}

TEST_F(FileDownloaderTest, AFullDiskIsReportedAsSuch) {
    server.Route("/big", HttpReply::Huge(1024 * 1024, false));
    // In this style the child starts the test program afresh and runs this test up to the
    // EXPECT_EXIT, instead of going on from a bare fork of a process with server threads. The
    // child thus has a server and a directory of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both must hold: exit code 0 for the checks made in the child, and the status line on its
    // stderr.
    EXPECT_EXIT(DownloadUnderFileSizeLimit(server.Url("/big"), dir.path()), ::testing::ExitedWithCode(0), "status 101");
}

}  // namespace
