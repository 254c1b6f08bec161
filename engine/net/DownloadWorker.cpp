/*
 * Hands downloads to one libcurl worker and runs a watchdog thread that times out the silent ones.
 * For a silent download, Watch claims the outcome first and then cancels the transfer, whose
 * destruction publishes it.
 */
#include "engine/net/DownloadWorker.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/net/DownloadErrors.h"
#include "engine/net/SharedSlot.h"

#include <algorithm>

namespace engine::net::detail {

DownloadWorker::DownloadWorker() : watchdog_([this] { Watch(); }) {}

DownloadWorker::~DownloadWorker() {
    {
        std::lock_guard lock(mutex_);
        // Changed under the mutex, so the watchdog cannot miss it between testing stop_ and going
        // to sleep.
        stop_ = true;
    }
    wake_.notify_all();
    watchdog_.join();
    // curl_ goes next and drops whatever is still running, without outcomes.
}

void DownloadWorker::Add(std::shared_ptr<DownloadState> state, std::unique_ptr<CurlTransfer> transfer) {
    const auto id = state->id;
    {
        std::lock_guard lock(mutex_);
        // Kept as a weak pointer, so watching does not prolong a download; Watch drops lapsed
        // entries.
        watched_.push_back(state);
    }
    curl_.Add(id, std::move(transfer));
}

void DownloadWorker::Watch() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, FileDownloader::kWatchdogPeriod, [this] { return stop_; });
        if (stop_) break;
        const auto now = DownloadState::Clock::now();
        std::vector<std::shared_ptr<DownloadState>> silent;
        std::erase_if(watched_, [&](const std::weak_ptr<DownloadState>& weak) {
            auto state = weak.lock();
            if (!state || state->IsClaimed()) return true;
            if (!state->InactiveFor(now)) return false;
            silent.push_back(std::move(state));
            return true;
        });
        // Settling can run callbacks on this thread, and one that starts a download would come
        // back to Add, which takes the same mutex.
        lock.unlock();
        for (auto& state : silent) {
            // A download that ended since the scan refuses the claim and is not cancelled.
            if (state->ClaimAndSettle({FileDownloaderStatusCode::Timeout, kTimedOutText, 0, {}}))
                curl_.Cancel(state->id);
        }
        silent.clear();
        lock.lock();
    }
}

DownloadWorker& DownloadWorker::Shared() { return SharedSlot<DownloadWorker>::Instance().Get(); }

void DownloadWorker::CancelShared(std::uint64_t id) {
    SharedSlot<DownloadWorker>::Instance().IfPresent([id](DownloadWorker& worker) { worker.Cancel(id); });
}

void DownloadWorker::ShutdownShared() { SharedSlot<DownloadWorker>::Instance().Reset(); }

}  // namespace engine::net::detail
