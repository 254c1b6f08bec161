/*
 * Runs the framework core on a randomly suffixed temp folder and deletes that folder afterwards.
 */
#include "bench/support/BenchHost.h"

#include <random>
#include <string>
#include <system_error>

#include "framework/host/Core.h"

namespace bench_support {

BenchHost::BenchHost(const char* name)
    : dir_(std::filesystem::temp_directory_path() /
           (std::string("tp-bench-") + name + "-" + std::to_string(std::random_device{}()))) {
    core_ = std::make_unique<Talvex::Core>(Talvex::HostOptions{.folders = {.data = dir_}, .persistentSettings = false});
}

BenchHost::~BenchHost() {
    // Core first, so its folder outlives it; deletion errors land in ec instead of throwing.
    core_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

}  // namespace bench_support
