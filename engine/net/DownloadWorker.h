#pragma once
// The process's file downloads: one libcurl worker thread for all of them and the watchdog that
// ends downloads gone silent. Created by the first download, stopped by a process reset and at
// exit. Internal to engine/net.
#include "engine/net/CurlWorker.h"
#include "engine/net/DownloadState.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::net::detail {

class DownloadWorker {
public:
    DownloadWorker();
    ~DownloadWorker();
    DownloadWorker(const DownloadWorker&) = delete;
    DownloadWorker& operator=(const DownloadWorker&) = delete;

    void Add(std::shared_ptr<DownloadState> state, std::unique_ptr<CurlTransfer> transfer);
    void Cancel(std::uint64_t id) { curl_.Cancel(id); }

    static DownloadWorker& Shared();
    static void ShutdownShared();
    // Cancels on the shared worker if it is running (never starts one).
    static void CancelShared(std::uint64_t id);

private:
    void Watch();

    CurlWorker curl_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::vector<std::weak_ptr<DownloadState>> watched_;
    std::thread watchdog_;  // last: stops first
};

}  // namespace engine::net::detail
