#pragma once
// Starting the settings writer program from tests: posix_spawn with an
// argument list (no shell), its standard output on a pipe.
#include <sys/types.h>
#include <chrono>
#include <string>
#include <vector>

namespace settings_test {

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& args);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits up to `timeout` for at least one complete line and appends the
    // complete lines received so far (a partial one stays buffered).
    // Returns false at end of output.
    bool ReadLines(std::vector<std::string>& lines, std::chrono::milliseconds timeout);

    // Reads everything up to the end of output (the child exited or was
    // killed); false when the output is still open after `timeout`.
    bool ReadToEnd(std::vector<std::string>& lines, std::chrono::milliseconds timeout);

    void Kill();
    // Waits for the child; returns its exit code, or 128 + signal number.
    int Wait();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
    bool waited_ = false;
    int status_ = 0;
};

struct RunResult {
    int exitCode = -1;
    std::vector<std::string> lines;
};

// Runs the program to its end (bounded by a generous deadline).
RunResult RunToEnd(const std::vector<std::string>& args);

}  // namespace settings_test
