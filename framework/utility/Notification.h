#pragma once
// A multicast list of handlers. Subscribing and unsubscribing are safe from any thread; raising
// calls a snapshot, so a handler may remove itself or others while it runs.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Talvex {

template <class... Args> class Notification {
public:
    using Handler = std::function<void(Args...)>;

    int Subscribe(Handler handler) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>(*handlers_);
        const int id = nextId_++;
        next->emplace_back(id, std::move(handler));
        handlers_ = std::move(next);
        return id;
    }

    void Unsubscribe(int id) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>(*handlers_);
        std::erase_if(*next, [id](const auto& entry) { return entry.first == id; });
        handlers_ = std::move(next);
    }

    bool HasSubscribers() const {
        std::lock_guard lock(mutex_);
        return !handlers_->empty();
    }

    void Raise(Args... args) const {
        std::shared_ptr<const List> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (const auto& [id, handler] : *snapshot) handler(args...);
    }

private:
    using List = std::vector<std::pair<int, Handler>>;
    mutable std::mutex mutex_;
    std::shared_ptr<const List> handlers_ = std::make_shared<List>();
    int nextId_ = 1;
};

}  // namespace Talvex
