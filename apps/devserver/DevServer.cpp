/*
 * Runs an HTTP server on the loopback address that answers from a data folder and the current
 * queue mode. The constructor registers the routes, Start binds the port and listens on a separate
 * thread, and Stop, which the destructor also calls, wakes held queue queries before it joins that
 * thread. Handlers run on the HTTP library's worker threads, so the queue mode is atomic and the
 * stop flag is set and read under the stall mutex. Routes are wrapped so that a request is logged
 * before its handler runs.
 */
#include "apps/devserver/DevServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace devserver {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=";

// A file that cannot be opened reads as an empty string; callers get no other sign of it.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Put together from the parsed parameters, so escapes show up decoded: "mode=a%20b" is logged as
// "mode=a b".
std::string QueryText(const httplib::Request& request) {
    std::string query;
    for (const auto& [key, value] : request.params) query += (query.empty() ? "" : "&") + key + "=" + value;
    return query;
}

// A file under `root` named by a request path: plain names only (letters, digits, '.', '_', '-',
// '/'), no empty, "." or ".." part, and still inside `root` once links are resolved.
std::optional<fs::path> FileUnder(const fs::path& root, const std::string& relative) {
    // An absolute path must go first: joined to the root with "/", it would replace the root.
    if (relative.empty() || relative.front() == '/') return std::nullopt;
    const bool plain = std::all_of(relative.begin(), relative.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' || c == '/';
    });
    if (!plain) return std::nullopt;
    // A trailing slash yields an empty last part, so "a/" is refused here.
    for (const auto& part : fs::path(relative))
        if (part.empty() || part == "." || part == "..") return std::nullopt;
    std::error_code error;
    const fs::path base = fs::canonical(root, error);
    if (error) return std::nullopt;
    // Resolves links and fails for a file that does not exist, so the comparison below works on
    // real locations on both sides.
    const fs::path file = fs::canonical(base / relative, error);
    if (error || !fs::is_regular_file(file)) return std::nullopt;
    // Compares whole path parts, not text: with the root "/data/assets", the file
    // "/data/assets-old/x.png" differs at the second part, so the root is not used up and the file
    // is refused.
    const auto [end, unused] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    (void)unused;
    if (end != base.end()) return std::nullopt;
    return file;
}

// The match is case-sensitive: "a.PNG" goes out as application/octet-stream.
std::string ContentType(const fs::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".html") return "text/html";
    if (extension == ".json") return "application/json";
    if (extension == ".png") return "image/png";
    if (extension == ".mp4") return "video/mp4";
    if (extension == ".txt") return "text/plain";
    return "application/octet-stream";
}

// An accepted id is appended to a Location header, so the narrow character set keeps out line
// breaks and characters such as "&" or "#" that would change the address.
bool IsApplicationId(const std::string& id) {
    return !id.empty() && id.size() <= 200 && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
    });
}

// The wrapper holds the log by reference, so the log must outlive the server; DevServer declares
// log_ before server_, which destroys them in the right order.
httplib::Server::Handler Recorded(RequestLog& log, httplib::Server::Handler handler) {
    return [&log, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        log.Record(request.method, request.path, QueryText(request), request.body);
        handler(request, response);
    };
}

// Needed only while routes are being added: the stored handlers refer to the log itself, not to
// this struct.
struct RecordingRoutes {
    httplib::Server& server;
    RequestLog& log;
    void Get(const char* pattern, httplib::Server::Handler handler) {
        server.Get(pattern, Recorded(log, std::move(handler)));
    }
    void Post(const char* pattern, httplib::Server::Handler handler) {
        server.Post(pattern, Recorded(log, std::move(handler)));
    }
};

}  // namespace

std::optional<QueueMode> ParseQueueMode(const std::string& text) {
    if (text == "ok") return QueueMode::Ok;
    if (text == "204") return QueueMode::NoContent;
    if (text == "400") return QueueMode::BadRequest;
    if (text == "500") return QueueMode::ServerError;
    if (text == "stall") return QueueMode::Stall;
    return std::nullopt;
}

// options_ is the first member declared and so the first initialised; the others must read from
// it, because the parameter has been moved from by then.
DevServer::DevServer(Options options)
    : options_(std::move(options)),
      campaigns_(options_.dataDir / "campaigns"),
      log_(options_.recordFile),
      server_(std::make_unique<httplib::Server>()),
      queueMode_(options_.queueMode) {
    if (!server_->is_valid()) throw std::runtime_error("the server could not be set up");
    // Frees a worker from an idle connection after about a second, so that idle clients do not
    // hold up Stop for long.
    server_->set_keep_alive_timeout(1);
    server_->set_tcp_nodelay(true);
    AddRoutes();
}

DevServer::~DevServer() { Stop(); }

// Meaningful only once Bind has run: until then port_ is 0. When any free port was asked for, this
// carries the one actually bound.
std::string DevServer::Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

void DevServer::SetQueueMode(QueueMode mode) {
    queueMode_ = mode;
    stallEnded_.notify_all();
}

