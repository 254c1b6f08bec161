/*
 * Creates uniquely named temporary directories that are deleted with their owner, and locates
 * built programs.
 */
#include "tests/support/TempDir.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace testing_support {

TempDir::TempDir(const std::string& prefix) {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(rd()));
        std::error_code ec;
        // False for a directory that already exists as well as for an error, so an existing one is
        // never adopted and another random name is tried.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path BuiltProgram(const std::string& name) {
    return std::filesystem::path(TP_TEST_BINARY_DIR) / "bin" / name;
}

}  // namespace testing_support
