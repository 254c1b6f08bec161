#pragma once
// The process host of a benchmark program: the framework host with a data folder of its own under
// the system's temp folder (removed at the end) and an in-memory settings store, so a benchmark
// starts as every program does and leaves nothing behind. Create it first in main().
#include <filesystem>
#include <memory>

namespace Talvex {
class Core;
}

namespace bench_support {

class BenchHost {
public:
    explicit BenchHost(const char* name);
    ~BenchHost();
    BenchHost(const BenchHost&) = delete;
    BenchHost& operator=(const BenchHost&) = delete;

    // The run's own folder, for benchmarks that write files.
    const std::filesystem::path& dataDir() const { return dir_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<Talvex::Core> core_;
};

}  // namespace bench_support
