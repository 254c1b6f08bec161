/*
 * Carries one download to its single outcome, with claimed_, settled_ and published_ raised in
 * that order under one mutex. Whoever wins Claim must call Settle, which stores the outcome; it is
 * published there or in TransferGone, whichever comes last. Progress travels separately through
 * atomics and never changes the outcome. Both paths end in callbacks on the owner, posted to the
 * main thread or made directly, as dispatchOnMain says.
 */
#include "engine/net/DownloadState.h"

#include "engine/core/MainThreadQueue.h"

#include <utility>

namespace engine::net::detail {

DownloadState::DownloadState(std::uint64_t downloadId, FileDownloader* owner, std::chrono::milliseconds inactivity,
                             bool onMain)
    : id(downloadId), timeout(inactivity), dispatchOnMain(onMain), owner_(owner) {
    // lastActivity_ has no initial value, so the time-out starts counting here, before anything
    // has arrived.
    NoteActivity();
}

bool DownloadState::InactiveFor(Clock::time_point now) const {
    const Clock::time_point last{Clock::duration{lastActivity_.load(std::memory_order_relaxed)}};
    // With a timeout of 5 s and the last sign of life at 12 s, a check at 16.9 s is false and one
    // at 17 s is true.
    return now - last >= timeout;
}

void DownloadState::NoteBytes(std::uint64_t received, std::int64_t expected) {
    received_.store(received, std::memory_order_relaxed);
    expected_.store(expected, std::memory_order_relaxed);
    NoteActivity();
    // Without a known length expected is -1, so there is no fraction to report, but the activity
    // noted above still counts.
    if (expected <= 0) return;
    if (!dispatchOnMain) {
        DeliverProgress();
        return;
    }
    // One progress event waits in the queue at a time; it reads the latest figures when it runs.
    if (progressQueued_.exchange(true)) return;
    // The flag drops before the figures are read, so bytes arriving from then on queue a fresh
    // event instead of being missed.
    MainThreadQueue::Post([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->progressQueued_.store(false);
            self->DeliverProgress();
        }
    });
}

void DownloadState::DeliverProgress() {
    FileDownloader* owner = nullptr;
    {
        std::lock_guard lock(mutex_);
        owner = owner_;
    }
    // Progress that arrives after the outcome (it was queued first, read later) says nothing new.
    if (owner == nullptr || owner->done_ || !owner->onProgress) return;
    const auto expected = expected_.load(std::memory_order_relaxed);
    if (expected <= 0) return;
    const double fraction =
        static_cast<double>(received_.load(std::memory_order_relaxed)) / static_cast<double>(expected);
    // 25 of 100 bytes gives 0.25; 120 of 100 is capped at 1.
    lastProgress_ = static_cast<float>(fraction > 1.0 ? 1.0 : fraction);
    owner->onProgress(lastProgress_);
}

bool DownloadState::Claim() {
    std::lock_guard lock(mutex_);
    if (claimed_) return false;
    claimed_ = true;
    return true;
}

bool DownloadState::ClaimAndSettle(DownloadOutcome outcome) {
    if (!Claim()) return false;
    Settle(std::move(outcome));
    return true;
}

bool DownloadState::IsClaimed() const {
    std::lock_guard lock(mutex_);
    return claimed_;
}

void DownloadState::Settle(DownloadOutcome outcome) {
    {
        std::lock_guard lock(mutex_);
        if (settled_) return;
        settled_ = true;
        outcome_ = std::move(outcome);
        // The flag is up from the transfer's constructor to its destructor, so even the transfer's
        // own outcome waits here.
        if (transferAlive_) return;  // published when the transfer goes
        published_ = true;
    }
    Publish();
}

void DownloadState::TransferStarted() {
    std::lock_guard lock(mutex_);
    transferAlive_ = true;
}

void DownloadState::TransferGone() {
    {
        std::lock_guard lock(mutex_);
        transferAlive_ = false;
        // A transfer dropped with nothing settled, as when the worker stops, reports nothing.
        if (!settled_ || published_) return;
        published_ = true;
    }
    Publish();
}

void DownloadState::Detach() {
    std::lock_guard lock(mutex_);
    owner_ = nullptr;
}

void DownloadState::Publish() {
    if (!dispatchOnMain) {
        Deliver();
        return;
    }
    MainThreadQueue::Post([self = shared_from_this()] { self->Deliver(); });
}

void DownloadState::Deliver() {
    FileDownloader* owner = nullptr;
    {
        std::lock_guard lock(mutex_);
        owner = owner_;
    }
    if (owner == nullptr) return;
    // Set before the callbacks, so that a progress event still in the queue is ignored.
    owner->done_ = true;
    owner->status_ = outcome_.status;
    owner->error_ = outcome_.error;
    owner->httpStatus_ = outcome_.httpStatus;
    owner->headers_ = outcome_.headers;
    // Copies: a callback may destroy the downloader.
    auto finished = outcome_.status == FileDownloaderStatusCode::Success ? owner->onSucceeded : owner->onFailed;
    auto executed = owner->onExecuted;
    // The owner may hold the last other reference to this state, and members are still read after
    // a callback has destroyed the owner.
    auto alive = shared_from_this();
    const bool success = outcome_.status == FileDownloaderStatusCode::Success;
    // A success always ends its progress at 1, however the progress events were coalesced.
    if (success && lastProgress_ < 1.0f && owner->onProgress) {
        lastProgress_ = 1.0f;
        auto progress = owner->onProgress;
        progress(1.0f);
        std::lock_guard lock(mutex_);
        if (owner_ == nullptr) return;
    }
    if (finished) finished();
    {
        std::lock_guard lock(mutex_);
        if (owner_ == nullptr) return;
    }
    if (executed) executed();
}

}  // namespace engine::net::detail
