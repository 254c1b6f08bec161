/*
 * Runs transfers on one thread around a libcurl multi handle. Other threads only leave commands
 * under the mutex and wake the poll; the worker thread starts, drives and finishes the transfers,
 * and a transfer may ask for another pass on the same easy handle. The table of running transfers
 * belongs to that thread alone, so it needs no lock.
 */
#include "engine/net/CurlWorker.h"

#include "engine/core/Log.h"

#include <mutex>
#include <stdexcept>
#include <utility>

namespace engine::net::detail {
namespace {

// Longest sleep in curl_multi_poll; wake-ups and socket activity end it sooner.
constexpr int kPollMilliseconds = 1000;

}  // namespace

void EnsureCurlReady() { Curl(); }

CurlWorker::CurlWorker() {
    EnsureCurlReady();
    multi_ = Curl().multi_init();
    if (multi_ == nullptr) throw std::runtime_error("libcurl could not create a multi handle");
    // Started last, because Run uses the multi handle at once and a throw above must not leave a
    // thread behind.
    thread_ = std::thread([this] { Run(); });
}

CurlWorker::~CurlWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // Without the wake-up the join could wait out a whole poll.
    Curl().multi_wakeup(multi_);
    thread_.join();
    Curl().multi_cleanup(multi_);
}

void CurlWorker::Add(Id id, std::unique_ptr<CurlTransfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        incoming_.emplace_back(id, std::move(transfer));
    }
    Curl().multi_wakeup(multi_);
}

void CurlWorker::Cancel(Id id) {
    {
        std::lock_guard lock(mutex_);
        cancels_.push_back(id);
    }
    Curl().multi_wakeup(multi_);
}

void CurlWorker::Run() {
    bool stop = false;
    while (true) {
        TakeCommands(stop);
        if (stop) break;

        int stillRunning = 0;
        if (CURLMcode rc = Curl().multi_perform(multi_, &stillRunning); rc != CURLM_OK) {
            Log::Error("http worker: {}", Curl().multi_strerror(rc));
        }
        int queued = 0;
        while (CURLMsg* message = Curl().multi_info_read(multi_, &queued)) {
            // Both values are copied into the call, as removing the handle in Complete invalidates
            // the message.
            if (message->msg == CURLMSG_DONE) Complete(message->easy_handle, message->data.result);
        }
        // A restart above may already have work; poll returns at once then.
        Curl().multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
    }
    // Transfers still running at the stop are dropped without a call to Finished.
    for (auto& [id, running] : running_) {
        Curl().multi_remove_handle(multi_, running.easy);
        Curl().easy_cleanup(running.easy);
    }
    running_.clear();
}

void CurlWorker::TakeCommands(bool& stop) {
    std::vector<std::pair<Id, std::unique_ptr<CurlTransfer>>> incoming;
    std::vector<Id> cancels;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short, and the transfers' own code then runs without it.
        incoming.swap(incoming_);
        cancels.swap(cancels_);
        stop = stop_;
    }
    if (stop) return;
    // Start before cancelling, so a cancel that overtook its own start still finds the transfer.
    for (auto& [id, transfer] : incoming) Start(id, std::move(transfer));
    for (Id id : cancels) Drop(id);
}

void CurlWorker::Start(Id id, std::unique_ptr<CurlTransfer> transfer) {
    CURL* easy = Curl().easy_init();
    if (easy == nullptr) {
        Log::Error("http worker: libcurl could not create a handle");
        // No handle exists here, so Finished has to cope with a null one.
        transfer->Finished(nullptr, CURLE_FAILED_INIT);
        return;
    }
    // The handle carries the id, by which Complete finds the transfer again.
    Curl().easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(static_cast<std::uintptr_t>(id)));
    auto& running = running_[id];
    running.transfer = std::move(transfer);
    running.easy = easy;
    // Restart may erase this entry, so the reference must not be used afterwards.
    Restart(id, running);
}

void CurlWorker::Restart(Id id, Running& running) {
    if (running.transfer->Prepare(running.easy) && Curl().multi_add_handle(multi_, running.easy) == CURLM_OK) return;
    // A pass that cannot start ends the transfer, whatever it asks for next.
    running.transfer->Finished(running.easy, CURLE_FAILED_INIT);
    Curl().easy_cleanup(running.easy);
    running_.erase(id);
}

void CurlWorker::Complete(CURL* easy, CURLcode code) {
    char* privateData = nullptr;
    Curl().easy_getinfo(easy, CURLINFO_PRIVATE, &privateData);
    const auto id = static_cast<Id>(reinterpret_cast<std::uintptr_t>(privateData));
    auto it = running_.find(id);
    // Removed before Finished runs, because a handle must leave the multi handle before it can be
    // added for another pass.
    Curl().multi_remove_handle(multi_, easy);
    if (it == running_.end()) {
        Curl().easy_cleanup(easy);
        return;
    }
    if (it->second.transfer->Finished(easy, code) == CurlTransfer::Next::Again) {
        Restart(id, it->second);
        return;
    }
    Curl().easy_cleanup(easy);
    running_.erase(it);
}

// A cancel for a transfer that has already finished finds nothing and does nothing; a dropped
// transfer gets no call to Finished.
void CurlWorker::Drop(Id id) {
    auto it = running_.find(id);
    if (it == running_.end()) return;
    Curl().multi_remove_handle(multi_, it->second.easy);
    Curl().easy_cleanup(it->second.easy);
    running_.erase(it);
}

}  // namespace engine::net::detail
