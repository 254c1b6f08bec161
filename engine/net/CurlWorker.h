#pragma once
// The one thread that drives libcurl: a multi handle, an easy handle per transfer, woken by
// curl_multi_wakeup whenever work arrives. Internal to engine/net; the HTTP client and the file
// downloader hand it transfers and hear back through the transfers themselves.
#include "engine/net/CurlLibrary.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine::net::detail {

// One piece of work on the worker thread. Every call happens on that thread.
class CurlTransfer {
public:
    enum class Next { Done, Again };

    virtual ~CurlTransfer() = default;
    // Sets up `easy` for the next pass (the first, or the next hop of a redirect). False when it
    // cannot be set up; Finished then hears CURLE_FAILED_INIT.
    virtual bool Prepare(CURL* easy) = 0;
    // A pass ended. Again runs another pass on the same handle (after Prepare).
    virtual Next Finished(CURL* easy, CURLcode code) = 0;
};

class CurlWorker {
public:
    using Id = std::uint64_t;

    CurlWorker();
    // Stops the thread; transfers still running are dropped without Finished.
    ~CurlWorker();
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    // From any thread.
    void Add(Id id, std::unique_ptr<CurlTransfer> transfer);
    // Drops the transfer without Finished, whether it is queued or running. Unknown ids: nothing.
    void Cancel(Id id);

private:
    struct Running {
        std::unique_ptr<CurlTransfer> transfer;
        CURL* easy = nullptr;
    };

    void Run();
    void TakeCommands(bool& stop);
    void Start(Id id, std::unique_ptr<CurlTransfer> transfer);
    void Restart(Id id, Running& running);
    void Complete(CURL* easy, CURLcode code);
    void Drop(Id id);

    CURLM* multi_ = nullptr;

    std::mutex mutex_;
    std::vector<std::pair<Id, std::unique_ptr<CurlTransfer>>> incoming_;
    std::vector<Id> cancels_;
    bool stop_ = false;

    // Worker thread only.
    std::unordered_map<Id, Running> running_;

    std::thread thread_;
};

// libcurl opened and set up, once, before the first handle (see CurlLibrary.h).
void EnsureCurlReady();

}  // namespace engine::net::detail
