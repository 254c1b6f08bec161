#pragma once
// Runs the demo program under a virtual X server and reads its screenshot back.
#include <filesystem>
#include <string>
#include <vector>

// Opens a test that needs the virtual X server: without one it is skipped on a
// developer's machine, but fails under CI, where a skipped window test would
// hide that nothing was drawn at all.
#define REQUIRE_X_SERVER()                                                                      \
    do {                                                                                        \
        if (const std::string xProblem = render_test::XServerProblem(); !xProblem.empty()) {    \
            if (render_test::UnderCi()) FAIL() << xProblem << " (CI=true: this test must run)"; \
            GTEST_SKIP() << xProblem;                                                           \
        }                                                                                       \
    } while (false)

namespace render_test {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // top row first
    const unsigned char* At(int x, int y) const { return &rgb[size_t((y * width + x) * 3)]; }
};

// Empty when a virtual X server can be started here, else why not.
std::string XServerProblem();
// True under continuous integration (CI=true), where the scripts install Xvfb.
bool UnderCi();
// Runs render_demo with the arguments; returns its exit code.
int RunDemo(const std::string& arguments, const std::filesystem::path& log);
// Runs a program built into build/bin under the virtual X server; returns its exit code.
int RunProgram(const std::string& name, const std::string& arguments, const std::filesystem::path& log);
bool LoadPng(const std::filesystem::path& file, Image& out);
// The whole text of a file (a program's log); empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& file);

}  // namespace render_test
