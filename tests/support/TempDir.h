#pragma once
#include <filesystem>
#include <string>

namespace testing_support {

// A fresh directory under the system temp folder, removed with everything in it on destruction.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "tp-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Path of a program built beside the tests (build/bin/<name>).
std::filesystem::path BuiltProgram(const std::string& name);

}  // namespace testing_support
