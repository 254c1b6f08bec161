/*
 * Holds the build kind in one process-wide atomic, started from the compile-time default; relaxed
 * access keeps each read whole but orders no other memory between threads.
 */
#include "framework/config/BuildKind.h"

#include <atomic>

namespace Talvex {
namespace {

#ifdef NDEBUG
constexpr BuildKind kCompiledKind = BuildKind::Release;
#else
constexpr BuildKind kCompiledKind = BuildKind::Development;
#endif

std::atomic<BuildKind>& Kind() {
    static std::atomic<BuildKind> kind{kCompiledKind};
    return kind;
}

}  // namespace

BuildKind CurrentBuildKind() { return Kind().load(std::memory_order_relaxed); }
void SetCurrentBuildKind(BuildKind kind) { Kind().store(kind, std::memory_order_relaxed); }

}  // namespace Talvex
