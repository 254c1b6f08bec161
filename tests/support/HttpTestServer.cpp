/*
 * Runs an HTTP or HTTPS server on a background thread and answers requests from a table of routes
 * keyed by exact path. The constructor binds the port, starts the listening thread and returns
 * once the server runs, so a test can connect straight away. Each request goes through
 * `Impl::Serve`, which records it, looks up its handler and turns the `HttpReply` into a response.
 * Server threads and the test share the routes, the record and the stop flag under one mutex, and
 * one condition variable signals both new requests and shutdown.
 */
#include "tests/support/HttpTestServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <stdexcept>
#include <thread>

namespace testing_support {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    // The size check must come first, because this form of `std::equal` reads as many characters
    // from `b` as `a` has. The casts keep `std::tolower` defined for negative `char` values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

constexpr std::size_t kStreamChunk = 64 * 1024;
// Enough threads for the concurrency tests, whose slow answers each hold one.
constexpr std::size_t kServerThreads = 128;

// A throwaway key and a self-signed certificate for 127.0.0.1, valid for a day.
struct SelfSigned {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;

    SelfSigned() {
        key = EVP_EC_gen("P-256");
        certificate = X509_new();
        if (key == nullptr || certificate == nullptr) throw std::runtime_error("no key for the test server");
        // X.509 counts versions from zero, so 2 means version 3.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Both times are offsets in seconds from now: 0 for the start and 86400 for the end.
        X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject are the same name, which makes the certificate self-signed. Signing
        // comes last because the signature covers the fields set before it.
        X509_set_issuer_name(certificate, name);
        X509_set_pubkey(certificate, key);
        if (X509_sign(certificate, key, EVP_sha256()) == 0) throw std::runtime_error("could not sign the certificate");
    }
    ~SelfSigned() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    SelfSigned(const SelfSigned&) = delete;
    SelfSigned& operator=(const SelfSigned&) = delete;
};

std::unique_ptr<httplib::Server> MakeServer(HttpTestServer::Scheme scheme) {
    if (scheme == HttpTestServer::Scheme::Http) return std::make_unique<httplib::Server>();
    SelfSigned tls;  // the server keeps its own references
    return std::make_unique<httplib::SSLServer>(tls.certificate, tls.key);
}

}  // namespace

bool RecordedRequest::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return SameName(h.first, name); });
}

// Gives an empty string both for a missing header and for one with an empty value; `HasHeader`
// tells the two apart.
std::string RecordedRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (SameName(key, name)) return value;
    }
    return {};
}

