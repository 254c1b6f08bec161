/*
 * Starts a program with its standard output on a pipe, collects that output as whole lines and
 * reports how the program ended. Reads go through a buffer that keeps an unfinished line for the
 * next call. The exit status is fetched once and stored, and from then on the process id is no
 * longer used. RunToEnd joins these steps for programs that should end by themselves.
 */
#include "tests/engine/core/settings/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace settings_test {

ChildProcess::ChildProcess(const std::vector<std::string>& args) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of started programs; the copy made on standard output
    // does not carry the flag. The parent closes its own write end after the spawn, as otherwise
    // the end of output would never arrive.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
    if (rc != 0) {
        ::close(out_);
        // The destructor does not run when the constructor throws, so the read end has to be
        // closed before this. posix_spawn returns its error number, hence rc and not errno.
        throw std::runtime_error(std::string("cannot start ") + args[0] + ": " + std::strerror(rc));
    }
}

ChildProcess::~ChildProcess() {
    if (!waited_) {
        Kill();
        Wait();
    }
    if (out_ >= 0) ::close(out_);
}

bool ChildProcess::ReadLines(std::vector<std::string>& lines, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool open = true;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{out_, POLLIN, 0};
        // Clamped because a negative timeout makes poll wait forever. With no time left it still
        // checks once for waiting data.
        const int ready = ::poll(&p, 1, static_cast<int>(std::max<long>(0, left.count())));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            open = false;
            break;
        }
        pending_.append(buffer, static_cast<std::size_t>(n));
        if (pending_.find('\n') != std::string::npos) break;
    }
    // After "ack 1\nac" the line "ack 1" is handed out and "ac" stays for the next read.
    for (std::size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
        lines.push_back(pending_.substr(0, nl));
        pending_.erase(0, nl + 1);
    }
    return open;
}

bool ChildProcess::ReadToEnd(std::vector<std::string>& lines, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline)
        if (!ReadLines(lines, std::chrono::milliseconds(100))) return true;
    return false;
}

void ChildProcess::Kill() {
    // Once the child has been waited for, the system may give its id to another process, so no
    // signal is sent.
    if (!waited_) ::kill(pid_, SIGKILL);
}

int ChildProcess::Wait() {
    if (!waited_) {
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        waited_ = true;
    }
    if (WIFEXITED(status_)) return WEXITSTATUS(status_);
    // A child ended by SIGKILL, signal 9, gives 137.
    if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
    return -1;
}

RunResult RunToEnd(const std::vector<std::string>& args) {
    ChildProcess child(args);
    RunResult result;
    // Wait has no time limit, so a child still running at the deadline must be killed first.
    if (!child.ReadToEnd(result.lines, std::chrono::seconds(30))) child.Kill();
    result.exitCode = child.Wait();
    return result;
}

}  // namespace settings_test
