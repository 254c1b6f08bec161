#pragma once
// What one file download shares between its owner (main thread), its transfer (worker thread) and
// the watchdog: the time of the last sign of life, the bytes received, and the one outcome.
// Internal to engine/net.
//
// The outcome is claimed once: by the transfer when the answer ends, by the watchdog on a time-out,
// by the owner on a cancel, or at the start when the download cannot begin. An outcome claimed by
// anyone but the transfer is published only once the transfer is gone (its temporary file removed),
// so whoever hears of the failure finds no leftovers.
#include "engine/net/FileDownloader.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace engine::net::detail {

struct DownloadOutcome {
    FileDownloaderStatusCode status = FileDownloaderStatusCode::UnknownError;
    std::string error;
    long httpStatus = 0;
    HttpHeaders headers;
};

class DownloadState : public std::enable_shared_from_this<DownloadState> {
public:
    using Clock = std::chrono::steady_clock;

    DownloadState(std::uint64_t id, FileDownloader* owner, std::chrono::milliseconds timeout, bool dispatchOnMain);

    const std::uint64_t id;
    const std::chrono::milliseconds timeout;
    const bool dispatchOnMain;

    // Any thread.
    void NoteActivity() { lastActivity_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed); }
    bool InactiveFor(Clock::time_point now) const;
    void NoteBytes(std::uint64_t received, std::int64_t expected);

    // Takes the right to decide the outcome; false when someone already has it.
    bool Claim();
    // Claims and, on success, settles with `outcome`; false when already claimed.
    bool ClaimAndSettle(DownloadOutcome outcome);
    // Settles an outcome claimed earlier. Published now, or when the transfer goes.
    void Settle(DownloadOutcome outcome);
    bool IsClaimed() const;

    // The transfer was handed to the worker / is gone.
    void TransferStarted();
    void TransferGone();

    // The owner goes: nothing more reaches it.
    void Detach();

private:
    void Publish();
    void Deliver();
    void DeliverProgress();

    std::atomic<Clock::rep> lastActivity_;
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::int64_t> expected_{-1};
    std::atomic<bool> progressQueued_{false};
    float lastProgress_ = 0;  // the thread that delivers events

    mutable std::mutex mutex_;
    FileDownloader* owner_;  // main thread only, cleared by Detach
    bool claimed_ = false;
    bool settled_ = false;
    bool published_ = false;
    bool transferAlive_ = false;
    DownloadOutcome outcome_;
};

}  // namespace engine::net::detail