HttpReply HttpReply::Text(std::string body, int status) {
    HttpReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

HttpReply HttpReply::Json(std::string body, int status) {
    HttpReply reply = Text(std::move(body), status);
    reply.contentType = "application/json";
    return reply;
}

HttpReply HttpReply::Redirect(std::string location, int status) {
    HttpReply reply = Text("moved", status);
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

// Only the size is stored; `Serve` produces the bytes while sending. With `bytes` 0 it takes the
// ordinary path and sends an empty body.
HttpReply HttpReply::Huge(std::size_t bytes, bool chunked) {
    HttpReply reply;
    reply.contentType = "application/octet-stream";
    reply.streamBytes = bytes;
    reply.chunked = chunked;
    return reply;
}

struct HttpTestServer::Impl {
    explicit Impl(Scheme scheme) : server(MakeServer(scheme)) {}

    std::unique_ptr<httplib::Server> server;
    std::thread thread;

    // Guards `stopping`, `routes` and `requests`.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool stopping = false;
    std::map<std::string, Handler, std::less<>> routes;
    std::vector<RecordedRequest> requests;

    // Runs on the library's worker threads, several at once. The request is recorded before its
    // handler runs, so a test may see it while the answer is still pending.
    void Serve(const httplib::Request& in, httplib::Response& out) {
        RecordedRequest request;
        request.method = in.method;
        request.path = in.path;
        request.target = in.target;
        for (const auto& [key, value] : in.headers) request.headers.emplace_back(key, value);
        request.body = in.body;

        // The handler is copied under the lock and called after it is released. It may therefore
        // call `Route` or `Requests` itself without deadlock, and replacing the route meanwhile
        // does not disturb it.
        Handler handler;
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
            if (auto it = routes.find(request.path); it != routes.end()) handler = it->second;
        }
        changed.notify_all();

        const HttpReply reply = handler ? handler(request) : HttpReply::Text("no route", 404);
        if (reply.delay.count() > 0) {
            std::unique_lock lock(mutex);
            // New requests also notify `changed`, so the predicate looks only at `stopping` and
            // the delay continues after such a wake-up. On shutdown the response is left unfilled.
            if (changed.wait_for(lock, reply.delay, [&] { return stopping; })) return;
        }
        out.status = reply.status;
        for (const auto& [key, value] : reply.headers) out.set_header(key, value);
        if (reply.streamBytes == 0) {
            out.set_content(reply.body, reply.contentType);
            return;
        }
        const std::size_t total = reply.streamBytes;
        // The providers below run after `Serve` has returned, so they share ownership of the
        // filler block instead of referring to a local.
        auto filler = std::make_shared<std::string>(kStreamChunk, 'x');
        if (reply.chunked) {
            out.set_chunked_content_provider(
                reply.contentType, [total, filler](std::size_t offset, httplib::DataSink& sink) {
                    // `offset` counts the bytes sent so far. For a total of 150000 the writes are
                    // 65536, 65536 and 18928 bytes, and the next call finds `offset` at the total
                    // and ends the chunked body.
                    if (offset >= total) {
                        sink.done();
                        return true;
                    }
                    return sink.write(filler->data(), std::min(filler->size(), total - offset));
                });
        } else {
            out.set_content_provider(total, reply.contentType,
                                     [filler](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                         // `length` is what remains of the announced total, so the
                                         // last write is cut to fit and the body matches its
                                         // Content-Length.
                                         return sink.write(filler->data(), std::min(filler->size(), length));
                                     });
        }
    }
};

HttpTestServer::HttpTestServer(Scheme scheme) : impl_(std::make_unique<Impl>(scheme)), scheme_(scheme) {
    auto& server = *impl_->server;
    if (!server.is_valid()) throw std::runtime_error("the test server could not set up");
    server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    // Short keep-alive, so connections a client keeps open do not hold the server up when it stops.
    server.set_keep_alive_timeout(1);
    // Headers and body go out in separate writes; without this each answer waits for a delayed ACK.
    server.set_tcp_nodelay(true);
    // Captures the `Impl` pointer, not `this`; the destructor joins the listening thread before
    // `impl_` is released.
    auto serve = [impl = impl_.get()](const httplib::Request& in, httplib::Response& out) { impl->Serve(in, out); };
    server.Get(".*", serve);
    server.Post(".*", serve);
    server.Put(".*", serve);
    server.Patch(".*", serve);
    server.Delete(".*", serve);
    server.Options(".*", serve);
    // The library listens with a backlog of 5: a burst of connections past it has its SYNs dropped
    // and retried a second or more later. Remember the socket to listen on it again, deeper.
    int listening = -1;
    // Must be set before binding, since the callback runs while `bind_to_any_port` creates the
    // socket. Setting it replaces the library's default options, hence the explicit call to them.
    server.set_socket_options([&listening](socket_t socket) {
        httplib::default_socket_options(socket);
        listening = socket;
    });
    port_ = server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server could not bind a loopback port");
    if (listening >= 0) ::listen(listening, SOMAXCONN);
    // Shared with the thread, which still writes to it long after the constructor has returned.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    impl_->thread = std::thread([&server, ended] {
        server.listen_after_bind();
        ended->store(true);
    });
    while (!server.is_running()) {
        // If listening fails at once, `is_running` may never be seen true, and this flag ends the
        // wait. The thread is joined before throwing because destroying a joinable `std::thread`
        // terminates the program.
        if (ended->load()) {
            impl_->thread.join();
            throw std::runtime_error("the test server stopped at once");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

HttpTestServer::~HttpTestServer() {
    {
        // The flag is set under the mutex so that a delayed answer cannot miss it between checking
        // and going to sleep. Waking those answers comes before the join, which would otherwise
        // last as long as their delays.
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    impl_->server->stop();
    impl_->thread.join();
}

std::string HttpTestServer::Url(std::string_view pathAndQuery) const {
    const char* scheme = scheme_ == Scheme::Http ? "http" : "https";
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + std::string(pathAndQuery);
}

void HttpTestServer::Route(std::string path, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes[std::move(path)] = std::move(handler);
}

void HttpTestServer::Route(std::string path, HttpReply reply) {
    // The stored reply is copied for each request, so one route can answer any number of times.
    Route(std::move(path), [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

std::vector<RecordedRequest> HttpTestServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

std::vector<RecordedRequest> HttpTestServer::RequestsTo(std::string_view path) const {
    std::vector<RecordedRequest> matching;
    std::lock_guard lock(impl_->mutex);
    for (const auto& request : impl_->requests) {
        if (request.path == path) matching.push_back(request);
    }
    return matching;
}

// Counts from the server's start, not from this call, so requests that came earlier satisfy it at
// once.
bool HttpTestServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->requests.size() >= count; });
}

int HttpTestServer::UnusedPort() {
    // Bind a port, read its number, close it: nothing listens there until someone else binds it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("no socket for a free port");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; `getsockname` then writes the chosen number back into
    // `address`. If either call fails, `port` stays 0 and the throw comes after the socket is
    // closed.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    if (port == 0) throw std::runtime_error("no free loopback port");
    return port;
}

}  // namespace testing_support
