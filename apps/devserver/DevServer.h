#pragma once
// The local development server: on 127.0.0.1 it speaks the cross-promotion ad server's protocol
// ("/api/queue", "/api/event"), serves the remote configuration ("/remote-config"), creatives
// ("/creatives/<file>") and asset files ("/assets/<path>") from its data folder, answers impression
// links ("/impression/<id>") with 200 and click-tracking links ("/click/<application id>") with a
// 302 to the store page, and records every request (RequestLog.h).
//
// The queue query can be told to fail: answer 204, 400 or 500, or stall (hold the request until
// the server stops or the stall ends), from the command line or at run time with
// "POST /control/queue?mode=ok|204|400|500|stall".
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/devserver/Campaigns.h"
#include "apps/devserver/RequestLog.h"

namespace httplib {
class Server;
}

namespace devserver {

enum class QueueMode { Ok, NoContent, BadRequest, ServerError, Stall };

// "ok", "204", "400", "500", "stall"; nothing for another text.
std::optional<QueueMode> ParseQueueMode(const std::string& text);

struct Options {
    std::filesystem::path dataDir;
    // 0: any free port.
    int port = 0;
    // Where the request lines go; empty: memory only.
    std::filesystem::path recordFile;
    QueueMode queueMode = QueueMode::Ok;
    // How long a stalled queue query is held at most.
    int stallSeconds = 60;
};

class DevServer {
public:
    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds the loopback port and serves on a thread of its own; throws std::runtime_error when
    // the port cannot be bound.
    void Start();
    void Stop();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>".
    std::string Address() const;
    void SetQueueMode(QueueMode mode);
    std::vector<nlohmann::json> Requests() const { return log_.Lines(); }

private:
    void Bind();
    void AddRoutes();

    Options options_;
    Campaigns campaigns_;
    RequestLog log_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<QueueMode> queueMode_;
    std::mutex stallMutex_;
    std::condition_variable stallEnded_;
    bool stopping_ = false;
};

}  // namespace devserver
