/*
 * Delays a callback by posting a check to the main-thread queue that posts itself again until both
 * the frame and the time are reached, or drops the callback when the generation has changed.
 */
#include "platform/LaterFrame.h"

#include <memory>
#include <utility>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"

namespace platform {
namespace {

struct Pending {
    double due;
    std::int64_t frame;
    std::uint64_t (*generation)();
    std::uint64_t asked;
    std::function<void()> fn;
};

void Poll(std::shared_ptr<Pending> p) {
    engine::MainThreadQueue::Post([p] {
        if (p->generation() != p->asked) return;
        // A call on frame 10 with no delay runs on frame 11 at the earliest; 1e-9 absorbs rounding
        // in the time sum.
        if (engine::Time::frameCount() <= p->frame || engine::Time::realtimeSinceStartup() + 1e-9 < p->due) {
            Poll(p);
            return;
        }
        p->fn();
    });
}

}  // namespace

void RunOnLaterFrame(double delaySeconds, std::uint64_t (*generation)(), std::uint64_t asked,
                     std::function<void()> fn) {
    Poll(std::make_shared<Pending>(Pending{engine::Time::realtimeSinceStartup() + (delaySeconds > 0 ? delaySeconds : 0),
                                           engine::Time::frameCount(), generation, asked, std::move(fn)}));
}

}  // namespace platform
