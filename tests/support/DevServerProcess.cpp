/*
 * Runs the development server as a child process for tests and exchanges data with it through two
 * files in the work folder. The constructor starts the server, its standard output goes to one
 * file, and WaitForAddress polls that file until the address appears. The server records requests
 * in the other file, which the query methods read afresh on each call. A positive pid_ means there
 * is a child still to be stopped and collected; -1 means there is none.
 */
#include "tests/support/DevServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/support/TempDir.h"

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;

// Without the environment variable the path is relative, so it depends on the directory the tests
// are started from.
fs::path DevServerProcess::DefaultDataDir() {
    const char* content = std::getenv("TP_CONTENT_DIR");
    return fs::path(content ? content : "content") / "devserver";
}

DevServerProcess::DevServerProcess(const fs::path& workDir, std::vector<std::string> extraArguments,
                                   const fs::path& dataDir)
    : record_(workDir / "devserver-requests.jsonl"), output_(workDir / "devserver.out") {
    const std::string program = BuiltProgram("truckpark-devserver").string();
    // Port 0 lets the system choose a free port, so servers can run side by side; the real one is
    // known only from the server's output.
    std::vector<std::string> arguments{program,    "--port",        "0", "--data", dataDir.string(),
                                       "--record", record_.string()};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    // argv points into the strings of arguments, so that vector must stay unchanged until the
    // spawn call. The closing null pointer marks the end of the list.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Truncating removes the output of an earlier server in the same folder, whose address could
    // otherwise be taken for this one's.
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn returns an error number, not -1, so any non-zero result means that no child was
    // started.
    if (posix_spawn(&pid_, program.c_str(), &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
}

DevServerProcess::~DevServerProcess() {
    // This check matters: kill with -1 would signal every process the user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waits until the server has really ended, so no zombie is left behind and its files are no
    // longer being written.
    waitpid(pid_, &status, 0);
}

// Returns an empty string on timeout or if the server has ended. A found address is kept, so later
// calls return at once.
std::string DevServerProcess::WaitForAddress(std::chrono::milliseconds timeout) {
    if (!address_.empty()) return address_;
    const std::string marker = "listening on ";
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        // The file is opened anew in each round to see what has been written since. Only its first
        // line is examined, so the server has to announce its address there.
        std::ifstream in(output_);
        std::string line;
        // Only a whole line counts: the address is complete once its line break is written.
        if (std::getline(in, line) && !in.eof() && line.find(marker) != std::string::npos) {
            address_ = line.substr(line.find(marker) + marker.size());
            return address_;
        }
        int status = 0;
        // WNOHANG makes this return 0 at once while the server runs; its pid comes back when it
        // has ended, which also collects it.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;  // it ended (could not bind, bad arguments): nothing to stop later
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

std::vector<nlohmann::json> DevServerProcess::Requests() const {
    std::vector<nlohmann::json> found;
    std::ifstream in(record_);
    // A line still being written does not parse and is left for the next read.
    for (std::string line; std::getline(in, line);) {
        // The false turns exceptions off: a broken line gives a discarded value, which is not an
        // object and is skipped.
        auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_object()) found.push_back(std::move(json));
    }
    return found;
}

// The path must match exactly, while an empty method accepts any. A request lacking a field is
// treated as having an empty one.
std::vector<nlohmann::json> DevServerProcess::Requests(std::string_view path, std::string_view method) const {
    std::vector<nlohmann::json> found;
    for (nlohmann::json& request : Requests()) {
        if (request.value("path", "") != path) continue;
        if (!method.empty() && request.value("method", "") != method) continue;
        found.push_back(std::move(request));
    }
    return found;
}

std::map<std::string, int> DevServerProcess::Fetches(std::string_view prefix) const {
    std::map<std::string, int> fetches;
    for (const nlohmann::json& request : Requests()) {
        if (request.value("method", "") != "GET") continue;
        const std::string path = request.value("path", "");
        // rfind from position 0 tests just the start of the path. The key is what follows the
        // prefix: with prefix /a/, two requests for /a/b.json give b.json the count 2.
        if (path.rfind(prefix, 0) == 0) ++fetches[path.substr(prefix.size())];
    }
    return fetches;
}

}  // namespace testing_support
