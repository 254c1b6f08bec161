#pragma once
// What every fuzz target shares: quiet logs, a scratch folder, and a check that stops the run.
//
// A broken property aborts, so libFuzzer keeps the input as a crash file just as it does for a
// sanitizer report. Logs stay off while fuzzing (thousands of runs a second would drown the
// report); set TP_FUZZ_LOG=1 to see them when replaying one input.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"

namespace fuzz {

inline void QuietLogs() {
    const char* wanted = std::getenv("TP_FUZZ_LOG");
    if (!wanted || std::string_view(wanted) != "1") engine::Log::SetConsoleEnabled(false);
}

[[noreturn]] inline void Fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz: broken property: %s\n", what);
    if (!detail.empty()) std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void Check(bool holds, const char* what) {
    if (!holds) Fail(what);
}

// A folder of this process's own, removed at exit (each of libFuzzer's parallel workers is a
// process of its own, so they never share one). In memory where the system has a memory-backed
// folder: a target that writes a file per input would otherwise wait on the disk.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0
                ? memory
                : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tp-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) Fail("cannot create a scratch folder", pattern);
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string_view AsText(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