void DevServer::Bind() {
    // A failed bind ends as -1 on either branch, so one check covers both.
    port_ = options_.port > 0 ? (server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1)
                              : server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("could not bind a loopback port");
}

void DevServer::Start() {
    Bind();
    // listen_after_bind blocks until the server ends, so the flag turns true only then. The wait
    // below needs it: is_running() alone cannot tell a server not yet up from one already
    // finished, and the loop would spin forever.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([this, ended] {
        server_->listen_after_bind();
        ended->store(true);
    });
    while (!server_->is_running()) {
        if (ended->load()) {
            thread_.join();
            throw std::runtime_error("the server stopped at once");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void DevServer::Stop() {
    {
        // A stalled handler checks stopping_ under this mutex, so the flag cannot change between
        // its check and its going to sleep, where the notification would be lost.
        std::lock_guard lock(stallMutex_);
        stopping_ = true;
    }
    stallEnded_.notify_all();
    if (server_) server_->stop();
    // After a first Stop the thread is no longer joinable, so the destructor can call Stop again
    // without harm.
    if (thread_.joinable()) thread_.join();
}

void DevServer::AddRoutes() {
    // Every route records its request on arrival (a stalled query is on record at once); the
    // catch-all routes at the end record the rest.
    RecordingRoutes server{*server_, log_};

    server.Post("/api/queue", [this](const httplib::Request& request, httplib::Response& response) {
        switch (queueMode_.load()) {
            case QueueMode::NoContent:
                response.status = 204;
                return;
            case QueueMode::BadRequest:
                response.status = 400;
                response.set_content(R"({"error":"bad request"})", "application/json");
                return;
            case QueueMode::ServerError:
                response.status = 500;
                response.set_content(R"({"error":"server error"})", "application/json");
                return;
            case QueueMode::Stall: {
                std::unique_lock lock(stallMutex_);
                // The wait gives up the mutex while it sleeps. It ends on Stop, on a change to
                // another mode or after stallSeconds, and the reply is 503 in all three cases: a
                // query held while the mode turns to "ok" does not get the campaign.
                stallEnded_.wait_for(lock, std::chrono::seconds(options_.stallSeconds),
                                     [this] { return stopping_ || queueMode_.load() != QueueMode::Stall; });
                response.status = 503;
                return;
            }
            case QueueMode::Ok:
                break;
        }
        try {
            response.set_content(campaigns_.QueueAnswer(request.body, Address()).dump(), "application/json");
        } catch (const std::invalid_argument& e) {
            response.status = 400;
            response.set_content(nlohmann::json{{"error", e.what()}}.dump(), "application/json");
        }
    });
    server.Post("/api/event", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{}", "application/json");
    });
    server.Post("/control/queue", [this](const httplib::Request& request, httplib::Response& response) {
        // A missing parameter reads as an empty string, which is no mode, so it gets the same 400
        // as a wrong one.
        const auto mode = ParseQueueMode(request.get_param_value("mode"));
        if (!mode) {
            response.status = 400;
            response.set_content("mode must be ok, 204, 400, 500 or stall", "text/plain");
            return;
        }
        SetQueueMode(*mode);
        response.set_content("ok", "text/plain");
    });
    server.Get("/remote-config", [this](const httplib::Request&, httplib::Response& response) {
        // Read afresh for each request; a missing, broken or non-object file is answered with
        // "{}".
        const auto values = nlohmann::json::parse(ReadFile(options_.dataDir / "remote-config.json"), nullptr, false);
        response.set_content(values.is_object() ? values.dump() : "{}", "application/json");
    });
    // The handler keeps only the pointer to the folder name, so pass a string literal or something
    // else that outlives the server.
    const auto serveFrom = [this](const char* folder) {
        return [this, folder](const httplib::Request& request, httplib::Response& response) {
            const auto file = FileUnder(options_.dataDir / folder, request.matches[1].str());
            if (!file) {
                response.status = 404;
                return;
            }
            response.set_content(ReadFile(*file), ContentType(*file));
        };
    };
    server.Get(R"(/creatives/(.+))", serveFrom("creatives"));
    server.Get(R"(/assets/(.+))", serveFrom("assets"));
    server.Get(R"(/impression/(.+))",
               [](const httplib::Request&, httplib::Response& response) { response.set_content("", "text/plain"); });
    server.Get(R"(/click/(.+))", [](const httplib::Request& request, httplib::Response& response) {
        const std::string appId = request.matches[1].str();
        if (!IsApplicationId(appId)) {
            response.status = 404;
            return;
        }
        response.status = 302;
        response.set_header("Location", kStorePage + appId);
    });
    const auto notFound = [](const httplib::Request&, httplib::Response& response) { response.status = 404; };
    // The library takes the first pattern that matches, in the order of registration, so these
    // must stay last; a GET or POST route added after them would never be reached.
    server.Get(".*", notFound);
    server.Post(".*", notFound);
    // RecordingRoutes covers only GET and POST, so these two are wrapped by hand to be logged as
    // well.
    server_->Put(".*", Recorded(log_, notFound));
    server_->Delete(".*", Recorded(log_, notFound));
}

}  // namespace devserver
