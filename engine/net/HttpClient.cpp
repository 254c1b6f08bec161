#include "engine/net/HttpClient.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/net/CurlLibrary.h"
#include "engine/net/CurlWorker.h"
#include "engine/net/HttpTransfer.h"
#include "engine/net/RequestRules.h"
#include "engine/net/SharedSlot.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace engine::net {
namespace {

// The callbacks waiting for their results. Results travel through the main-thread queue and claim
// their callback here when they run, so a cancel or a shutdown in between wins.
struct Deliveries {
    struct Entry {
        HttpClient::Callback callback;
        bool cancelled = false;
    };

    std::mutex mutex;
    bool open = true;
    std::unordered_map<RequestId, Entry> entries;
};

void RunDelivery(const std::weak_ptr<Deliveries>& weak, RequestId id, HttpResponse response, bool cancelNotice) {
    auto deliveries = weak.lock();
    if (!deliveries) return;
    HttpClient::Callback callback;
    {
        std::lock_guard lock(deliveries->mutex);
        if (!deliveries->open) return;
        auto it = deliveries->entries.find(id);
        if (it == deliveries->entries.end()) return;
        // Once cancelled, only the cancel notice may answer.
        if (it->second.cancelled && !cancelNotice) return;
        callback = std::move(it->second.callback);
        deliveries->entries.erase(it);
    }
    callback(std::move(response));
}

void PostDelivery(std::weak_ptr<Deliveries> weak, RequestId id, HttpResponse response, bool cancelNotice) {
    MainThreadQueue::Post([weak = std::move(weak), id, response = std::move(response), cancelNotice]() mutable {
        RunDelivery(weak, id, std::move(response), cancelNotice);
    });
}

HttpResponse Failure(HttpError error, std::string text) {
    HttpResponse response;
    response.error = error;
    response.errorText = std::move(text);
    return response;
}

}  // namespace

struct HttpClient::Impl {
    std::shared_ptr<Deliveries> deliveries = std::make_shared<Deliveries>();
    std::atomic<RequestId> nextId{1};

    // The worker (and with it libcurl) starts with the first request, so a client that never sends
    // one costs nothing.
    detail::CurlWorker& Worker() {
        std::lock_guard lock(workerMutex);
        if (!worker) worker = std::make_unique<detail::CurlWorker>();
        return *worker;
    }
    // Cancels on the worker, if it ever started (a request refused before sending never starts it).
    void CancelOnWorker(RequestId id) {
        std::lock_guard lock(workerMutex);
        if (worker) worker->Cancel(id);
    }

    // Marks `id` cancelled; false when it has already answered or was cancelled before.
    bool MarkCancelled(RequestId id) {
        std::lock_guard lock(deliveries->mutex);
        auto it = deliveries->entries.find(id);
        if (it == deliveries->entries.end() || it->second.cancelled) return false;
        it->second.cancelled = true;
        return true;
    }

    void NotifyCancelled(RequestId id) {
        PostDelivery(deliveries, id, Failure(HttpError::Cancelled, "the request was cancelled"), true);
        CancelOnWorker(id);
    }

    std::mutex workerMutex;
    std::unique_ptr<detail::CurlWorker> worker;  // last member: stops first, before the deliveries go
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    std::unordered_map<RequestId, Deliveries::Entry> dropped;
    {
        std::lock_guard lock(impl_->deliveries->mutex);
        impl_->deliveries->open = false;
        dropped.swap(impl_->deliveries->entries);
    }
    // `dropped` releases the callbacks (and whatever they hold) here, outside the lock; the worker
    // stops when impl_ goes.
}

RequestId HttpClient::Send(HttpRequest request, Callback onDone) {
    if (!onDone) return kNoRequest;
    const RequestId id = impl_->nextId.fetch_add(1);
    {
        std::lock_guard lock(impl_->deliveries->mutex);
        impl_->deliveries->entries.emplace(id, Deliveries::Entry{std::move(onDone), false});
    }
    // Without a usable libcurl nothing can be sent: the request fails like one that found no server.
    try {
        detail::Curl();
    } catch (const std::exception& e) {
        PostDelivery(impl_->deliveries, id, Failure(HttpError::HttpLayer, e.what()), false);
        return id;
    }
    if (auto refusal = detail::CheckRequest(request)) {
        PostDelivery(impl_->deliveries, id, Failure(refusal->error, std::move(refusal->text)), false);
        return id;
    }
    auto target = detail::ParseHttpUrl(request.url);
    const auto deadline = detail::HttpTransfer::Clock::now() + request.timeout;
    std::weak_ptr<Deliveries> weak = impl_->deliveries;
    auto deliver = [weak = std::move(weak), id](HttpResponse response) {
        PostDelivery(weak, id, std::move(response), false);
    };
    impl_->Worker().Add(id, std::make_unique<detail::HttpTransfer>(std::move(request), std::move(*target), deadline,
                                                                   std::move(deliver)));
    return id;
}

void HttpClient::Cancel(RequestId id) {
    if (impl_->MarkCancelled(id)) impl_->NotifyCancelled(id);
}

void HttpClient::CancelAll() {
    std::vector<RequestId> ids;
    {
        std::lock_guard lock(impl_->deliveries->mutex);
        for (auto& [id, entry] : impl_->deliveries->entries) {
            if (entry.cancelled) continue;
            entry.cancelled = true;
            ids.push_back(id);
        }
    }
    for (RequestId id : ids) impl_->NotifyCancelled(id);
}

std::size_t HttpClient::Pending() const {
    std::lock_guard lock(impl_->deliveries->mutex);
    return impl_->deliveries->entries.size();
}

HttpClient& HttpClient::Shared() { return SharedSlot<HttpClient>::Instance().Get(); }

void HttpClient::ShutdownShared() { SharedSlot<HttpClient>::Instance().Reset(); }

}  // namespace engine::net
