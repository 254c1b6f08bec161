#pragma once
// Callbacks posted from any thread to run on the main thread, for the layers that sit below the
// framework's ThreadUtility (network results, platform stand-ins). The framework host's per-frame
// pump drains it once per frame, together with ThreadUtility's queue.
//
//   engine::MainThreadQueue::Post([result] { Deliver(result); });
//
// Callbacks run in the order they were posted; one posted while the queue drains runs next frame.
// A callback that throws is logged and the others still run.
#include <cstddef>
#include <functional>

namespace engine {

class MainThreadQueue {
public:
    static void Post(std::function<void()> callback);
    // Runs everything posted before this call; answers how many ran.
    static std::size_t Drain();
    // Drops everything pending without running it (a run that ends).
    static void Clear();
    static std::size_t Pending();
};

}  // namespace engine
