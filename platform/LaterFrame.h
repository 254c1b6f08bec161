#pragma once
// Answers of the stand-ins come on a later frame than the call that asked, never inside it.
#include <cstdint>
#include <functional>

namespace platform {

// Runs `fn` on the main thread on a later frame than this call, once `delaySeconds` of real time
// have passed. `generation` is read then: when it no longer returns `asked` (the stand-in's state
// was reset meanwhile), `fn` is dropped. The main-thread queue runs what is posted during a drain
// on the next drain, so the check repeats once per frame.
void RunOnLaterFrame(double delaySeconds, std::uint64_t (*generation)(), std::uint64_t asked, std::function<void()> fn);

}  // namespace platform
