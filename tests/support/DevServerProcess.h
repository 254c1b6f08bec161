#pragma once
// The development server (truckpark-devserver) as a child process for end-to-end tests: it serves
// the data folder (content/devserver unless another is given) on a loopback port it picks itself,
// prints that port, and records every request it receives as a JSON line, which the test reads.
//
//   testing_support::DevServerProcess server(dir.path());
//   const std::string address = server.WaitForAddress();  // "http://127.0.0.1:<port>"
//   ... point the game at `address`, play ...
//   EXPECT_EQ(server.Requests("/api/queue").size(), 1u);
//
// The destructor stops the server (SIGTERM) and waits for it.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

class DevServerProcess {
public:
    // Starts the server; its record and its output go to files in `workDir`. `extraArguments`
    // follow the standard ones (for example {"--queue-mode", "500"}).
    explicit DevServerProcess(const std::filesystem::path& workDir, std::vector<std::string> extraArguments = {},
                              const std::filesystem::path& dataDir = DefaultDataDir());
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    // The sample data folder: content/devserver under TP_CONTENT_DIR (or the working folder).
    static std::filesystem::path DefaultDataDir();

    bool started() const { return pid_ > 0; }
    // "http://127.0.0.1:<port>" once the server says it listens; empty when it does not within
    // `timeout` or the program did not start.
    std::string WaitForAddress(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Every request received so far, in order: {"method", "path", "query", "body"} (the body as
    // JSON when it parses, else its text).
    std::vector<nlohmann::json> Requests() const;
    // Those to `path`, and with `method` when one is given.
    std::vector<nlohmann::json> Requests(std::string_view path, std::string_view method = {}) const;
    // How often each path under `prefix` was fetched with GET, by the path below the prefix.
    std::map<std::string, int> Fetches(std::string_view prefix) const;

    const std::filesystem::path& recordFile() const { return record_; }

private:
    std::filesystem::path record_;
    std::filesystem::path output_;
    std::string address_;
    pid_t pid_ = -1;
};

}  // namespace testing_support
