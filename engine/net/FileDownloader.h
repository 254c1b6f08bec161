#pragma once
// Downloads one URL into a file, off the main thread:
//
//   auto downloader = std::make_unique<engine::net::FileDownloader>(url, cacheDir / "clip", 60s);
//   downloader->SetOverwriteIfExists(true);
//   downloader->onProgress = [](float fraction) { ... };
//   downloader->onSucceeded = [] { ... };          // the file is complete at its destination
//   downloader->onFailed = [&] { Report(downloader->Error(), downloader->StatusCode()); };
//   downloader->StartDownload();
//
// Guarantees:
// - The body is written to a temporary file beside the destination (straight to the kernel, no
//   buffer of our own), closed and renamed to the destination only when the whole answer arrived
//   with a 2xx status, so a partial or refused answer is never taken for the file. Every failure
//   removes the temporary file. With SyncToDisk the data also reaches the disk before the rename
//   (a power cut then never leaves a short file under the destination's name); it costs a disk
//   flush per file.
// - Exactly one of onSucceeded and onFailed runs per started download, followed by onExecuted.
//   With DispatchEventsInMainThread (the default) every event runs on the thread that drains
//   engine::MainThreadQueue, never inside StartDownload or CancelDownload; otherwise on the worker.
//   Events of a downloader that was destroyed are dropped.
// - A download that receives nothing (no header, no byte) for `timeout` fails with "Request timed
//   out." and Timeout; a watchdog looks every 500 ms. A slow download that keeps receiving is never
//   cut off: there is no limit on the whole transfer.
// - Only http and https are fetched; redirects are followed hop by hop, each target checked before
//   it is contacted (never from https to http), at most 10. TLS peers are always verified.
// - A full disk fails with NoSpaceOnDisk; other file errors with FileSaveFailed.
// - Once a download ended, CancelDownload does nothing; a cancel before the end fails it once with
//   "Request has been cancelled." and WebRequestCanceled.
//
// Main thread only (the worker and the watchdog run inside). Downloads share one worker thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/HttpClient.h"

namespace engine::net {

enum class FileDownloaderStatusCode : std::int32_t {
    Success = 0,
    UnknownError = 1,
    Timeout = 2,
    FileSaveFailed = 100,
    NoSpaceOnDisk = 101,
    FileAlreadyExist = 102,
    BadWebRequest = 400,
    WebRequestCanceled = 401,
    ServerError = 500,
};

namespace detail {
class DownloadState;
}

class FileDownloader {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{60'000};
    static constexpr std::chrono::milliseconds kWatchdogPeriod{500};

    FileDownloader(std::string url, std::filesystem::path destination,
                   std::chrono::milliseconds timeout = kDefaultTimeout);
    // A download still running is dropped without events; its temporary file is removed.
    ~FileDownloader();
    FileDownloader(const FileDownloader&) = delete;
    FileDownloader& operator=(const FileDownloader&) = delete;

    // Settings, read when the download starts.
    void SetOverwriteIfExists(bool value) { overwriteIfExists_ = value; }
    bool OverwriteIfExists() const { return overwriteIfExists_; }
    void SetDispatchEventsInMainThread(bool value) { dispatchEventsInMainThread_ = value; }
    bool DispatchEventsInMainThread() const { return dispatchEventsInMainThread_; }
    void SetSyncToDisk(bool value) { syncToDisk_ = value; }
    bool SyncToDisk() const { return syncToDisk_; }

    // The fraction received so far (0 to 1), when the answer announced its length.
    std::function<void(float)> onProgress;
    std::function<void()> onSucceeded;
    std::function<void()> onFailed;
    // After onSucceeded or onFailed.
    std::function<void()> onExecuted;

    // Once; a second call does nothing.
    void StartDownload();
    void CancelDownload();

    bool IsStarted() const { return started_; }
    // The outcome arrived (its events ran).
    bool IsDone() const { return done_; }
    const std::string& Url() const { return url_; }
    const std::filesystem::path& Destination() const { return destination_; }
    std::chrono::milliseconds Timeout() const { return timeout_; }

    // Set when the outcome arrives.
    FileDownloaderStatusCode StatusCode() const { return status_; }
    const std::string& Error() const { return error_; }
    long HttpStatus() const { return httpStatus_; }
    // The final answer's headers, in the order received.
    const HttpHeaders& ResponseHeaders() const { return headers_; }
    // The first header of that name (case-insensitive), or empty.
    std::string_view ResponseHeader(std::string_view name) const;

    // Whether a file name is one of the temporary files downloads write ("<name>.part-<pid>-<n>"):
    // found when no download runs, it is the leftover of a process that ended mid-download.
    static bool IsPartialFileName(std::string_view fileName);

private:
    friend class detail::DownloadState;
    void Fail(FileDownloaderStatusCode status, std::string error);

    std::string url_;
    std::filesystem::path destination_;
    std::chrono::milliseconds timeout_;
    bool overwriteIfExists_ = false;
    bool dispatchEventsInMainThread_ = true;
    bool syncToDisk_ = false;
    bool started_ = false;
    bool done_ = false;

    FileDownloaderStatusCode status_ = FileDownloaderStatusCode::Success;
    std::string error_;
    long httpStatus_ = 0;
    HttpHeaders headers_;

    std::shared_ptr<detail::DownloadState> state_;
};

// Stops the shared download worker and its watchdog, dropping what was running (a process reset).
void ShutdownDownloads();

}  // namespace engine::net
